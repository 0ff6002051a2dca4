/*
 * Turns locale strings into English language names and picks the locale to use from the platform.
 * OperatingSystemLanguage asks SDL in an Emscripten build and PreferredLocale elsewhere, falls
 * back to the environment variables, and passes what it finds to LanguageNameOfLocale. Nothing is
 * cached, so a later call sees a changed setting.
 */
#include "platform/device/SystemInfo.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace platform {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

}  // namespace

std::string SystemInfo::LanguageNameOfLocale(std::string_view locale) {
    // "zh-Hant" becomes "zh_hant" and "ja_JP.UTF-8" becomes "ja_jp", so one separator and one case
    // serve all the comparisons below.
    std::string text = Lower(locale.substr(0, locale.find_first_of(".@")));
    std::replace(text.begin(), text.end(), '-', '_');
    std::string language = text.substr(0, text.find('_'));
    // The rest keeps its leading underscore: "zh_tw" splits into "zh" and "_tw", which the region
    // tests look for.
    std::string rest = text.size() > language.size() ? text.substr(language.size()) : "";
    if (language == "zh") {
        bool traditional = rest.find("hant") != std::string::npos || rest.find("_tw") != std::string::npos ||
                           rest.find("_hk") != std::string::npos || rest.find("_mo") != std::string::npos;
        // Plain "zh", with no script or region, comes out as simplified.
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::map<std::string, std::string> names = {
        {"ja", "Japanese"},   {"en", "English"},   {"ko", "Korean"},   {"es", "Spanish"},
        {"pt", "Portuguese"}, {"fr", "French"},    {"de", "German"},   {"it", "Italian"},
        {"ru", "Russian"},    {"nl", "Dutch"},     {"sv", "Swedish"},  {"pl", "Polish"},
        {"tr", "Turkish"},    {"ar", "Arabic"},    {"th", "Thai"},     {"vi", "Vietnamese"},
        {"id", "Indonesian"}, {"uk", "Ukrainian"}, {"cs", "Czech"},    {"da", "Danish"},
        {"fi", "Finnish"},    {"el", "Greek"},     {"he", "Hebrew"},   {"hu", "Hungarian"},
        {"no", "Norwegian"},  {"nb", "Norwegian"}, {"ro", "Romanian"}, {"sk", "Slovak"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},
    };
    auto it = names.find(language);
    return it == names.end() ? "Unknown" : it->second;
}

std::string SystemInfo::PreferredLocale(const char* lang, const char* languageList) {
    // LANG first, then the fallbacks of LANGUAGE; the "C" locale names no language.
    std::string candidates = lang ? lang : "";
    // The colon is added only after a non-empty LANG. LANG "C.UTF-8" with LANGUAGE "de:en" gives
    // "C.UTF-8:de:en", from which "de" is returned.
    if (languageList && *languageList) candidates += std::string(candidates.empty() ? "" : ":") + languageList;
    std::string_view rest = candidates;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        std::string_view entry = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // The encoding is cut before the comparison, so "C.UTF-8" is skipped just like "C".
        entry = entry.substr(0, entry.find_first_of(".@"));
        if (!entry.empty() && entry != "C") return std::string(entry);
    }
    return {};
}

std::string SystemInfo::OperatingSystemLanguage() {
#ifdef __EMSCRIPTEN__
    // The browser's preferred languages.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string name = "Unknown";
        // SDL ends its list with an entry whose language is null, so an empty list leaves
        // "Unknown". Only the first, most preferred entry is used.
        if (locales[0].language) {
            std::string locale = locales[0].language;
            if (locales[0].country) locale += std::string("_") + locales[0].country;
            name = LanguageNameOfLocale(locale);
        }
        // The list belongs to the caller; name is already a separate string by now.
        SDL_free(locales);
        return name;
    }
#else
    if (std::string locale = PreferredLocale(std::getenv("LANG"), std::getenv("LANGUAGE")); !locale.empty())
        return LanguageNameOfLocale(locale);
#endif
    // Reached when the source above gave no locale. The first usable variable decides, even if its
    // language maps to "Unknown".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value && std::string_view(value) != "C")
            return LanguageNameOfLocale(value);
    return "Unknown";
}

}  // namespace platform
