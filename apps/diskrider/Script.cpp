/*
 * Turns the text of an input script into commands in frame order, or into one error that names the
 * line. Each line loses its # comment and is then read word by word: frame, command name,
 * arguments. The name is looked up in platform::ScriptCommands, and the entry found decides how
 * the arguments are split and may check them. After an error the command list is empty.
 */
#include "Script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "BuiltInCommands.h"
#include "platform/core/ScriptCommands.h"

namespace {

constexpr const char* kSpace = " \t\r";

// The next word of the line from `at` on, and where it ends; empty at the end of the line.
std::string_view NextWord(std::string_view line, std::size_t& at) {
    // `at` moves to the end of the word, so repeated calls walk along the line: "12 down 5 7"
    // gives "12" with `at` at 2, then "down" with `at` at 7. The word is a view into the line and
    // is valid only while the line is unchanged.
    const std::size_t start = line.find_first_not_of(kSpace, at);
    if (start == std::string_view::npos) {
        at = line.size();
        return {};
    }
    // The last word has no space after it and the search returns npos, which is cut back to the
    // line's length.
    const std::size_t end = std::min(line.find_first_of(kSpace, start), line.size());
    at = end;
    return line.substr(start, end - start);
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(kSpace) - start + 1);
}

}  // namespace

ScriptParseResult ParseScript(const std::string& text) {
    // Done first so that the lookup below finds the built-in commands without any set-up by the
    // caller.
    RegisterBuiltInScriptCommands();
    ScriptParseResult result;
    if (text.size() > kMaxScriptBytes) {
        result.error = "the script holds " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(kMaxScriptBytes) + " a script may hold";
        return result;
    }
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view body = std::string_view(text).starts_with(kByteOrderMark)
                                      ? std::string_view(text).substr(kByteOrderMark.size())
                                      : std::string_view(text);
    std::istringstream lines{std::string(body)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Measured before the comment is cut off, so a long comment counts too.
        if (line.size() > kMaxScriptLineBytes) {
            result.error = "script line " + std::to_string(number) + " is " + std::to_string(line.size()) +
                           " bytes long, more than the " + std::to_string(kMaxScriptLineBytes) + " a line may be";
            result.commands.clear();
            return result;
        }
        // The cut is made at the first '#' wherever it stands, so an object path cannot contain
        // one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Clearing the commands keeps a caller from playing the first half of a broken script. The
        // line is quoted as it stands after the comment was removed.
        auto fail = [&](const std::string& why) {
            result.error = "script line " + std::to_string(number) + ": " + why + " (\"" + line + "\")";
            result.commands.clear();
            return result;
        };
        std::size_t at = 0;
        const std::string_view frameWord = NextWord(line, at);
        // Blank lines and lines with only a comment are skipped but were already counted, so the
        // numbers in messages match an editor's.
        if (frameWord.empty()) continue;
        ScriptCommand command;
        command.line = number;
        auto [end, error] =
            std::from_chars(frameWord.data(), frameWord.data() + frameWord.size(), command.frame);
        // "12x" fails because characters are left over; "-1" is read as a number and refused by
        // the last test.
        if (error != std::errc() || end != frameWord.data() + frameWord.size() || command.frame < 0)
            return fail("a line starts with a frame number");
        // Out of order is most often a typing slip; sorting would quietly move the line elsewhere.
        if (!result.commands.empty() && command.frame < result.commands.back().frame)
            return fail("frame " + std::to_string(command.frame) + " comes after frame " +
                        std::to_string(result.commands.back().frame) + " of line " +
                        std::to_string(result.commands.back().line) + "; the lines go in frame order");
        command.name = std::string(NextWord(line, at));
        if (command.name.empty()) return fail("a frame number needs a command");
        const platform::ScriptCommands::Command* known = platform::ScriptCommands::Find(command.name);
        if (!known) return fail("unknown command '" + command.name + "'");
        if (known->takesPath) {
            // Object names may hold spaces, even several in a row: the rest of the line is the path.
            const std::string_view path = Trimmed(std::string_view(line).substr(at));
            // Without a path the list stays empty instead of holding an empty word, so the
            // command's check sees that nothing was given.
            if (!path.empty()) command.args.emplace_back(path);
        } else {
            for (std::string_view word = NextWord(line, at); !word.empty(); word = NextWord(line, at))
                command.args.emplace_back(word);
        }
        if (known->check)
            if (const std::string problem = known->check(command.args); !problem.empty())
                return fail(problem);
        // Commands that share a frame are allowed and keep the order of their lines.
        result.commands.push_back(std::move(command));
    }
    return result;
}
