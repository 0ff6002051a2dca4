/*
 * Runs a table of broken asset files through the readers that load them. For each case the loop
 * writes the file, empties the caches and the captured log, and calls the case's read function,
 * which holds the expectations on the returned defaults; the log is checked afterwards.
 */
#include <functional>

#include "Localize.h"
#include "game/tables/TableFixture.h"
#include "platform/assets/Template.h"

namespace {

using Kelvra::Util::Parameter::Datas;

// Each broken file with the reader that meets it: the reader gives a sound default, and the log says
// which file and where, once.
struct BrokenFile {
    const char* what;
    const char* file;
    const char* text;
    std::function<void()> read;
    std::vector<std::string> message;  // words of the one line that finds the fault
};

using BrokenFiles = TableFixture;

TEST_F(BrokenFiles, EachSaysWhichFileAndWhereOnceAndTheReaderGoesOn) {
    const BrokenFile cases[] = {
        {"JSON cut short",
         "Prefabs/Gate.json",
         "{\n  \"name\": \"Gate\",\n  \"children\": [\n",
         [] { EXPECT_EQ(platform::Resources::LoadTemplate("Prefabs/Gate"), nullptr); },
         {"Prefabs/Gate: not valid JSON at line 4, column 1 of ", "Prefabs/Gate.json", "unexpected end of input"}},
        {"JSON with a stray comma",
         "Prefabs/Gate.json",
         "{\"name\": \"Gate\",, \"tag\": \"Gate\"}",
         [] { EXPECT_EQ(platform::Resources::LoadTemplate("Prefabs/Gate"), nullptr); },
         {"Prefabs/Gate: not valid JSON at line 1, column 17 of "}},
        {"a number past what a double holds",
         "Prefabs/Gate.json",
         "{\n  \"name\": \"Gate\",\n  \"transform\": {\"position\": [0, 1e400, 0]}\n}\n",
         [] { EXPECT_EQ(platform::Resources::LoadTemplate("Prefabs/Gate"), nullptr); },
         {"Prefabs/Gate: not valid JSON at line 3, column 33 of ", "Prefabs/Gate.json",
          "number overflow parsing '1e400'"}},
        {"a table cut short",
         "MasterData/parameter.csv",
         "LEVEL,REQUIRED_MONEY,POWER,HP,REWARD,OFFLINE_REWARD,ENEMY_POWER,ENEMY_HP\n1,30,10,100,0,1,0,0\n2,80",
         [] {
             // One bad row rejects the whole table: level 1 is complete with a price of 30, yet it
             // reads as 0, and not even 1000 counts as enough.
             EXPECT_EQ(Datas::GetCost(1), 0);
             EXPECT_FALSE(Datas::IsOverCost(1000, 1));
         },
         {"MasterData/parameter.csv line 3, column 3 (POWER): missing (the line has 2 fields)",
          "the upgrades are shown disabled"}},
        {"an empty table",
         "MasterData/parameter.csv",
         "\n\n",
         [] {
             EXPECT_EQ(Datas::GetCost(1), 0);
             EXPECT_EQ(Datas::GetHp(4), 0);
             EXPECT_EQ(Datas::GetOfflineReward(2), 0.0);
         },
         {"MasterData/parameter: the table is missing or empty", "every value read from it is 0"}},
        {"a localization table with a bad heading",
         "Localize.tsv",
         "Keys\tja\ten\nhello\tこんにちは\tHello\n",
         [] {
             // The first reset makes Localize read the broken file, the second keeps that result
             // from later tests.
             Localize::ResetForTests();
             EXPECT_TRUE(Localize::Instance().LoadedLanguages().empty());
             Localize::ResetForTests();
         },
         {"Load Dictionary Error: Localize line 1", "\"Keys\tja\ten\""}},
    };
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAsset(c.file, c.text);
        // Several cases reuse one path, so without clearing the caches a later case would get the
        // earlier result.
        platform::Resources::ClearCache();
        Datas::ResetCachesForTests();
        platform::Log::ClearCaptured();
        c.read();
        // Exactly one line even where read asks several times, as the empty table case does with
        // three lookups.
        EXPECT_EQ(platform::Log::Captured().size(), 1u);
        EXPECT_TRUE(Logged(c.message)) << (platform::Log::Captured().empty() ? "" : platform::Log::Captured()[0]);
    }
}

}  // namespace
