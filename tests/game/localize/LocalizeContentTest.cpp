/*
 * Checks the shipped localization table against the game's own assets and sources. Two scanners
 * collect the keys in use, one walking JSON trees for localized text components and one matching
 * literal Get calls in C++ text, and both add to one list of KeyUse entries. The fixture points
 * the resources at the real asset folder, and the tests then look each key up in each language,
 * taking a captured log line as the sign of a missing text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Localize.h"
#include "game/tables/TableFixture.h"
#include "platform/core/Json.h"

namespace {

namespace fs = std::filesystem;

// The order counts: it is compared with the languages in the order the table loaded them.
const std::vector<std::string> kLanguages{"ja", "en", "ko", "zh_cn", "zh_tw", "es", "pt"};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct KeyUse {
    std::string key;
    std::string where;
};

// Every "key" of a LocalizeText or LocalizeText3D component anywhere in a template or scene tree.
void CollectTemplateKeys(const platform::Json& node, const std::string& file, std::vector<KeyUse>& uses) {
    if (node.is_array()) {
        for (const auto& item : node) CollectTemplateKeys(item, file, uses);
        return;
    }
    // Strings, numbers and other plain values hold no components and end the recursion.
    if (!node.is_object()) return;
    const auto type = node.find("type");
    if (type != node.end() && type->is_string() && (*type == "LocalizeText" || *type == "LocalizeText3D")) {
        const auto key = node.find("key");
        // A component with a missing or non-string key is still recorded, with an empty key, so
        // the content test can name the file it is in.
        uses.push_back({key != node.end() && key->is_string() ? key->get<std::string>() : "", file});
    }
    // Descends into every member whatever its name, which reaches components, children and any
    // deeper nesting without knowing the template layout.
    for (const auto& [name, value] : node.items()) CollectTemplateKeys(value, file, uses);
}

// Keys that code asks for by literal: Localize::Instance().Get("...").
void CollectCodeKeys(const std::string& text, const std::string& file, std::vector<KeyUse>& uses) {
    // Compiled once and reused for each source file. The \s* parts also match line breaks, so a
    // call split over two lines is found; group 1 is the text between the quotes. Keys put
    // together at run time do not match.
    static const std::regex call(R"(Localize::Instance\(\)\s*\.\s*Get\s*\(\s*"([^"]*)\")");
    for (std::sregex_iterator match(text.begin(), text.end(), call), end; match != end; ++match)
        uses.push_back({(*match)[1].str(), file});
}

class LocalizeContent : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // Drops the previous instance, so the first Instance() call in a test loads the table
        // under the root set on the next line. The base set-up runs first and cannot replace that
        // root afterwards.
        Localize::ResetForTests();
        platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    }
    void TearDown() override {
        Localize::ResetForTests();
        TableFixture::TearDown();
    }

    static std::vector<KeyUse> UsedKeys() {
        const fs::path assets = DISKRIDER_ASSET_DIR;
        std::vector<KeyUse> uses;
        for (const auto& entry : fs::recursive_directory_iterator(assets)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            // With exceptions turned off, text that does not parse becomes a discarded value,
            // which is neither array nor object and adds no keys.
            const auto json = platform::Json::parse(ReadFile(entry.path()), nullptr, false);
            CollectTemplateKeys(json, fs::relative(entry.path(), assets).string(), uses);
        }
        // The sources are expected in a src folder beside the asset folder, so moving either one
        // changes what is scanned.
        for (const auto& entry : fs::recursive_directory_iterator(assets.parent_path() / "src")) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                CollectCodeKeys(ReadFile(entry.path()), entry.path().filename().string(), uses);
        }
        return uses;
    }
};

// The scanners themselves, on a small template and a line of code, so the content check cannot pass
// by finding nothing.
TEST(LocalizeKeyScan, FindsKeysInNestedTemplatesAndInCode) {
    const auto tree = platform::Json::parse(R"({"name": "Top", "components": [{"type": "Text"}],
        "children": [{"name": "a", "components": [{"type": "LocalizeText", "key": "collect"}]},
                     {"template": "X", "children": [{"components": [{"type": "LocalizeText3D", "key": "best"},
                                                                    {"type": "LocalizeText"}]}]}]})");
    std::vector<KeyUse> uses;
    CollectTemplateKeys(tree, "t.json", uses);
    // The second call has a line break before the dot and a blank before the quote, the layouts
    // the pattern has to allow.
    CollectCodeKeys(
        "auto a = Localize::Instance().Get(\"earned-rewards-offline\");\n"
        "auto b = Localize::Instance()\n    .Get( \"notification-daily\" );",
        "c.cpp", uses);
    std::vector<std::string> keys;
    for (const auto& use : uses) keys.push_back(use.key);
    // The empty entry belongs to the LocalizeText3D-side neighbour, a LocalizeText component that
    // has no key.
    EXPECT_EQ(keys, (std::vector<std::string>{"collect", "best", "", "earned-rewards-offline",
                                              "notification-daily"}));
}

TEST_F(LocalizeContent, TableHasTheSevenLanguagesAndEveryTextFilled) {
    // Instance() has to come before the log check, since loading the table is what could report a
    // problem.
    Localize& localize = Localize::Instance();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(platform::Log::Captured().empty()) << platform::Log::Captured().front();
    EXPECT_EQ(localize.LoadedLanguages(), kLanguages);
    // Both texts announce an amount, so each translation must keep the {earned-coin} placeholder
    // exactly as spelled here.
    for (const char* key : {"earned-rewards-offline", "notification-earned-rewards"})
        for (const auto& [language, text] : localize.GetTexts(key))
            EXPECT_NE(text.find("{earned-coin}"), std::string::npos) << key << " in " << language;
}

TEST_F(LocalizeContent, EveryRowHasATextInEveryLanguage) {
    const std::string table = ReadFile(fs::path(DISKRIDER_ASSET_DIR) / "Localize.tsv");
    std::istringstream lines(table);
    std::string line;
    // Reads past the header row, which holds the column names and no texts.
    std::getline(lines, line);
    Localize& localize = Localize::Instance();
    int rows = 0;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        // The key is everything before the first tab; a line without a tab is taken whole.
        const std::string key = line.substr(0, line.find('\t'));
        ++rows;
        for (const auto& [language, text] : localize.GetTexts(key))
            EXPECT_FALSE(text.empty()) << "\"" << key << "\" has no " << language << " text";
    }
    // Guards against an empty or unread table, with which the loop would check nothing and pass.
    EXPECT_GT(rows, 0);
}

TEST_F(LocalizeContent, EveryKeyUsedByTemplatesAndCodeExistsInEveryLanguage) {
    Localize& localize = Localize::Instance();
    for (const KeyUse& use : UsedKeys()) {
        EXPECT_FALSE(use.key.empty()) << use.where << ": a localized text without a key";
        for (const auto& language : kLanguages) {
            localize.SetLanguage(language);
            // Cleared before each lookup, so any captured line belongs to this key in this
            // language and not to an earlier pair.
            platform::Log::ClearCaptured();
            localize.Get(use.key);
            EXPECT_TRUE(platform::Log::Captured().empty())
                << use.where << ": \"" << use.key << "\" is missing in " << language;
        }
    }
}

}  // namespace
