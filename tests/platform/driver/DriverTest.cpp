/*
 * Tests the script parser directly and the headless game as a separate process. The parser turns
 * text into commands in line order, or into one error that names the bad line. The process tests
 * write a scene and a script into a temporary folder, run the executable through the shell, and
 * judge the run by its exit code and the files it leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "diskrider/Script.h"
#include "platform/core/Json.h"
#include "platform/core/ScriptCommands.h"
#include "support/TempDir.h"

namespace {

struct ScriptCase {
    const char* text;
    // Matched as a part of the message, so a case can give just the piece it cares about.
    const char* error;  // empty: accepted
};

class ScriptParseTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptParseTest, AcceptsSoundLinesAndNamesTheBadOne) {
    const ScriptParseResult result = ParseScript(GetParam().text);
    // An empty text is found in any string, so for accepted cases this check passes whatever the
    // parser said; the branch below does the real check.
    EXPECT_EQ(result.error.find(GetParam().error) != std::string::npos, true) << result.error;
    if (std::string(GetParam().error).empty()) {
        EXPECT_TRUE(result.error.empty()) << result.error;
    } else {
        // One bad line refuses the whole script: "1 up" followed by "2 jump" yields no commands,
        // although the first line is sound.
        EXPECT_TRUE(result.commands.empty());
    }
}

// The frame number must be plain digits, so "10x", "1e1" and "-1" are refused, while blank lines
// and comments are skipped but still count as lines. A path of nothing but spaces is the same as
// no path.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseTest,
    ::testing::Values(ScriptCase{"10 down 540 960\n14 up\n# a comment\n\n20 quit # trailing\n", ""},
                      ScriptCase{"5 click TopDialog(Clone)/Canvas/Play Button\n", ""},
                      ScriptCase{"10 down 540\n", "script line 1: down takes two numbers"},
                      ScriptCase{"1 up\nten up\n", "script line 2: a line starts with a frame number"},
                      ScriptCase{"1 up\n2 jump\n", "script line 2: unknown command 'jump'"},
                      ScriptCase{"3\n", "script line 1: a frame number needs a command"},
                      ScriptCase{"-1 up\n", "script line 1"},
                      ScriptCase{"4 up now\n", "up takes no arguments"},
                      ScriptCase{"4 move 1 x\n", "move takes two numbers"},
                      ScriptCase{"10x up\n", "script line 1: a line starts with a frame number"},
                      ScriptCase{"1e1 up\n", "script line 1: a line starts with a frame number"},
                      ScriptCase{"5 press Canvas/Play Button\n6 move 1 2\n7 up\n", ""},
                      ScriptCase{"5 press\n", "press takes the path of an interface object"},
                      ScriptCase{"5 click   \n", "click takes the path of an interface object"},
                      ScriptCase{"2 pause\n3 resume\n", ""},
                      ScriptCase{"2 pause now\n", "pause takes no arguments"}));

TEST(ScriptParse, APathKeepsItsSpacesAndLosesOnlyTheEnds) {
    const ScriptParseResult result =
        ParseScript("5 click  TopDialog(Clone)/Canvas/Play  Button  # the big one\n");
    ASSERT_TRUE(result.error.empty()) << result.error;
    // Stops here on a wrong count, because indexing an empty list below would be undefined.
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0].args, (std::vector<std::string>{"TopDialog(Clone)/Canvas/Play  Button"}));
}

TEST(ScriptParse, KeepsTheFrameOrderAndKnowsRegisteredCommands) {
    // Has to come before the parse, which refuses names it does not know. The handler itself is
    // not run, as parsing only checks and stores the line.
    platform::ScriptCommands::Register("wave", [](const std::vector<std::string>&) { return std::string(); });
    // Two commands may share a frame and then keep their written order, here up before quit.
    const ScriptParseResult result = ParseScript("2 wave hello\n9 up\n9 quit\n");
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.commands.size(), 3u);
    EXPECT_EQ(result.commands[0].name, "wave");
    EXPECT_EQ(result.commands[0].args, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(result.commands[1].name, "up");
    EXPECT_EQ(result.commands[2].name, "quit");
    // A line for an earlier frame than the one before it is a slip, not something to reorder quietly.
    EXPECT_EQ(ParseScript("9 up\n2 wave hello\n").error,
              "script line 2: frame 2 comes after frame 9 of line 1; the lines go in frame order (\"2 wave hello\")");
}

// A file that cannot be opened reads as empty text, so a run that wrote no event log fails in the
// search for its line.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arguments go to the shell unquoted, so paths in them must hold no spaces or shell
// characters.
int RunGame(const std::string& arguments) {
    const std::string command = std::string(DISKRIDER_EXE) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be extracted. A run that
    // did not exit normally gives -1, which no exit code from 0 to 255 can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessDriver, RunsASmallSceneAndWritesTheLogAndTheState) {
    TempDir dir;
    dir.Write("assets/Scenes/Tiny.json", R"({"objects": [{"name": "Empty"}]})");
    dir.Write("script.txt", "3 down 10 10\n4 up\n8 quit\n");
    const auto events = dir.path() / "events.jsonl";
    const auto state = dir.path() / "state.json";
    // The limit of 100 frames lies well above the quit at frame 8, so the 8 in the state file
    // shows that the script ended the run.
    const int code = RunGame("--headless --assets " + (dir.path() / "assets").string() + " --data-dir " +
                         (dir.path() / "data").string() + " --scene Tiny --script " + (dir.path() / "script.txt").string() +
                         " --events " + events.string() + " --state " + state.string() + " --max-frames 100");
    EXPECT_EQ(code, 0);
    const std::string log = ReadFile(events);
    // Compared as raw text, so the order of the members and the lack of spaces matter.
    EXPECT_NE(log.find(R"({"event":"scene_loaded","frame":0,"name":"Tiny"})"), std::string::npos) << log;
    const auto dump = platform::Json::parse(ReadFile(state));
    EXPECT_EQ(dump["frame"], 8);
}

TEST(HeadlessDriver, ABadScriptStopsTheRunWithExitCodeTwo) {
    TempDir dir;
    dir.Write("assets/Scenes/Tiny.json", R"({"objects": []})");
    dir.Write("script.txt", "1 up\n2 fly\n");
    EXPECT_EQ(RunGame("--headless --assets " + (dir.path() / "assets").string() + " --data-dir " +
                  (dir.path() / "data").string() + " --scene Tiny --script " + (dir.path() / "script.txt").string()),
              2);
    EXPECT_EQ(RunGame("--headless --max-frames -4"), 2);
}

}  // namespace
