/*
 * Turns the tab-separated text table into one key-to-text map per language and answers lookups in
 * the language in use. Instance() creates the object and reads the table; parsing splits the text
 * into lines and the lines into cells, then files each cell under the language that heads its
 * column. Language() settles the code on first need from the stored name, and Get() goes through
 * it on each lookup, falling back to the key itself. The dictionary is cleared only once a new
 * heading has passed its check, so a failed load leaves the old texts usable.
 */
#include "Localize.h"

#include <algorithm>
#include <array>
#include <optional>

#include "EncryptedPrefs.h"
#include "LocalizeText.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

std::unique_ptr<Localize> Localize::instance;

namespace {

// Pairs the language name kept in the preference with the code that heads its table column.
// CodeOfLanguageName matches on the name, HasLanguage on the code, so a new language needs a row
// here as well as a column in the table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kLanguageNames{{
    {"Japanese", Localize::JAPNESE},
    {"English", Localize::ENGLISH},
    {"Korean", Localize::KOREAN},
    {"ChineseSimplified", Localize::ZH_CN},
    {"ChineseTraditional", Localize::ZH_TW},
    {"Spanish", Localize::SPANISH},
    {"Portuguese", Localize::PORTUGUESE},
}};

// Lines end at every line feed and carriage return; empty lines (so CRLF's second half) are dropped.
std::vector<std::string_view> NonEmptyLines(std::string_view text) {
    // The views point into text, which must outlive them. For "a\r\n\nb" the searches stop at 1,
    // 2, 3 and 5; only the first and last enclose anything, giving "a" and "b".
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Empty cells are kept, because a cell's position decides its language: "k\t\tx" gives "k", "" and
// "x". Even an empty line gives one cell, so callers may use front() unchecked.
std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t at = 0;
    while (true) {
        const std::size_t tab = line.find('\t', at);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(at));
            return cells;
        }
        cells.push_back(line.substr(at, tab - at));
        at = tab + 1;
    }
}

// The two characters backslash and n stand for a line break; there is no other escape.
std::string Unescape(std::string_view cell) {
    // A backslash before another character, or at the very end, is kept. Two backslashes and an n
    // give one backslash and a line break, since the first is copied before the second is
    // examined.
    std::string text;
    text.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            text.push_back('\n');
            ++i;
        } else {
            text.push_back(cell[i]);
        }
    }
    return text;
}

// The stored language name, or the device's system language name when none is stored.
std::string LanguageNameSetting() {
    if (!platform::Device::IsInstalled()) {
        platform::Log::Warn("Localize: no device services; using the operating system's language");
        return platform::SystemInfo::OperatingSystemLanguage();
    }
    return EncryptedPrefs::LoadString(Localize::PREFS_KEY, platform::Device::System().Language());
}

}  // namespace

Localize& Localize::Instance() {
    if (!instance) {
        // The constructor is private, so std::make_unique could not call it.
        instance.reset(new Localize());
        instance->LoadDictionary();
    }
    return *instance;
}

void Localize::ResetForTests() {
    // References obtained from Instance() earlier dangle after this.
    instance.reset();
}

void Localize::LoadDictionary() {
    auto text = platform::Resources::LoadText(CSV_PATH);
    if (!text) {
        platform::Log::Error("Load Dictionary Error: the table \"{}\" could not be read", CSV_PATH);
        return;
    }
    // The folder and language are noted only on success, so a failed load started by
    // EnsureDictionary is tried again at its next call.
    if (LoadDictionaryFromText(*text, CSV_PATH)) {
        readFrom = platform::Resources::Root();
        // The code may still be empty here if Language() has not run; settling it later counts as
        // a change for EnsureDictionary.
        readForLanguage = language;
    }
}

void Localize::EnsureDictionary() {
    if (readFrom.empty() || readFrom != platform::Resources::Root() || readForLanguage != language) LoadDictionary();
}

