/*
 * Checks a list of KEY=VALUE assignments against a fixed table of keys and rewrites the accepted
 * ones in place in one standard spelling. Check splits an assignment, finds its rule by exact key,
 * and hands the value to CheckValue, which either corrects it or returns the sentence that says
 * what is wrong. The first failure ends the pass, while a language name that is not known only
 * adds a notice. The language helpers take their names from Localize.
 */
#include "PrefOverrides.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

#include "Localize.h"
#include "Util/Constants.h"

namespace PrefOverrides {
namespace {

using Kelvra::Util::Constants::KEY;

enum class Kind { Whole, Boolean, Text, LanguageName };

// Both bounds are inclusive and are read only for Whole; a row that gives just the lower one keeps
// the 32-bit maximum as its upper.
struct Rule {
    std::string_view key;
    Kind kind;
    std::int64_t least = 0;
    std::int64_t most = std::numeric_limits<std::int32_t>::max();
};

constexpr std::int64_t kInt32Least = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Most = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Most = std::numeric_limits<std::int64_t>::max();
// The parameter table has a row for each level from 1 to 999.
constexpr std::int64_t kHighestLevel = 999;

// The order here is the order in which KnownKeys lists the keys in the error text.
constexpr Rule kRules[] = {
    {KEY::CURRENT_MONEY, Kind::Whole, 0, kInt64Most},
    {KEY::PLAY_COUNT, Kind::Whole, 1, kInt32Most},
    {KEY::LEVEL_COUNT, Kind::Whole, 1, kInt32Most},
    {KEY::BALL_LEVEL, Kind::Whole, 1, kHighestLevel},
    {KEY::POWER_LEVEL, Kind::Whole, 1, kHighestLevel},
    {KEY::HP_LEVEL, Kind::Whole, 1, kHighestLevel},
    {KEY::SPEED_LEVEL, Kind::Whole, 1, kHighestLevel},
    {KEY::EARNING_LEVEL, Kind::Whole, 1, kHighestLevel},
    {KEY::CURRENT_OWN_DISK_COUNT, Kind::Whole, 0, kInt32Most},
    {KEY::GOAL_CHECKPOINT, Kind::Whole, kInt32Least},
    {KEY::MAX_POSITION, Kind::Whole, kInt32Least},
    {KEY::IS_VIBRATION, Kind::Boolean},
    {KEY::IS_BUTTON_TAP_TOP, Kind::Boolean},
    {KEY::IS_FIRST_PLAY, Kind::Boolean},
    {KEY::IS_SECOND_PLAY, Kind::Boolean},
    {KEY::IS_FIRST_LEVELUP_POWER, Kind::Boolean},
    {KEY::TAPPED_VIDEO_BUTTON, Kind::Text},
    {KEY::UNPAID_EARNINGS, Kind::Whole, 0, kInt64Most},
    {KEY::DRAG_HINT_DONE, Kind::Boolean},
    {"PAUSE_TIME", Kind::Text},
    {"KEY_INSTALLED_AT", Kind::Text},
    {Localize::PREFS_KEY, Kind::LanguageName},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, since this form of std::equal reads as many characters of
    // b as a has. The casts matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// What a whole-number key takes, as the end of a sentence.
std::string Range(const Rule& rule) {
    // The wording is picked from the bounds, not the key. This branch prints the 32-bit maximum
    // whatever the rule's upper bound is, so a row with this lower bound has to keep that upper
    // one.
    if (rule.least == kInt32Least) return "from " + std::to_string(kInt32Least) + " to " + std::to_string(kInt32Most);
    if (rule.most == kHighestLevel) return "from " + std::to_string(rule.least) + " to " + std::to_string(rule.most);
    // The upper bound is left out here; CheckValue adds it once a value exceeds it.
    return std::to_string(rule.least) + " or more";
}

// Empty when the value suits the rule; otherwise the sentence that says what it takes.
std::string CheckValue(const Rule& rule, std::string& value) {
    const std::string key(rule.key);
    switch (rule.kind) {
        case Kind::Whole: {
            std::int64_t number = 0;
            const char* end = value.data() + value.size();
            // Parsing stops at the first character that does not fit, so "12x" leaves at short of
            // end, and "+5" or " 5" fails outright. A number too long for 64 bits still consumes
            // all its digits, and so goes on to the range messages below.
            auto [at, error] = std::from_chars(value.data(), end, number);
            if (value.empty() || at != end || (error != std::errc() && error != std::errc::result_out_of_range))
                return key + " takes a whole number, and \"" + value + "\" is not one";
            const bool outOfRange = error == std::errc::result_out_of_range;
            // After an overflow number is still 0, so only the text's sign tells too small from
            // too large.
            if (outOfRange && value.front() == '-') return key + " must be " + Range(rule) + ", and " + value + " is not";
            if (outOfRange || number > rule.most) {
                // With a range of 1 to 999, 1000 is answered by the range alone. With 1 or more,
                // 2147483648 is called too large and the largest value is named.
                if (rule.most == kHighestLevel || rule.least == kInt32Least)
                    return key + " must be " + Range(rule) + ", and " + value + " is not";
                return key + " must be " + Range(rule) + ", and " + value + " is too large (the largest is " +
                       std::to_string(rule.most) + ")";
            }
            if (number < rule.least) return key + " must be " + Range(rule) + ", and " + value + " is not";
            return {};
        }
        case Kind::Boolean:
            if (SameIgnoringCase(value, "true")) value = "True";
            else if (SameIgnoringCase(value, "false")) value = "False";
            else return key + " takes True or False, not \"" + value + "\"";
            return {};
        case Kind::LanguageName:
            // Never refuses: an unknown name comes back unchanged, and Check turns it into a
            // notice.
            value = LanguageName(value);
            return {};
        case Kind::Text:
            return {};
    }
    return {};
}

}  // namespace

// On an error the assignments before the bad one are already rewritten, the later ones are
// untouched, and the notices gathered so far are returned with it.
Checked Check(std::vector<std::string>& assignments) {
    Checked checked;
    for (std::string& assignment : assignments) {
        // Only the first equals sign splits, so a text value may contain more of them.
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos) {
            checked.error = "--pref " + assignment + ": expected KEY=VALUE, for example --pref LEVEL_COUNT=3";
            return checked;
        }
        const std::string key = assignment.substr(0, equals);
        std::string value = assignment.substr(equals + 1);
        const Rule* rule = std::find_if(std::begin(kRules), std::end(kRules),
                                        [&](const Rule& r) { return r.key == key; });
        if (rule == std::end(kRules)) {
            checked.error = "--pref " + assignment + ": \"" + key +
                            "\" is not a stored value of the game; the keys are " + KnownKeys();
            return checked;
        }
        if (std::string problem = CheckValue(*rule, value); !problem.empty()) {
            checked.error = "--pref " + assignment + ": " + problem;
            return checked;
        }
        // The exact comparison is enough because CheckValue has already put a known name in its
        // listed spelling.
        if (rule->kind == Kind::LanguageName && !IsLanguageName(value))
            checked.notices.push_back(UnknownLanguageNotice("--pref " + key, value));
        // Written back last, so the errors above quote the assignment as it was given. Whole
        // numbers keep their text: "007" stays "007".
        assignment = key + "=" + value;
    }
    return checked;
}

std::string KnownKeys() {
    std::string keys;
    for (const Rule& rule : kRules) keys += (keys.empty() ? "" : ", ") + std::string(rule.key);
    return keys;
}

std::string LanguageName(const std::string& name) {
    for (std::string_view known : Localize::LanguageNames())
        if (SameIgnoringCase(known, name)) return std::string(known);
    return name;
}

// Case counts here, so a name in another case must go through LanguageName first.
bool IsLanguageName(const std::string& name) {
    const auto names = Localize::LanguageNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string UnknownLanguageNotice(const std::string& option, const std::string& name) {
    std::string names;
    for (std::string_view known : Localize::LanguageNames()) names += (names.empty() ? "" : ", ") + std::string(known);
    return option + ": \"" + name + "\" is not one of the game's languages (" + names +
           "); the game plays in English, as it does for any other system language";
}

}  // namespace PrefOverrides
