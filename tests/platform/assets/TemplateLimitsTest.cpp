/*
 * Checks the limits on templates: file size, JSON nesting, object nesting, template nesting and
 * the number of objects from one instantiation. Nested and Placing generate the JSON text, a test
 * writes it below a temporary root and calls Instantiate, and the result is judged by the returned
 * object, the captured log and the count of template files read. One test goes past the limits,
 * one stops exactly at several of them, and the others cover reuse of loaded templates and the
 * depth check ahead of the JSON parser.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoading.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// GoogleTest builds a new fixture for each test, so the directory and the engine start fresh,
// while the resource root and the log are process-wide and have to be set up and put back.
class TemplateLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = Resources::Root();
        Resources::SetRoot(assets.path());
        Log::CaptureForTests(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        Log::CaptureForTests(false);
        Log::ClearCaptured();
        Resources::SetRoot(previousRoot_);
    }
    // True when a single line holds all the words, in any order; words spread over several lines
    // don't count.
    static bool Logged(const std::vector<std::string>& words) {
        for (const auto& line : Log::Captured()) {
            bool all = true;
            for (const auto& word : words) all = all && line.find(word) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    static std::string AllLogged() {
        std::string text;
        for (const auto& line : Log::Captured()) text += line + "\n";
        return text;
    }
    TempDir assets;
    Engine engine;

private:
    std::filesystem::path previousRoot_;
};

// An object whose children nest `levels` deep below it (the object itself is level 1).
std::string Nested(int levels, const std::string& inner = "") {
    std::string text;
    // Wraps levels - 1 objects around the innermost one. An object with children opens a brace and
    // a bracket, so the JSON nests about twice as deep as the objects: Nested(300) is 2 * 299 + 1
    // = 599 deep.
    for (int i = 0; i < levels - 1; ++i) text += R"({"name": "L", "children": [)";
    // The inner text takes the place of the innermost object and so sits at depth `levels` itself.
    text += inner.empty() ? R"({"name": "L"})" : inner;
    for (int i = 0; i < levels - 1; ++i) text += "]}";
    return text;
}

// A template holding `copies` placements of another.
std::string Placing(const std::string& other, int copies) {
    std::string text = R"({"name": "P", "children": [)";
    for (int i = 0; i < copies; ++i) text += std::string(i ? "," : "") + R"({"template": ")" + other + R"("})";
    return text + "]}";
}

// The pieces of a sentence must all turn up in the same log line.
struct Refused {
    const char* what;
    std::function<void(const TempDir&)> write;  // writes Prefabs/Top.json and what it places
    std::vector<std::string> sentence;
};

TEST_F(TemplateLimitsTest, PastALimitTheTemplateIsRefusedWithOneSentenceNamingItAndTheLimit) {
    // The cases are sized to meet one limit at a time: 129 nested objects are 257 deep as JSON,
    // well under 512. In the 11400 case an opening wrapper is 27 characters long, so 256 of them
    // use up 512 levels in 6912 characters and the next brace stands at column 6913.
    const Refused cases[] = {
        {"objects nested one level too deep in one file",
         [](const TempDir& dir) { dir.Write("Prefabs/Top.json", Nested(TemplateLimits::kObjectDepth + 1)); },
         {"Prefabs/Top: objects nest more than 128 deep (the limit)", "the template is not loaded"}},
        {"children nested 11,400 deep, far beyond what the reader could recurse on",
         [](const TempDir& dir) { dir.Write("Prefabs/Top.json", Nested(11400)); },
         {"Prefabs/Top: 'Prefabs/Top' nests arrays and objects more than 512 deep (the limit), at line 1, column 6913 of"}},
        {"a placed template nested too deep for the reader",
         [](const TempDir& dir) {
             // 599 levels of JSON, past the 512 the reader takes. The message starts with the
             // template asked for and then names the one at fault.
             dir.Write("Prefabs/Coin.json", Nested(300));
             dir.Write("Prefabs/Top.json", Placing("Prefabs/Coin", 61));
         },
         {"Prefabs/Top: 'Prefabs/Coin' nests arrays and objects more than 512 deep (the limit)"}},
        {"a placed template too large",
         [](const TempDir& dir) {
             // The object is 16 characters and the blanks fill the whole limit, which gives
             // 16777232 bytes.
             dir.Write("Prefabs/Coin.json", R"({"name": "Coin"})" + std::string(TemplateLimits::kFileBytes, ' '));
             dir.Write("Prefabs/Top.json", Placing("Prefabs/Coin", 61));
         },
         {"Prefabs/Top: 'Prefabs/Coin' holds 16777232 bytes", "more than the 16777216 a template may hold"}},
        {"objects nested too deep only once another template is placed at the bottom",
         [](const TempDir& dir) {
             dir.Write("Prefabs/Low.json", Nested(30));
             // Low's root takes the place of its placement at level 100, so the deepest object is
             // at 99 + 30 = 129, one too many, though both files are within the limit alone.
             dir.Write("Prefabs/Top.json", Nested(100, R"({"template": "Prefabs/Low"})"));
         },
         {"Prefabs/Top: objects nest more than 128 deep (the limit), passed in 'Prefabs/Low'"}},
        {"a template that places itself twice",
         [](const TempDir& dir) { dir.Write("Prefabs/Top.json", Placing("Prefabs/Top", 2)); },
         {"Prefabs/Top: 'Prefabs/Top' places itself (Prefabs/Top > Prefabs/Top)", "nest at most 64 deep"}},
        {"two templates that place each other",
         [](const TempDir& dir) {
             dir.Write("Prefabs/Top.json", Placing("Prefabs/Other", 1));
             dir.Write("Prefabs/Other.json", Placing("Prefabs/Top", 1));
         },
         {"'Prefabs/Top' places itself (Prefabs/Top > Prefabs/Other > Prefabs/Top)"}},
        {"sixteen templates each placing the next three times",
         [](const TempDir& dir) {
             dir.Write("Prefabs/Top.json", Placing("Prefabs/T1", 3));
             // Seventeen small files describe 1 + 3 + 9 + ... + 3^16 = 64570081 objects, while the
             // templates nest just 17 deep, so the object limit is the one that is met.
             for (int i = 1; i < 16; ++i)
                 dir.Write("Prefabs/T" + std::to_string(i) + ".json", Placing("Prefabs/T" + std::to_string(i + 1), 3));
             dir.Write("Prefabs/T16.json", R"({"name": "Leaf"})");
         },
         {"Prefabs/Top: one instantiation would create more than 12000 objects (the limit)"}},
        {"a chain of templates one longer than the limit",
         [](const TempDir& dir) {
             dir.Write("Prefabs/Top.json", Placing("Prefabs/C1", 1));
             // Writes C1 to C63. With Top above them and C64 at the end, the chain is 65 templates
             // long.
             for (int i = 1; i < TemplateLimits::kTemplateDepth; ++i)
                 dir.Write("Prefabs/C" + std::to_string(i) + ".json", Placing("Prefabs/C" + std::to_string(i + 1), 1));
             dir.Write("Prefabs/C" + std::to_string(TemplateLimits::kTemplateDepth) + ".json", R"({"name": "End"})");
         },
         {"Prefabs/Top: templates nest more than 64 deep (the limit): Prefabs/Top > Prefabs/C1 > Prefabs/C2 > ..."}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share file names, so both the files and what was remembered about them must go
        // before the next one is written.
        std::filesystem::remove_all(assets.path() / "Prefabs");
        Resources::ClearCache();
        Log::ClearCaptured();
        c.write(assets);
        EXPECT_EQ(Instantiate("Prefabs/Top"), nullptr);
        // One line in all, even where the faulty template is placed 61 times.
        EXPECT_EQ(Log::Captured().size(), 1u) << AllLogged();
        EXPECT_TRUE(Logged(c.sentence)) << AllLogged();
        // A second attempt is answered from what the first found, without reading again.
        const std::size_t reads = Resources::TemplateFilesRead();
        EXPECT_EQ(Instantiate("Prefabs/Top"), nullptr);
        EXPECT_EQ(Resources::TemplateFilesRead(), reads);
    }
}

TEST_F(TemplateLimitsTest, AtEachLimitTheTemplateLoadsBuildsAndRuns) {
    // The deepest tree allowed, made of a chain of templates as deep as allowed, each adding objects.
    const int depth = TemplateLimits::kTemplateDepth;
    // The first 63 files each add two levels, a root and a Step, and the placed template's root
    // replaces its placement under the Step.
    for (int i = 1; i < depth; ++i)
        assets.Write("Prefabs/C" + std::to_string(i) + ".json",
                     R"({"name": "C", "children": [{"name": "Step", "children": [{"template": "Prefabs/C)" +
                         std::to_string(i + 1) + R"("}]}]})");
    assets.Write("Prefabs/C" + std::to_string(depth) + ".json", R"({"name": "End"})");
    GameObject* chain = Instantiate("Prefabs/C1");
    ASSERT_NE(chain, nullptr) << AllLogged();
    auto source = Resources::LoadTemplate("Prefabs/C1");
    EXPECT_EQ(source->templateDepth, depth);
    // 63 * 2 levels and one for the last template make 127, so the chain is at its limit while the
    // objects stay within theirs.
    EXPECT_EQ(source->objectDepth, 2 * depth - 1);

    assets.Write("Prefabs/Deep.json", Nested(TemplateLimits::kObjectDepth));
    GameObject* deep = Instantiate("Prefabs/Deep");
    ASSERT_NE(deep, nullptr) << AllLogged();
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Deep")->objectDepth, TemplateLimits::kObjectDepth);

    // Exactly the allowed number of objects: a root and the rest as leaves.
    std::string wide = R"({"name": "Wide", "children": [)";
    // Counts from 1 because the root is one of the allowed objects.
    for (std::size_t i = 1; i < TemplateLimits::kObjects; ++i) wide += std::string(i > 1 ? "," : "") + R"({"name": "x"})";
    assets.Write("Prefabs/Wide.json", wide + "]}");
    GameObject* many = Instantiate("Prefabs/Wide");
    ASSERT_NE(many, nullptr) << AllLogged();
    EXPECT_EQ(many->ChildCount(), TemplateLimits::kObjects - 1);

    // A frame is run with the deep, the chained and the wide tree all built, and nothing may have
    // been logged up to here.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(Log::Captured().empty()) << AllLogged();
}

TEST_F(TemplateLimitsTest, ATemplatePlacedManyTimesIsReadOnceAndAStageThatPlacesABrokenOneFailsWhole) {
    assets.Write("Prefabs/Coin.json", R"({"name": "Coin", "children": [{"name": "Face"}]})");
    assets.Write("Stage/Stage_1.json", Placing("Prefabs/Coin", 61));
    // The counter keeps running across loads, so the check below uses the difference.
    const std::size_t before = Resources::TemplateFilesRead();
    GameObject* stage = Instantiate("Stage/Stage_1");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->ChildCount(), 61u);
    EXPECT_EQ(stage->Child(60).ChildCount(), 1u);
    // The stage's root and 61 coins of two objects each: 123.
    EXPECT_EQ(Resources::LoadTemplate("Stage/Stage_1")->objectCount, 1u + 61u * 2u);
    ASSERT_NE(Instantiate("Prefabs/Coin"), nullptr);
    ASSERT_NE(Instantiate("Stage/Stage_1"), nullptr);
    // One read for the stage and one for the coin; neither the 61 placements nor the later
    // instantiations add another.
    EXPECT_EQ(Resources::TemplateFilesRead() - before, 2u);

    // A stage placing a template that cannot load keeps the rest; one that passes a limit fails whole.
    assets.Write("Stage/Stage_2.json", Placing("Prefabs/Absent", 1));
    // An absent file isn't a passed limit, so the stage is still built.
    ASSERT_NE(Instantiate("Stage/Stage_2"), nullptr);
    assets.Write("Prefabs/Loop.json", Placing("Prefabs/Loop", 2));
    assets.Write("Stage/Stage_3.json", Placing("Prefabs/Loop", 61));
    Log::ClearCaptured();
    EXPECT_EQ(Instantiate("Stage/Stage_3"), nullptr);
    EXPECT_EQ(Log::Captured().size(), 1u) << AllLogged();
    // The chain in the message starts at the template that was asked for, so the stage comes first
    // here and is gone when the loop is loaded by itself.
    EXPECT_TRUE(Logged({"Stage/Stage_3: 'Prefabs/Loop' places itself (Stage/Stage_3 > Prefabs/Loop > Prefabs/Loop)"}))
        << AllLogged();
    // Standing alone, the looping template is refused for the same reason.
    EXPECT_EQ(Instantiate("Prefabs/Loop"), nullptr);
    EXPECT_TRUE(Logged({"Prefabs/Loop: 'Prefabs/Loop' places itself (Prefabs/Loop > Prefabs/Loop)"})) << AllLogged();
}

TEST_F(TemplateLimitsTest, AJsonReaderRefusesDepthBeforeParsingWhateverTheBracketsSit) {
    // Brackets inside strings do not count; escaped quotes do not end a string.
    const std::string inString = R"({"name": "[[[[\"[[[[", "tag": "{{{{"})";
    EXPECT_TRUE(Resources::ParseJson("Prefabs/Text", inString).has_value());
    // 512 opening brackets and as many closing ones, exactly the depth allowed.
    const std::string deepest = std::string(Resources::kJsonDepth, '[') + std::string(Resources::kJsonDepth, ']');
    EXPECT_TRUE(Resources::ParseJson("Prefabs/Deepest", deepest).has_value());
    const std::string deeper = "[" + deepest + "]";
    Log::ClearCaptured();
    EXPECT_FALSE(Resources::ParseJson("Prefabs/Deeper", deeper).has_value());
    // The 513th opening bracket is the first one too many, and it stands at column 513.
    EXPECT_TRUE(Logged({"Prefabs/Deeper: not read: at line 1, column 513", "more than 512 deep"})) << AllLogged();
    // Closing brackets before any opening one neither hide depth nor stop the parser's own message.
    EXPECT_FALSE(Resources::ParseJson("Prefabs/Stray", "]]]" + deeper).has_value());
    // The three stray brackets move the 513th opening one to column 516. If they took the depth
    // below zero, the count would reach just 510 and the text would pass the check.
    EXPECT_TRUE(Logged({"Prefabs/Stray: not read: at line 1, column 516"})) << AllLogged();
}

}  // namespace
