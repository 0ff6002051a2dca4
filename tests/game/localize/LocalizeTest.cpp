/*
 * Checks the text table loader through its shared instance: a test writes a tab-separated table
 * into the fixture's asset root, obtains Localize, picks a language, then compares the texts it
 * returns and the messages it logs. The instance outlives a single test, so the table fixture
 * resets it before and after each one. The table is read when Instance() is first called after a
 * reset, so the file has to be written before that call. The last two tests need no table, as they
 * check static mappings of language names and codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Localize.h"
#include "game/tables/TableFixture.h"

namespace {

// A fresh Localize over a table written into the temporary asset root.
class LocalizeTable : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        Localize::ResetForTests();
    }
    void TearDown() override {
        Localize::ResetForTests();
        TableFixture::TearDown();
    }
    // A reset must come between two calls with different tables, since a living instance does not
    // take up the new file. The log is cleared last, so messages from loading and from the
    // language change stay out of the test's own checks.
    Localize& Load(const std::string& table, std::string language = "en") {
        WriteAsset("Localize.tsv", table);
        Localize& localize = Localize::Instance();
        localize.SetLanguage(std::move(language));
        platform::Log::ClearCaptured();
        return localize;
    }
};

// In the file, the first two-lines texts hold a backslash and an n, which load as a line break.
// The ko text holds two backslashes and an n: the second backslash goes with the n, so one
// backslash and a line break remain.
const std::string kTable =
    "Key\tja\ten\tko\n"
    "hello\tこんにちは\tHello\t안녕하세요\n"
    "two-lines\t一行目\\n二行目\tfirst\\nsecond\tfirst\\\\nsecond\n";

TEST_F(LocalizeTable, EachColumnAnswersForItsLanguage) {
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    Localize& localize = Load(kTable);
    for (Case c : {Case{"ja", "hello", "こんにちは"}, Case{"en", "hello", "Hello"},
                   Case{"ko", "hello", "안녕하세요"}, Case{"en", "two-lines", "first\nsecond"},
                   Case{"ja", "two-lines", "一行目\n二行目"}, Case{"ko", "two-lines", "first\\\nsecond"}}) {
        localize.SetLanguage(c.language);
        EXPECT_EQ(localize.Language(), c.language);
        EXPECT_EQ(localize.Get(c.key), c.text) << c.language << " " << c.key;
    }
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST_F(LocalizeTable, LineEndsAndBlankLinesDoNotMatter) {
    // The last row ends in two carriage returns, and both must go, or the ko text of two-lines
    // would end with one.
    const std::string crlf =
        "\r\n\r\nKey\tja\ten\tko\r\n"
        "hello\tこんにちは\tHello\t안녕하세요\r\n\r\n"
        "two-lines\t一行目\\n二行目\tfirst\\nsecond\tfirst\\\\nsecond\r\r\n";
    std::vector<Localize::Texts> expected;
    for (const char* key : {"hello", "two-lines"}) expected.push_back(Load(kTable).GetTexts(key));
    // Without this reset the next Load would return the instance built from kTable, and the table
    // would be compared with itself.
    Localize::ResetForTests();
    Localize& localize = Load(crlf);
    EXPECT_EQ(localize.GetTexts("hello"), expected[0]);
    EXPECT_EQ(localize.GetTexts("two-lines"), expected[1]);
    EXPECT_EQ(localize.LoadedLanguages(), (std::vector<std::string>{"ja", "en", "ko"}));
}

TEST_F(LocalizeTable, SkippedCellsAreReportedAndTheRestOfTheRowIsKept) {
    WriteAsset("Localize.tsv",
               "Key\tja\ten\n"
               "greet\tやあ\tHi\textra\n"    // a cell beyond the heading
               "greet\tもう一度\tAgain\n"    // the first row of a key wins
               "short\tだけ\n"               // no English cell
               "\torphan\tempty key\tz\n");  // cells of an empty key are not reported
    // Instance() is called directly because Load would clear the log, and the messages made while
    // loading are what this test reads.
    Localize& localize = Localize::Instance();
    // Cells count from the key at 0, so "extra" is cell 3 under a heading with cells 0 to 2.
    EXPECT_TRUE(Logged({"greet", "cell 3", "beyond the last heading"}));
    EXPECT_TRUE(Logged({"greet", "cell 1", "earlier row"}));
    EXPECT_TRUE(Logged({"greet", "cell 2", "earlier row"}));
    EXPECT_EQ(platform::Log::Captured().size(), 3u);

    localize.SetLanguage("ja");
    EXPECT_EQ(localize.Get("greet"), "やあ");
    localize.SetLanguage("en");
    EXPECT_EQ(localize.Get("greet"), "Hi");
    platform::Log::ClearCaptured();
    // Get answers a missing cell with the key and a message, while GetTexts lists the same cell as
    // an empty text.
    EXPECT_EQ(localize.Get("short"), "short");
    EXPECT_TRUE(Logged({"short is not found in en dictionary"}));
    EXPECT_EQ(localize.GetTexts("short"), (Localize::Texts{{"ja", "だけ"}, {"en", ""}}));
}

TEST_F(LocalizeTable, KeyColumnsAndRepeatedLanguagesAreNotLanguages) {
    // The second Key column gives no language, and of the two en columns the first one counts, so
    // later-en is dropped.
    Localize& localize = Load("Key\ten\tKey\tfr\ten\nword\tword-en\tignored\tmot\tlater-en\n");
    EXPECT_EQ(localize.LoadedLanguages(), (std::vector<std::string>{"en", "fr"}));
    EXPECT_EQ(localize.Get("word"), "word-en");
    // Other codes load but cannot be chosen: the language in use falls back to English.
    localize.SetLanguage("fr");
    EXPECT_EQ(localize.Language(), "en");
    EXPECT_EQ(localize.Get("word"), "word-en");
}

TEST_F(LocalizeTable, BadHeadingKeepsTheTableAsItWas) {
    for (const char* bad : {"Keys\ten\nhello\tHello again\n", "Key\nhello\n", "", "\r\n\n", "en\tKey\n"}) {
        Localize& localize = Load(kTable);
        platform::Log::ClearCaptured();
        EXPECT_FALSE(localize.LoadDictionaryFromText(bad)) << "[" << bad << "]";
        EXPECT_TRUE(Logged({"Load Dictionary Error"}));
        EXPECT_EQ(localize.Get("hello"), "Hello");
        // Each bad text thus meets a newly loaded table and not one an earlier pass has touched.
        Localize::ResetForTests();
    }
    // At the first load there is nothing to keep: every text shows its key.
    Localize& first = Load("Key\n");
    EXPECT_EQ(first.Get("hello"), "hello");
}

TEST_F(LocalizeTable, MissingTableShowsEveryKey) {
    Localize& localize = Localize::Instance();
    EXPECT_TRUE(Logged({"Load Dictionary Error"}));
    localize.SetLanguage("ja");
    EXPECT_EQ(localize.Get("tap-to-start"), "tap-to-start");
    EXPECT_FALSE(localize.HasKey("tap-to-start"));
    // No language was loaded, so the list itself is empty; with a table, an absent key lists each
    // language with an empty text.
    EXPECT_TRUE(localize.GetTexts("tap-to-start").empty());
}

TEST_F(LocalizeTable, MissingLanguageColumnShowsKeys) {
    // A supported code stays chosen without a column of its own, unlike fr above, which has a
    // column but is not a supported code.
    Localize& localize = Load(kTable, "zh_tw");
    EXPECT_EQ(localize.Language(), "zh_tw");
    EXPECT_EQ(localize.Get("hello"), "hello");
    EXPECT_TRUE(Logged({"zh_tw dictionary is not found"}));
}

TEST_F(LocalizeTable, EmptyKeyGivesEmptyTextWithoutReport) {
    Localize& localize = Load(kTable);
    EXPECT_EQ(localize.Get(""), "");
    EXPECT_FALSE(localize.HasKey(""));
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST_F(LocalizeTable, GetTextsListsEveryLoadedLanguageInTableOrder) {
    // The only-en row has an empty pt cell and no ja cell at all; GetTexts shows both as empty.
    Localize& localize = Load("Key\tpt\ten\tja\nonly-en\t\tEnglish\nnot-en\tPortuguês\n");
    EXPECT_EQ(localize.GetTexts("only-en"), (Localize::Texts{{"pt", ""}, {"en", "English"}, {"ja", ""}}));
    EXPECT_EQ(localize.GetTexts("absent"), (Localize::Texts{{"pt", ""}, {"en", ""}, {"ja", ""}}));
    // HasKey does not depend on the language in use: this row has no English text, yet it counts
    // while en is chosen.
    EXPECT_TRUE(localize.HasKey("not-en"));
    EXPECT_TRUE(localize.HasKey("only-en"));
    EXPECT_FALSE(localize.HasKey("absent"));
    // An empty cell is a text, not a missing one.
    localize.SetLanguage("pt");
    EXPECT_EQ(localize.Get("only-en"), "");
}

TEST_F(LocalizeTable, ByteOrderMarkBeforeTheHeadingIsIgnored) {
    // Left in place, the mark would become part of the first cell, which must read exactly Key for
    // the heading to be accepted.
    Localize& localize = Load("\xEF\xBB\xBFKey\ten\nhello\tHello\n");
    EXPECT_EQ(localize.Get("hello"), "Hello");
}

TEST(LocalizeLanguages, NamesMapToCodesExactly) {
    struct Case {
        const char* name;
        const char* code;
    };
    for (Case c :
         {Case{"Japanese", "ja"}, Case{"English", "en"}, Case{"Korean", "ko"},
          Case{"ChineseSimplified", "zh_cn"}, Case{"ChineseTraditional", "zh_tw"}, Case{"Spanish", "es"},
          Case{"Portuguese", "pt"}, Case{"French", "en"}, Case{"Chinese", "en"}, Case{"Unknown", "en"},
          Case{"ko", "en"}, Case{"ja", "en"}, Case{"japanese", "en"}, Case{"", "en"}})
        EXPECT_EQ(Localize::CodeOfLanguageName(c.name), c.code) << c.name;
}

TEST(LocalizeLanguages, OnlyTheSevenCodesAreLanguages) {
    for (const char* code : {"ja", "en", "ko", "zh_cn", "zh_tw", "es", "pt"})
        EXPECT_TRUE(Localize::HasLanguage(code));
    for (const char* code : {"fr", "", "EN", "zh-CN", "zh", "Key", "Japanese"})
        EXPECT_FALSE(Localize::HasLanguage(code));
}

}  // namespace