bool Localize::LoadDictionaryFromText(std::string_view text, std::string_view origin) {
    // An editor's byte-order mark would otherwise hide the "Key" heading.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const auto lines = NonEmptyLines(text);
    const auto heading = lines.empty() ? std::vector<std::string_view>{} : Cells(lines.front());
    if (heading.size() < 2 || heading.front() != KEY) {
        const std::string_view found = lines.empty() ? std::string_view("nothing") : lines.front().substr(0, 60);
        platform::Log::Error(
            "Load Dictionary Error: {} line 1: the heading must be \"{}\" and language codes, separated by "
            "tabs, but it is \"{}\"; the texts stay as they were",
            origin, KEY, found);
        return false;
    }

    // Column j's language map, or nothing for a "Key" column or a repeated language.
    dictionary.clear();
    // Holds positions in dictionary, which stay valid while it grows. The heading Key, en, Key,
    // ja, en gives nothing, 0, nothing, 1, nothing: Find sees the languages added so far, so the
    // second en is a repeat.
    std::vector<std::optional<std::size_t>> languageOfColumn(heading.size());
    for (std::size_t j = 1; j < heading.size(); ++j) {
        if (heading[j] == KEY) continue;
        if (Find(heading[j])) {
            platform::Log::Warn("{}: column {} repeats the language \"{}\"; only its first column is read",
                                origin, j, heading[j]);
            continue;
        }
        languageOfColumn[j] = dictionary.size();
        dictionary.push_back({std::string(heading[j]), {}});
    }

    for (std::size_t row = 1; row < lines.size(); ++row) {
        const auto cells = Cells(lines[row]);
        const std::string key(cells.front());
        // A row shorter than the heading stores nothing for the missing languages, and Get then
        // returns the key. An empty cell is stored as an empty text, and Get returns that.
        for (std::size_t j = 1; j < cells.size(); ++j) {
            std::string_view reason;
            // This test must come first: heading and languageOfColumn have the same length, and a
            // cell past it would index beyond both.
            if (j >= heading.size()) {
                reason = "the cell lies beyond the last heading";
            } else if (heading[j] == KEY) {
                reason = "its column is headed \"Key\"";
            } else if (!languageOfColumn[j]) {
                reason = "its column repeats a language";
            } else if (!dictionary[*languageOfColumn[j]].texts.try_emplace(key, Unescape(cells[j])).second) {
                reason = "an earlier row has the key";
            }
            // Rows with an empty key raise no warning; Get and HasKey turn an empty key away
            // before any lookup.
            if (!reason.empty() && !key.empty())
                platform::Log::Warn("{}: line {}, key \"{}\", cell {} skipped: {}", origin, row + 1, key, j,
                                    reason);
        }
    }
    return true;
}

std::string Localize::Language() {
    // An empty member means no language is chosen yet. The fallback to English applies to the
    // result only, so an unknown code given to SetLanguage stays in the member.
    if (language.empty()) language = CodeOfLanguageName(LanguageNameSetting());
    return HasLanguage(language) ? language : std::string(ENGLISH);
}

// Changes the running game only; the stored preference is not written. An empty code undoes the
// choice, and the next Language() reads the stored name again.
void Localize::SetLanguage(std::string code) {
    if (code == language) return;
    // Stored before the refresh, so that a lookup made from OnLocalize already sees the new code.
    language = std::move(code);
    for (LocalizeText* text : platform::FindObjectsOfType<LocalizeText>())
        if (text->IsActiveAndEnabled()) text->OnLocalize();
}

std::string Localize::Get(std::string_view key) {
    if (key.empty()) return {};
    const std::string code = Language();
    const LanguageTexts* texts = Find(code);
    // Language() checks the code against the fixed list, not the loaded columns, so a table that
    // lacks the column or was never read ends up here.
    if (!texts) {
        platform::Log::Warn("{} dictionary is not found", code);
        return std::string(key);
    }
    // The map is keyed by std::string with the default hash, which cannot look up a string_view,
    // hence the copy.
    const auto found = texts->texts.find(std::string(key));
    if (found == texts->texts.end()) {
        platform::Log::Warn("{} is not found in {} dictionary", key, code);
        return std::string(key);
    }
    return found->second;
}

Localize::Texts Localize::GetTexts(std::string_view key) const {
    Texts texts;
    for (const auto& entry : dictionary) {
        const auto found = entry.texts.find(std::string(key));
        // A language without the key still gets an entry, with an empty text, so the result lines
        // up with LoadedLanguages().
        texts.emplace_back(entry.code, found == entry.texts.end() ? std::string() : found->second);
    }
    return texts;
}

// True when at least one language has the key, even if the one in use lacks it and Get would
// return the key itself.
bool Localize::HasKey(std::string_view key) const {
    if (key.empty()) return false;
    return std::any_of(dictionary.begin(), dictionary.end(),
                       [&](const LanguageTexts& entry) { return entry.texts.contains(std::string(key)); });
}

bool Localize::HasLanguage(std::string_view code) {
    return std::any_of(kLanguageNames.begin(), kLanguageNames.end(),
                       [&](const auto& entry) { return entry.second == code; });
}

std::string Localize::CodeOfLanguageName(std::string_view name) {
    for (const auto& [languageName, code] : kLanguageNames)
        if (languageName == name) return std::string(code);
    return std::string(ENGLISH);
}

std::vector<std::string_view> Localize::LanguageNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : kLanguageNames) names.push_back(entry.first);
    return names;
}

std::vector<std::string> Localize::LoadedLanguages() const {
    std::vector<std::string> codes;
    for (const auto& entry : dictionary) codes.push_back(entry.code);
    return codes;
}

// The pointer leads into dictionary and is good only until the next load clears it.
const Localize::LanguageTexts* Localize::Find(std::string_view code) const {
    for (const auto& entry : dictionary)
        if (entry.code == code) return &entry;
    return nullptr;
}
