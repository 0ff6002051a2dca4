#pragma once

#include <string>
#include <vector>

// The stored values a command line may set before the game starts ("--pref KEY=VALUE"): every key of
// the game's preference table, each with the type and range its readers expect.
namespace PrefOverrides {

struct Checked {
    std::string error;                 // empty when every assignment is sound
    std::vector<std::string> notices;  // lines worth saying that do not stop the game
};

// Checks "KEY=VALUE" assignments; boolean values and language names are written the game's way
// ("true" becomes "True", "korean" becomes "Korean") in place.
Checked Check(std::vector<std::string>& assignments);

// The keys a --pref may name, in the order of the game's preference table, comma-separated.
std::string KnownKeys();

// The seven language names in any letter case, written the game's way; the name unchanged when it is
// none of them.
std::string LanguageName(const std::string& name);
// Whether the name is one of the seven, written the game's way.
bool IsLanguageName(const std::string& name);
// The line that says a language name is none of the seven.
std::string UnknownLanguageNotice(const std::string& option, const std::string& name);

}  // namespace PrefOverrides
