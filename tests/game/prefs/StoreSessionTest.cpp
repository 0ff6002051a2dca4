// The whole game on a data folder of its own: what the player is told when saves fail, that nothing is
// lost once they work again, and that the run's earnings survive leaving on the result dialog.
// The browser's store has no write-ahead log, links, modes or folder lock; these run natively.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EncryptedPrefs.h"
#include "Localize.h"
#include "Manager/MoneyManager.h"
#include "diskrider/GameApp.h"
#include "diskrider/ScriptPlayer.h"
#include "game/run/ProcessState.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "support/FaultVfs.h"
#include "support/TempDir.h"

namespace {

using platform::Json;

std::string WinningScript() {
    std::ifstream file(std::string(DISKRIDER_TEST_DATA_DIR) + "/scripts/stage_1_win.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One process of the game on `folder`: started, then played frame by frame with a script.
class Session {
public:
    explicit Session(const std::filesystem::path& folder, const std::string& language = "English",
                     std::vector<std::string> prefs = {}) {
        // A new process starts with no run's earnings in hand: outside_ set the game's values afresh.
        AppOptions options;
        options.headless = true;
        options.assets = DISKRIDER_ASSET_DIR;
        options.dataDir = folder;
        options.language = language;
        options.prefs = std::move(prefs);
        platform::EventLog::SetSink([this](const std::string& line) { events.push_back(Json::parse(line)); });
        app = std::make_unique<GameApp>(options);
        started = app->Start();
    }
    ~Session() {
        app.reset();
        platform::EventLog::SetSink(nullptr);
    }

    // The script's frames count from the session's first frame.
    void Load(const std::string& script) {
        player = std::make_unique<ScriptPlayer>(app->engine());
        ASSERT_EQ(player->LoadText(script), "");
    }
    void Play(int frames) {
        if (!player) Load("");
        for (int i = 0; i < frames; ++i) {
            ++frame;
            ASSERT_EQ(player->BeforeFrame(frame, {1, 1}), "");
            app->Frame(1.0f / 60.0f);
        }
    }
    Json State() const { return platform::StateDump::Collect(); }
    int Count(const std::string& event) const {
        int count = 0;
        for (const auto& line : events) count += line.value("event", "") == event;
        return count;
    }

    // First made, last gone: the process values before the session come back after it.
    runtest::ProcessState outside_;
    std::vector<Json> events;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<ScriptPlayer> player;
    int frame = 0;
    bool started = false;
};

// A session on a full disk tells the player, in their language, once when saving stops and once when
// it works again, and loses nothing: the next start finds the whole record.
TEST(StoreSession, AFullDiskIsToldInThePlayersLanguageAndLosesNothingOnceSpaceReturns) {
    struct Case {
        const char* language;
        const char* code;
        const char* failed;
        const char* again;
    };
    const Case cases[] = {
        {"English", "en", "Progress cannot be saved: the disk is full", "Progress is being saved again"},
        {"Japanese", "ja", "進行状況を保存できません：ディスクがいっぱいです", "進行状況を再び保存しています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TempDir dir;
        Json record;
        {
            FaultVfs vfs;
            Session session(dir.path(), c.language);
            ASSERT_TRUE(session.started);
            // The language is chosen once a process; each case plays as a process of its own would.
            Localize::Instance().SetLanguage(c.code);
            session.Load(WinningScript());
            session.Play(10);
            vfs.FailWrites(SQLITE_FULL, 0, "-wal");
            while (session.Count("store_failed") == 0 && session.frame < 1500) session.Play(1);
            EXPECT_EQ(session.State()["store"]["notice"], c.failed) << "told at once";
            session.Play(1500 - session.frame);
            Json store = session.State()["store"];
            ASSERT_EQ(session.Count("store_failed"), 1) << "said once for the whole spell";
            EXPECT_GT(store["pending"].get<int>(), 0);
            EXPECT_EQ(store["lastError"], "database or disk is full");
            EXPECT_EQ(store["readOnly"], false);
            EXPECT_EQ(session.State()["level_count"], 2) << "the game goes on with the values in memory";

            vfs.Heal();
            session.Play(61);
            store = session.State()["store"];
            EXPECT_EQ(session.Count("store_recovered"), 1) << "retried without a new save";
            EXPECT_EQ(store["notice"], c.again);
            EXPECT_EQ(store["pending"], 0);
            EXPECT_EQ(store["lastError"], nullptr);
            record = session.State()["player"];
            session.Play(700);
            EXPECT_EQ(session.State()["store"]["notice"], nullptr) << "the line goes after a while";
        }
        Session next(dir.path(), c.language);
        next.Play(2);
        Localize::Instance().SetLanguage("en");
        const Json player = next.State()["player"];
        EXPECT_EQ(player["LevelCount"], record["LevelCount"]);
        EXPECT_EQ(player["PlayCount"], record["PlayCount"]);
        EXPECT_EQ(player["Money"].get<std::int64_t>(), record["Money"].get<std::int64_t>() + 81)
            << "and the earnings left on the result dialog are paid";
    }
}

// Leaving on the result dialog: quitting keeps the plain earnings for the next start, which pays them
// once; going to the background and coming back leaves them on offer and removes the stored amount.
TEST(StoreSession, EarningsLeftOnTheResultDialogArePaidByTheNextStartOnce) {
    TempDir dir;
    {
        Session first(dir.path());
        first.Load(WinningScript());
        first.Play(1500);
        ASSERT_TRUE(first.started) << first.app->StartupError();
        ASSERT_EQ(first.State()["dialogs"], Json::array({"ResultDialog"})) << first.State().dump().substr(0, 3000);
        ASSERT_EQ(first.State()["block_destroy_money"], 81);
        EXPECT_EQ(first.State()["prefs"].value("UNPAID_EARNINGS", Json()), nullptr);
    }
    {
        Session second(dir.path());
        second.Play(2);
        EXPECT_EQ(second.State()["player"]["Money"], 81);
        EXPECT_EQ(second.State()["level_count"], 2);
        EXPECT_EQ(second.State()["prefs"].value("UNPAID_EARNINGS", Json()), nullptr) << "removed as it is paid";
        EXPECT_EQ(second.Count("unpaid_earnings_paid"), 1);
    }
    Session third(dir.path());
    third.Play(2);
    EXPECT_EQ(third.State()["player"]["Money"], 81) << "paid once";
    EXPECT_EQ(third.Count("unpaid_earnings_paid"), 0);
}

TEST(StoreSession, ComingBackToTheResultDialogKeepsTheEarningsOnOfferAndForgetsTheStoredAmount) {
    TempDir dir;
    Session session(dir.path());
    session.Load(WinningScript() +
                 "1500 pause\n1502 resume\n1504 pause\n1506 click ResultDialog(Clone)/Canvas/button_collect\n");
    session.Play(1500);
    EXPECT_EQ(session.State()["prefs"]["UNPAID_EARNINGS"], "81") << "stored in the background";
    session.Play(2);
    const Json state = session.State();
    EXPECT_EQ(state["prefs"].value("UNPAID_EARNINGS", Json()), nullptr);
    EXPECT_EQ(state["dialogs"], Json::array({"ResultDialog"}));
    EXPECT_EQ(state["block_destroy_money"], 81);
    for (const char* button : {"Canvas/button_collect", "Canvas/button_video"})
        EXPECT_EQ(state["interface"]["ResultDialog(Clone)"][button]["active"], true) << button;

    // Away again, and the collect pressed before the game hears it is back: the collect pays and removes
    // the stored amount.
    session.Play(2);
    EXPECT_EQ(session.State()["prefs"]["UNPAID_EARNINGS"], "81");
    session.Play(20);
    EXPECT_EQ(session.State()["player"]["Money"], 81);
    EXPECT_EQ(session.State()["prefs"].value("UNPAID_EARNINGS", Json()), nullptr);
}

// --pref says it changed the saved progress only once the change is on disk; a save the disk refused
// says the change holds for this session, and the change is written when saving works again.
TEST(StoreSession, PrefSaysItChangedTheSaveOnlyWhenTheCommitSucceeded) {
    struct Case {
        bool diskFull;
        const char* said;
    };
    for (const Case& c : {Case{false, "--pref changed the saved progress in "},
                          Case{true, "--pref changed this session only; the saved progress in "}}) {
        SCOPED_TRACE(c.diskFull ? "disk full" : "disk fine");
        TempDir dir;
        { Session first(dir.path()); }  // the store exists, as the player's does
        FaultVfs vfs;
        if (c.diskFull) vfs.FailWrites(SQLITE_FULL, 0, "-wal");
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        std::vector<std::string> said;
        {
            Session session(dir.path(), "English", {"LEVEL_COUNT=3"});
            said = platform::Log::Captured();
            EXPECT_EQ(session.State()["level_count"], 3) << "the session plays the change either way";
            vfs.Heal();
            session.Play(61);
        }
        platform::Log::CaptureForTests(false);
        int changed = 0, sessionOnly = 0;
        for (const auto& line : said) {
            changed += line.find("--pref changed the saved progress") != std::string::npos;
            sessionOnly += line.find("--pref changed this session only") != std::string::npos;
        }
        EXPECT_EQ(changed, c.diskFull ? 0 : 1);
        EXPECT_EQ(sessionOnly, c.diskFull ? 1 : 0);
        Session next(dir.path());
        EXPECT_EQ(next.State()["level_count"], 3) << "written once the disk had room";
    }
}

}  // namespace

#endif  // __EMSCRIPTEN__
