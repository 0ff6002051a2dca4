/*
 * Starts the real executable through the shell with scripted clicks, then checks what it wrote:
 * the event log, one JSON value a line, and the final state. An Install owns one temporary folder
 * whose data subfolder outlives each Run, so a preference stored by one run is there for the next.
 * The members events and state are filled anew by each Run and must be read before the next one.
 * Each test makes its own Install, so no progress passes between tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace {

using platform::Json;

// Headless runs of the real executable that share one data folder, as restarts of the game do.
class Install {
public:
    Install() {
        std::random_device random;
        // The random suffix keeps test processes that run side by side out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("diskrider_e2e_buttons_" + std::to_string(random()));
        std::filesystem::create_directories(dir_ / "data");
    }
    ~Install() {
        // With an error code remove_all reports a failed removal instead of throwing, which would
        // end the process from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Plays the script; returns the exit code and leaves the log and state in `events` and `state`.
    int Run(const std::string& script, const std::string& extra = "") {
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the executable opens it.
        std::ofstream(dir_ / "script.txt") << script;
        const std::string command = std::string(DISKRIDER_EXE) + " --headless --assets " + DISKRIDER_ASSET_DIR +
                                    " --data-dir " + (dir_ / "data").string() + " --script " +
                                    (dir_ / "script.txt").string() + " --events " + (dir_ / "events.jsonl").string() +
                                    " --state " + (dir_ / "state.json").string() + " " + extra + " > " +
                                    (dir_ / "out.txt").string() + " 2>&1";
        const int code = std::system(command.c_str());
        events.clear();
        std::ifstream log(dir_ / "events.jsonl");
        for (std::string line; std::getline(log, line);)
            if (!line.empty()) events.push_back(Json::parse(line, nullptr, false));
        std::ifstream stateFile(dir_ / "state.json");
        state = Json::parse(stateFile, nullptr, false);
        return code;
    }

    std::vector<Json> Lines(const std::string& event) const {
        std::vector<Json> found;
        for (const Json& line : events)
            if (line.value("event", "") == event) found.push_back(line);
        return found;
    }
    std::string Pref(const std::string& key) const { return state["prefs"].value(key, "<none>"); }

    std::vector<Json> events;
    Json state;

private:
    std::filesystem::path dir_;
};

// The script names the whole path from the root object down; the state splits it into the root's
// name and the rest.
constexpr const char* kPower = "TopDialog(Clone)/Canvas/power/button_upgrade_power";

TEST(ButtonScript, AClickBuysPowerAndAHeldPressDoesNothing) {
    Install install;
    // The click at frame 10 buys. The press from frame 30 to 90 holds the same button for 60
    // frames and is dropped for its duration, so each count of one below belongs to the click.
    ASSERT_EQ(install.Run(std::string("10 click ") + kPower + "\n30 press " + kPower + "\n90 up\n100 quit\n",
                          "--pref CURRENT_MONEY=30"),
              0);
    EXPECT_EQ(install.Pref("POWER_LEVEL"), "2");
    EXPECT_EQ(install.Pref("CURRENT_MONEY"), "0");
    ASSERT_EQ(install.Lines("upgrade").size(), 1u);
    EXPECT_EQ(install.Lines("upgrade")[0]["cost"], 30);
    ASSERT_EQ(install.Lines("vibrate").size(), 1u);
    EXPECT_EQ(install.Lines("vibrate")[0]["ms"], 25);
    EXPECT_EQ(install.Lines("button_acted").size(), 1u) << "the press held 60 frames acts not";
    ASSERT_EQ(install.Lines("click_dropped").size(), 1u);
    EXPECT_EQ(install.Lines("click_dropped")[0]["reason"], "duration");
    EXPECT_TRUE(install.Lines("run_started").empty());
    EXPECT_EQ(install.state["flags"]["IS_PLAYING"], false);
    const Json& top = install.state["interface"]["TopDialog(Clone)"];
    const std::string button = "Canvas/power/button_upgrade_power";
    // The 30 held at the start pay the first price exactly. With 0 left the next price, 80, is out
    // of reach, which the faded text and the changed images show.
    EXPECT_EQ(top[button + "/text_cost"]["text"], "$80");
    EXPECT_NEAR(top[button + "/text_cost"]["alpha"].get<double>(), 0.6, 1e-6);
    EXPECT_EQ(top[button]["sprite"], "Images/button_negative");
    EXPECT_EQ(top[button + "/icon"]["sprite"], "Images/upgrade_off");
}

TEST(ButtonScript, WithoutAMotorOnlyTheTogglesSampleIsRequested) {
    Install install;
    ASSERT_EQ(install.Run(std::string("10 click ") + kPower +
                              "\n30 click TopDialog(Clone)/Canvas/button_vibration"
                              "\n50 click TopDialog(Clone)/Canvas/button_vibration\n70 quit\n",
                          "--pref CURRENT_MONEY=30 --no-vibration-support"),
              0);
    EXPECT_EQ(install.Pref("POWER_LEVEL"), "2");
    ASSERT_EQ(install.Lines("vibrate").size(), 1u);
    // The second toggle click is scripted for frame 50, so frame 56 tells its sample from the
    // purchase at 10 and the switching off at 30.
    EXPECT_EQ(install.Lines("vibrate")[0]["frame"], 56) << "the sample of switching back on";
}

TEST(ButtonScript, TheVibrationToggleIsRememberedAcrossARestart) {
    Install install;
    ASSERT_EQ(install.Run("10 click TopDialog(Clone)/Canvas/button_vibration\n30 quit\n"), 0);
    EXPECT_EQ(install.Pref("KEY_ISVIBRATION"), "False");
    EXPECT_TRUE(install.Lines("vibrate").empty()) << "switching off gives no sample";
    EXPECT_TRUE(install.Lines("run_started").empty());

    // This run clicks nothing, so the images it ends with can come only from the preference stored
    // by the run before.
    ASSERT_EQ(install.Run("10 quit\n"), 0);
    const Json& top = install.state["interface"]["TopDialog(Clone)"];
    EXPECT_EQ(top["Canvas/button_vibration/icon"]["sprite"], "Images/vivelation_off");
    EXPECT_EQ(top["Canvas/button_vibration"]["sprite"], "Images/button_negative");

    ASSERT_EQ(install.Run("10 click TopDialog(Clone)/Canvas/button_vibration\n30 quit\n"), 0);
    EXPECT_EQ(install.Pref("KEY_ISVIBRATION"), "True");
    ASSERT_EQ(install.Lines("vibrate").size(), 1u) << "switching on gives one sample";
    EXPECT_EQ(install.Lines("vibrate")[0]["ms"], 25);
}

}  // namespace
