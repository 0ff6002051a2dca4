#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The game's texts in seven languages, from the tab-separated table "Localize": one row per key,
// one column per language code. A key that has no text in the chosen language shows itself.
class Localize {
public:
    static constexpr std::string_view KEY = "Key";
    static constexpr std::string_view CSV_PATH = "Localize";
    static constexpr std::string_view PREFS_KEY = "Language";
    static constexpr std::string_view JAPNESE = "ja";
    static constexpr std::string_view ENGLISH = "en";
    static constexpr std::string_view KOREAN = "ko";
    static constexpr std::string_view ZH_CN = "zh_cn";
    static constexpr std::string_view ZH_TW = "zh_tw";
    static constexpr std::string_view SPANISH = "es";
    static constexpr std::string_view PORTUGUESE = "pt";

    // A key's text per loaded language, in the table's column order.
    using Texts = std::vector<std::pair<std::string, std::string>>;

    // The process-wide object; the first access creates it and loads the table.
    static Localize& Instance();

    // (Re)loads the table from the text asset; a missing asset or a bad heading keeps the table as it was.
    void LoadDictionary();
    // Loads the table unless it was read already from this asset folder for the language in use: every
    // load of the main scene asks, and only the first, or one after a change of language, reads it.
    void EnsureDictionary();
    // Loads from a table's text; false (and the table kept) when the heading is not valid.
    // origin names the table in log lines.
    bool LoadDictionaryFromText(std::string_view text, std::string_view origin = CSV_PATH);

    // The language in use: chosen once per process from the "Language" preference, whose value is a
    // language name such as "Japanese", with the device's system language name as default.
    std::string Language();
    // Sets the language code; a different code refreshes every active LocalizeText at once.
    void SetLanguage(std::string code);

    std::string Get(std::string_view key);
    Texts GetTexts(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    static bool HasLanguage(std::string_view code);

    // "Japanese" -> "ja", ..., any other name -> "en"; exact and case-sensitive.
    static std::string CodeOfLanguageName(std::string_view name);
    // The seven language names the game is written in ("Japanese", "English", ...).
    static std::vector<std::string_view> LanguageNames();

    // The loaded language codes, in column order.
    std::vector<std::string> LoadedLanguages() const;

    // Drops the process-wide object so the next access creates it anew; tests only.
    static void ResetForTests();

private:
    Localize() = default;

    struct LanguageTexts {
        std::string code;
        std::unordered_map<std::string, std::string> texts;
    };
    const LanguageTexts* Find(std::string_view code) const;

    static std::unique_ptr<Localize> instance;
    std::string language;
    std::vector<LanguageTexts> dictionary;
    // What the table was last read for; nothing read yet while readFrom is empty.
    std::filesystem::path readFrom;
    std::string readForLanguage;
};
