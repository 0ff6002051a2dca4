/*
 * Runs the game's executable through the shell from a scratch home folder and judges it from
 * outside, by its exit code, its printed text and the JSON files it leaves. Each Game owns one
 * temporary folder holding the home, the scripts a test writes and the captured output; its Run
 * starts the executable, waits for it and returns a Result. Tables drive the tests of mistaken
 * arguments and of broken stages. The tests of the player's save take a Snapshot of a folder, run
 * the game, and compare it with a second Snapshot.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "support/TempDir.h"

namespace {

using platform::Json;

// Reads in binary mode so that snapshots compare exact bytes. A file that cannot be opened gives
// an empty string, not an error, so an absent file and an empty one look the same to the caller.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The executable run from a scratch home, so nothing of the machine's own user can be touched.
struct Game {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    TempDir dir;
    std::filesystem::path home = dir.path() / "home";
    // Where the window keeps the player's save with this home.
    std::filesystem::path saveFolder = home / "share" / "Kelvra" / "Disk Rider";

    // Makes only the parent of the save folder. The save folder itself stays absent, so a test can
    // tell whether a run created it.
    Game() { std::filesystem::create_directories(home / "share"); }

    struct Result {
        // Stays -1 when the command did not end with a normal exit, a value that no test here
        // expects.
        int exitCode = -1;
        std::string output;  // stdout and stderr
    };
    // `prefix` goes before the executable (another user to run as, say).
    Result Run(const std::string& arguments, const std::string& prefix = "") const {
        // Lies beside the home, not in it, so it does not show up in a Snapshot of the home. Each
        // run overwrites it, which is why the text is copied into the Result.
        const auto out = dir.path() / "out.txt";
        // The shell splits the pasted arguments at spaces, so a path that contains one must come
        // with its own quotes. The two variables are set for this command alone and also reach a
        // prefix program. The shell opens the output file itself, before the prefix can change the
        // user.
        const std::string command = "HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "share").string() + " " +
                                    prefix + " " + DISKRIDER_EXE + " " + arguments + " > " + out.string() + " 2>&1";
        // This is a wait status, not the exit code: on Linux, exit code 2 arrives here as 512, and
        // WEXITSTATUS turns it back into 2. The call returns after the game has ended, so the
        // output file is complete when it is read.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out)};
    }
};

// Every file below a folder with its content; empty when the folder does not exist.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    // Keyed by full path, so comparing two snapshots finds added, removed and changed files
    // whatever order the folder lists them in. Folders and permissions are not recorded: a new
    // empty folder leaves the snapshot equal.
    std::map<std::string, std::string> files;
    std::error_code error;
    // The error_code overloads keep a missing folder from throwing: the loop body is then never
    // entered. An error further on ends the walk with the files gathered so far.
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) files[it->path().string()] = ReadFile(it->path());
    return files;
}

// One command line and the answer it must get. Accepted input is listed too, with exit code 0.
struct BadLine {
    std::string arguments;
    int exitCode;
    std::string message;  // a part of the output; empty: nothing said
};

// Runs each row of the table as its own process, in one shared scratch folder, since the prepared
// files are only read.
TEST(CommandLine, EveryMistakeGetsAPlainAnswerAndExitCodeTwo) {
    Game game;
    // The empty file is there just to bring its parent folder into being; the folder is what gets
    // passed as a script.
    const std::string folder = game.dir.Write("scripts/keep", "").parent_path().string();
    const std::string outOfOrder = game.dir.Write("late.txt", "10 down 540 960\n4 up\n").string();
    // Starts with the UTF-8 byte order mark, which must be skipped for the row to exit with 0. The
    // literal is split in two because a hex escape takes in each hex digit after it: joined up,
    // the 2 of "2 down" would become part of the last escape.
    const std::string marked = game.dir.Write("marked.txt", "\xEF\xBB\xBF" "2 down 540 960\n3 up\n").string();
    // The command is 14 characters and the padding 70000, which makes the 70014 bytes named in the
    // expected message, above the limit of 65536.
    const std::string longLine = game.dir.Write("long.txt", "2 down 540 960" + std::string(70000, ' ') + "\n").string();
    const std::string huge = game.dir.Write("huge.txt", "2 up\n").string();
    // 128 << 20 is 134217728, the largest size allowed, so one byte more gives the 134217729 in
    // the expected message: the smallest file that must be refused.
    std::filesystem::resize_file(huge, (128u << 20) + 1);  // sparse: nothing is written
    // Nothing writes to this FIFO, so a plain open for reading would wait and the test would hang.
    // The game has to look at the kind of file before it opens it.
    const std::string fifo = (game.dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A message needs to be just a part of the output, so a row can check the piece that matters
    // and leave out paths that vary. Two rows may share their arguments to check two parts of one
    // answer, as the rows for the scene Nowhere do.
    const BadLine lines[] = {
        {"--headless --max-frames -4", 2, "diskrider: --max-frames: must be 0 or more, and -4 is not"},
        {"--headless --max-frames many", 2, "--max-frames: takes a whole number (0 or more), and \"many\" is not one"},
        {"--screenshot shot.png --frames 0", 2, "--frames: must be 1 or more, and 0 is not"},
        {"--headless --seed -1", 2, "--seed: takes a whole number from 0 to 18446744073709551615"},
        {"--headless --pref COINS=5", 2,
         "--pref COINS=5: \"COINS\" is not a stored value of the game; the keys are CURRENT_MONEY, PLAY_COUNT, "
         "LEVEL_COUNT, BALL_LEVEL, POWER_LEVEL, HP_LEVEL, SPEED_LEVEL, EARNING_LEVEL"},
        {"--headless --pref LEVEL_COUNT", 2, "--pref LEVEL_COUNT: expected KEY=VALUE"},
        {"--headless --pref LEVEL_COUNT=0", 2, "LEVEL_COUNT must be 1 or more, and 0 is not"},
        {"--headless --pref POWER_LEVEL=1000", 2, "POWER_LEVEL must be from 1 to 999, and 1000 is not"},
        {"--headless --pref EARNING_LEVEL=0", 2, "EARNING_LEVEL must be from 1 to 999, and 0 is not"},
        {"--headless --pref CURRENT_MONEY=-1", 2, "CURRENT_MONEY must be 0 or more, and -1 is not"},
        {"--headless --pref HP_LEVEL=two", 2, "HP_LEVEL takes a whole number, and \"two\" is not one"},
        {"--headless --pref PLAY_COUNT=3000000000", 2, "PLAY_COUNT must be 1 or more, and 3000000000 is too large"},
        {"--headless --pref IS_FIRST_PLAY=yes", 2, "IS_FIRST_PLAY takes True or False, not \"yes\""},
        {"--headless --script " + folder, 2, "--script " + folder + " is a folder; give the script file"},
        {"--screenshot shot.png --script " + folder, 2, "is a folder"},
        {"--headless --script " + outOfOrder, 2,
         "script line 2: frame 4 comes after frame 10 of line 1; the lines go in frame order"},
        {"--headless --screenshot shot.png", 2, "--headless and --screenshot cannot go together"},
        {"--headless --assets /no/such/assets", 2, "--assets /no/such/assets does not exist"},
        {"--headless --scene Nowhere", 2, "--scene Nowhere: there is no such scene in"},
        {"--headless --scene Nowhere", 2, "the scenes are MainScene"},
        {"--headless --bogus", 2, "The following argument was not expected: --bogus"},
        // Numbers are checked against what their type and the game hold before anything uses them.
        {"--headless --clock-start 9999-12-31T23:59:59Z", 2,
         "--clock-start: must be in the years 1678 to 2261, which the clock holds, and 9999-12-31T23:59:59Z is not"},
        {"--headless --clock-start 0000-01-01T00:00:00Z", 2, "must be in the years 1678 to 2261"},
        {"--headless --clock-start 1677-09-21T00:12:43Z", 2, "must be in the years 1678 to 2261"},
        {"--headless --clock-start 2262-01-01T00:00:00Z", 2, "must be in the years 1678 to 2261"},
        {"--headless --bot --bot-skill nan", 2, "--bot-skill: must be a number from 0 to 1, and nan is not"},
        {"--headless --bot --bot-skill -nan", 2, "--bot-skill: must be a number from 0 to 1, and -nan is not"},
        {"--headless --bot --bot-skill inf", 2, "--bot-skill: must be a number from 0 to 1, and inf is not"},
        {"--headless --bot --bot-skill -infinity", 2, "must be a number from 0 to 1, and -infinity is not"},
        {"--headless --bot --bot-skill 1e999", 2, "--bot-skill: must be a number from 0 to 1, and 1e999 is not"},
        {"--headless --bot --bot-skill 1.5", 2, "--bot-skill: must be a number from 0 to 1, and 1.5 is not"},
        {"--headless --bot --bot-skill half", 2, "--bot-skill: takes a number from 0 to 1, and \"half\" is not one"},
        {"--screenshot shot.png --frames 99999999999999999999", 2,
         "--frames: must be 1 or more, and 99999999999999999999 is too large (the largest is 2147483647)"},
        {"--headless --max-frames 2147483648", 2, "is too large (the largest is 2147483647)"},
        {"--headless --max-frames -99999999999999999999", 2, "--max-frames: must be 0 or more, and -99999999999999999999 is not"},
        {"--headless --seed 99999999999999999999999", 2,
         "--seed: takes a whole number from 0 to 18446744073709551615, and 99999999999999999999999 is too large"},
        {"--headless --pref POWER_LEVEL=99999999999999999999", 2,
         "POWER_LEVEL must be from 1 to 999, and 99999999999999999999 is too large (the largest is 999)"},
        {"--headless --pref CURRENT_MONEY=99999999999999999999", 2, "is too large (the largest is"},
        {"--headless --size 99999999999x100", 2, "'99999999999x100' is too large: each side is at most 8192"},
        {"--headless --size 100x9000", 2, "'100x9000' is too large: each side is at most 8192"},
        // Scripts: only a plain file of a sane size, read whatever editor wrote it.
        {"--headless --script /dev/zero", 2,
         "--script /dev/zero is not a regular file (a device or a FIFO); give a script file"},
        {"--headless --script " + fifo, 2, "--script " + fifo + " is not a regular file"},
        {"--headless --script " + huge, 2,
         "the script " + huge + " holds 134217729 bytes, more than the 134217728 a script may hold"},
        {"--headless --script " + longLine, 2,
         "script line 1 is 70014 bytes long, more than the 65536 a line may be"},
        {"--headless --max-frames 5 --script " + marked, 0, ""},
        {"--headless --max-frames 1 --clock-start 2261-12-31T23:59:59Z --bot-skill 0.25", 0, ""},
        // Sound lines: counters have no upper bound, languages any letter case.
        {"--headless --max-frames 1 --pref LEVEL_COUNT=100000 --pref PLAY_COUNT=2147483647", 0, ""},
        {"--headless --max-frames 1 --language jApAnEsE --pref IS_FIRST_PLAY=false", 0, ""},
        // A language outside the seven still plays, as that system language would.
        {"--headless --max-frames 1 --language Klingon", 0,
         "--language: \"Klingon\" is not one of the game's languages (Japanese, English, Korean, ChineseSimplified, "
         "ChineseTraditional, Spanish, Portuguese)"},
    };
    for (const BadLine& line : lines) {
        // Names the row in a failure report. The checks below are EXPECTs, so one failing row does
        // not keep the later ones from running.
        SCOPED_TRACE(line.arguments);
        const Game::Result result = game.Run(line.arguments);
        EXPECT_EQ(result.exitCode, line.exitCode) << result.output;
        // An empty message needs its own branch: searching for an empty string succeeds in
        // whatever text is given, so the search below would pass even if the game had printed
        // something.
        if (line.message.empty())
            EXPECT_EQ(result.output, "");
        else
            EXPECT_NE(result.output.find(line.message), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("1797693"), std::string::npos) << "ranges read as sentences";
    }
}

// The temporary Game and its folder are gone once this first statement ends; the Result holds its
// own copy of the output, so it can still be searched.
TEST(CommandLine, HelpShowsTheDefaultsTheScenesAndWhereProgressGoes) {
    const Game::Result help = Game().Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* part : {"--max-frames INT=600", "--frames INT=30", "--scene TEXT=MainScene", "one of MainScene",
                             "keep progress in memory", "LEVEL_COUNT=3"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part << "\n" << help.output;
}

// The exit code shows that the odd spelling is accepted; the state file shows that it took effect,
// with koREAN ending up as the language code "ko".
TEST(CommandLine, LanguagesInAnyLetterCasePlayInThatLanguage) {
    Game game;
    const auto state = game.dir.path() / "state.json";
    ASSERT_EQ(game.Run("--headless --max-frames 2 --language koREAN --state " + state.string()).exitCode, 0);
    EXPECT_EQ(Json::parse(ReadFile(state))["language"], "ko");
}

// Runs for tests, bots and pictures are no play: without a data folder of their own they keep
// progress in memory and leave the player's save as it was.
TEST(PlayersSave, TenHeadlessRunsWithoutADataFolderLeaveItUnchanged) {
    Game game;
    const std::string tap = game.dir.Write("tap.txt", "10 down 540 960\n14 up\n").string();
    // No run may even create the user data folder.
    ASSERT_EQ(game.Run("--headless --script " + tap + " --max-frames 400").exitCode, 0);
    // The constructor made the share folder above this one, so if this exists, the run just made
    // created it.
    EXPECT_FALSE(std::filesystem::exists(game.home / "share" / "Kelvra"));

    // The player's own save, as the window keeps it.
    const std::string save = "\"" + game.saveFolder.string() + "\"";
    // Stores level 2, while the ten runs below are given level 3, so progress written over this
    // save would differ from what is stored.
    ASSERT_EQ(game.Run("--headless --max-frames 2 --data-dir " + save + " --pref LEVEL_COUNT=2").exitCode, 0);
    const auto before = Snapshot(game.home);
    // Without this, a save that was never written would make both snapshots empty, and the final
    // comparison would pass without checking a thing.
    ASSERT_FALSE(before.empty());
    const auto state = game.dir.path() / "state.json";
    // Each run rewrites the same state file, and it is read before the next one starts.
    for (int run = 0; run < 10; ++run) {
        const auto result = game.Run("--headless --script " + tap + " --max-frames 400 --pref LEVEL_COUNT=3 --state " +
                                     state.string());
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(Json::parse(ReadFile(state))["level_count"], 3) << "the run played on its own progress";
    }
    EXPECT_EQ(Snapshot(game.home), before);
}

// A data folder that cannot be written still plays the stored progress, keeps changes in memory and
// says so once; the stored file stays as it was.
TEST(PlayersSave, AReadOnlyDataFolderKeepsTheProgressAndSaysSoOnce) {
    Game game;
    const auto data = game.dir.path() / "data";
    // This run can still write: it creates the folder and stores the 7 that the read-only run has
    // to find.
    ASSERT_EQ(game.Run("--headless --max-frames 2 --data-dir " + data.string() + " --pref PLAY_COUNT=7").exitCode, 0);
    const auto out = game.dir.path() / "out";
    std::filesystem::create_directories(out);
    // The run below may be made by another user, who must be able to create the state file in
    // here.
    std::filesystem::permissions(out, std::filesystem::perms::all);
    const std::string tap = game.dir.Write("out/tap.txt", "10 down 540 960\n14 up\n").string();
    // Root writes anywhere: the run is made by an unprivileged user then, who owns the folder.
    std::string prefix;
    // Ownership has to change along with the user. The permissions set below are for the owner
    // alone, so a run by a user who does not own the folder could not even read the stored
    // progress.
    if (::geteuid() == 0) {
        ASSERT_EQ(std::system(("chown -R 65534:65534 " + data.string()).c_str()), 0);
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    for (const auto& entry : std::filesystem::directory_iterator(data))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read);
    // Read lets the folder be listed and execute lets its files be opened. With write missing, no
    // file in it can be created, renamed or removed.
    std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto before = Snapshot(data);

    const auto state = out / "state.json";
    const auto result = game.Run("--headless --data-dir " + data.string() + " --script " + tap +
                                     " --max-frames 600 --state " + state.string(),
                                 prefix);
    // Comes before the first ASSERT on the result, which would leave the test early with the
    // folder still locked against clearing up.
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Json::parse(ReadFile(state))["play_count"], 8) << "the stored 7, then one run";
    std::istringstream lines(result.output);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) said.push_back(line);
    // The output joins stdout and stderr, so one line in total means that the warning came once
    // and nothing else was printed.
    ASSERT_EQ(said.size(), 1u) << result.output;
    EXPECT_NE(said[0].find("progress will not be saved"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("cannot be written"), std::string::npos) << said[0];
    // Snapshots hold paths and contents, so the permissions restored above do not count as a
    // difference.
    EXPECT_EQ(Snapshot(data), before);
}

// Broken content the game is started on: one line that finds the fault, and the game goes on.
struct BrokenStage {
    const char* what;
    // Gets the scratch folder, whose assets subfolder holds a full copy of the game's content by
    // then. As a plain function pointer it takes only lambdas that capture nothing.
    void (*breakIt)(const TempDir& assets);
    std::vector<std::string> extra;
    std::string message;
    const char* endsIn;  // the stage played, or "lost" when the run ends at once without one
};

TEST(BrokenContent, AStageThatCannotLoadIsNamedAndTheGameGoesOn) {
    const BrokenStage cases[] = {
        {"a stage missing",
         [](const TempDir& d) { std::filesystem::remove(d.path() / "assets/Stage/Stage_3.json"); },
         {"--pref", "LEVEL_COUNT=3"},
         "stage 'Stage/Stage_3' cannot be loaded; 'Stage/Stage_1' is played instead",
         "Stage/Stage_1"},
        {"bad JSON in the fallback stage",
         [](const TempDir& d) { d.Write("assets/Stage/Stage_1.json", "{\n  \"name\": \"Stage\",\n  \"tag\" 3\n}\n"); },
         {},
         "Stage/Stage_1: not valid JSON at line 3, column 9 of ",
         "lost"},
        {"no stage at all",
         [](const TempDir& d) { std::filesystem::remove_all(d.path() / "assets/Stage"); },
         {},
         "stage 'Stage/Stage_1' cannot be loaded; with no stage to run on, the run ends at once, as lost",
         "lost"},
        // Past a limit, the stage that places the template fails as a whole, and so does the fallback.
        {"a coin that places itself twice",
         [](const TempDir& d) {
             // Each coin places two more, so unlimited expansion would double at every level: 2,
             // 4, 8 and so on.
             d.Write("assets/Prefabs/Coin.json",
                     R"({"name": "Coin", "children": [{"template": "Prefabs/Coin"}, {"template": "Prefabs/Coin"}]})");
         },
         {"--pref", "LEVEL_COUNT=2"},
         "Stage/Stage_2: 'Prefabs/Coin' places itself (Stage/Stage_2 > Prefabs/Coin > Prefabs/Coin)",
         "lost"},
        {"a coin whose children nest 11,400 deep",
         [](const TempDir& d) {
             // Each round opens an object and an array, so the text nests 22,800 deep against a
             // limit of 512. The closing loop matches the opening one, which leaves valid JSON
             // whose depth is its one fault.
             std::string text;
             for (int i = 0; i < 11400; ++i) text += R"({"name": "Coin", "children": [)";
             for (int i = 0; i < 11400; ++i) text += "]}";
             d.Write("assets/Prefabs/Coin.json", text);
         },
         {},
         "Stage/Stage_1: 'Prefabs/Coin' nests arrays and objects more than 512 deep (the limit)",
         "lost"},
    };
    for (const BrokenStage& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Game for each case gives it a fresh copy of the assets, so damage done by one case
        // cannot reach the next.
        Game game;
        std::filesystem::copy(DISKRIDER_ASSET_DIR, game.dir.path() / "assets", std::filesystem::copy_options::recursive);
        c.breakIt(game.dir);
        const auto events = game.dir.path() / "events.jsonl";
        // The main scene switches log lines off when it starts; --verbose keeps the one this test reads.
        std::string arguments = "--headless --verbose --max-frames 200 --assets " +
                                (game.dir.path() / "assets").string() + " --events " + events.string();
        for (const auto& word : c.extra) arguments += " " + word;
        const auto result = game.Run(arguments);
        // Broken content is not a mistake on the command line: the game reports it and still exits
        // with 0.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        std::vector<Json> log;
        std::istringstream lines(ReadFile(events));
        // The events file holds one JSON value per line, so each line is parsed by itself.
        for (std::string line; std::getline(lines, line);) log.push_back(Json::parse(line));
        // Tells whether some logged event has all the expected fields with the same values.
        // Further fields are ignored, so {"event", "won"} matches an event that also carries a
        // frame; a missing field reads as null and does not match.
        auto logged = [&](const Json& expected) {
            for (const Json& line : log) {
                bool match = true;
                for (auto it = expected.begin(); it != expected.end(); ++it) match = match && line.value(it.key(), Json()) == *it;
                if (match) return true;
            }
            return false;
        };
        // "lost" is a marker and not a stage path: such a run must end as not won and still show
        // the result dialog.
        if (std::string(c.endsIn) == "lost") {
            EXPECT_TRUE(logged({{"event", "run_ended"}, {"won", false}}));
            EXPECT_TRUE(logged({{"event", "dialog_shown"}, {"id", "ResultDialog"}}));
        } else {
            EXPECT_TRUE(logged({{"event", "stage"}, {"path", c.endsIn}}));
        }
    }
}

}  // namespace
