// Saves the disk refuses: nothing of a failed save reaches the file, its changes stay pending and the
// next save writes them; the player's progress is never played as a new game over a file that holds it.
// The browser's store has no write-ahead log, links, modes or folder lock; these run natively.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Diagnostics.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/device/PreferenceStore.h"
#include "support/TempDir.h"
#include "support/FaultVfs.h"

using platform::PreferenceStore;

namespace {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        platform::EventLog::SetSink([this](const std::string& line) { events.push_back(platform::Json::parse(line)); });
    }
    void TearDown() override {
        platform::EventLog::SetSink(nullptr);
        platform::Log::CaptureForTests(false);
    }
    std::unique_ptr<PreferenceStore> Open() { return PreferenceStore::OpenFile(file); }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : events) names.push_back(event["event"]);
        return names;
    }
    bool Said(std::string_view words) const {
        for (const auto& line : platform::Log::Captured())
            if (line.find(words) != std::string::npos) return true;
        return false;
    }

    TempDir dir;
    std::filesystem::path file = dir.path() / "preferences.db";
    std::vector<platform::Json> events;
};

// One action of the player: a level and the money it cost, and a large entry so the commit spans pages.
void SaveUpgrade(PreferenceStore& store, int level) {
    PreferenceStore::Batch action(store);
    store.SetInt("level", level);
    store.SetInt("money", 1000 - level);
    store.SetString("history", std::string(6000, static_cast<char>('a' + level % 26)));
    store.Save();
}

void ExpectUpgrade(const PreferenceStore& store, int level, const std::string& when) {
    EXPECT_EQ(store.GetInt("level"), level) << when;
    EXPECT_EQ(store.GetInt("money"), 1000 - level) << when << ": the action's entries go together";
    EXPECT_EQ(store.GetString("history"), std::string(6000, static_cast<char>('a' + level % 26))) << when;
}

// Whichever write of the commit the disk refuses, the file holds the whole action before it and none
// of the failed one; the failed one stays pending and the next save writes it.
TEST_F(StoreFaults, ACommitRefusedPartWayLeavesAllOrNoneAndStaysPending) {
    for (int refusedWrite = 0; refusedWrite < 8; ++refusedWrite) {
        SCOPED_TRACE("refused write " + std::to_string(refusedWrite));
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        events.clear();
        FaultVfs vfs;
        auto store = Open();
        SaveUpgrade(*store, 1);
        vfs.FailWrites(SQLITE_FULL, refusedWrite, "-wal");
        SaveUpgrade(*store, 2);
        if (vfs.Refused() == 0) continue;  // the commit had fewer writes than that
        ASSERT_TRUE(store->Failing()) << "a refused write fails the save";
        EXPECT_EQ(store->Failing()->reason, "disk_full");
        EXPECT_EQ(store->PendingCount(), 3u);
        ExpectUpgrade(*store, 2, "in memory the game goes on");
        vfs.Heal();
        // What another reader finds on disk now: the last whole action.
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* select = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT value FROM entries WHERE key = 'level'", -1, &select, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(select, 0), 1) << "none of the refused action reached the file";
        sqlite3_finalize(select);
        sqlite3_close_v2(reader);

        EXPECT_TRUE(store->Save()) << "the disk has room again";
        EXPECT_EQ(store->PendingCount(), 0u);
        EXPECT_FALSE(store->Failing());
        store.reset();
        ExpectUpgrade(*Open(), 2, "after the retry");
        EXPECT_EQ(EventNames(), (std::vector<std::string>{"store_failed", "store_recovered"}));
        EXPECT_EQ(events[0]["reason"], "disk_full");
        EXPECT_EQ(events[1]["pending"], 3);
    }
}

// Every save of a failure spell fails quietly after the first; nothing is dropped meanwhile, in order:
// a key set and then deleted while failing is gone once saving works.
TEST_F(StoreFaults, ChangesMadeWhileSavesFailAreAllWrittenByTheFirstSaveThatWorks) {
    FaultVfs vfs;
    auto store = Open();
    store->SetInt("kept", 1);
    store->SetInt("dropped", 1);
    ASSERT_TRUE(store->Save());
    vfs.FailWrites(SQLITE_IOERR_WRITE);
    for (int i = 1; i <= 5; ++i) {
        store->SetInt("counter", i);
        EXPECT_FALSE(store->Save());
    }
    store->DeleteKey("dropped");
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->Failing()->reason, "io_error");
    EXPECT_EQ(store->LastError(), "disk I/O error");
    vfs.Heal();
    ASSERT_TRUE(store->Save());
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("counter"), 5);
    EXPECT_EQ(reopened->GetInt("kept"), 1);
    EXPECT_FALSE(reopened->HasKey("dropped"));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"store_failed", "store_recovered"})) << "one spell, said once";
}

// Another connection holds the write lock past the busy timeout: that save fails as "busy", and the
// next one, once the lock is free, writes every pending change.
TEST_F(StoreFaults, ACommitThatFindsTheStoreBusyIsWrittenByTheNextSave) {
    auto store = Open();
    store->SetInt("first", 1);
    ASSERT_TRUE(store->Save());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("second", 2);
    store->SetString("third", "3");
    EXPECT_FALSE(store->Save());
    ASSERT_TRUE(store->Failing());
    EXPECT_EQ(store->Failing()->reason, "busy");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    store->SetInt("fourth", 4);
    ASSERT_TRUE(store->Save());
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("second"), 2);
    EXPECT_EQ(reopened->GetString("third"), "3");
    EXPECT_EQ(reopened->GetInt("fourth"), 4);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"store_failed", "store_recovered"}));
    EXPECT_EQ(events[1]["pending"], 3);
}

// A store that holds progress but cannot be opened for writing (no room for the log's index, or the
// disk reports an error making it) plays that progress, never a new game over it, and writes nothing;
// its changes stay pending and reach the file once it can be opened.
TEST_F(StoreFaults, AStoreThatCannotBeOpenedForWritingPlaysItsProgressAndSavesOnceItCan) {
    struct Case {
        int code;
        const char* reason;
    };
    for (const Case& c : {Case{SQLITE_FULL, "disk_full"}, Case{SQLITE_IOERR_SHMSIZE, "io_error"}}) {
        SCOPED_TRACE(c.reason);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        {
            auto store = Open();
            store->SetInt("money", 957412);
            ASSERT_TRUE(store->Save());
        }
        const std::string before = ReadBytes(file);
        FaultVfs vfs;
        vfs.FailIndex(c.code);
        auto store = Open();
        EXPECT_EQ(store->GetInt("money"), 957412) << "never a new game over stored progress";
        ASSERT_TRUE(store->Failing()) << "the player is told from the start";
        EXPECT_EQ(store->Failing()->reason, c.reason);
        store->SetInt("money", 957413);
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(store->PendingCount(), 1u);
        EXPECT_EQ(ReadBytes(file), before) << "nothing was written over it";
        vfs.Heal();
        EXPECT_TRUE(store->Save()) << "the file opens now";
        store.reset();
        EXPECT_EQ(Open()->GetInt("money"), 957413);
    }
}

// The messages say what is true: a store that cannot be read says so, an empty one becomes a new
// game with a line that says it was empty.
TEST_F(StoreFaults, MessagesSayWhetherTheStoreCouldNotBeReadOrWasEmpty) {
    {
        auto store = Open();
        store->SetInt("money", 5);
        ASSERT_TRUE(store->Save());
    }
    {
        FaultVfs vfs;
        vfs.FailReads(SQLITE_IOERR_READ);
        auto store = Open();
        EXPECT_EQ(store->EntryCount(), 0u);
        EXPECT_TRUE(Said("cannot be read")) << platform::Log::Captured().back();
        EXPECT_FALSE(Said("cannot be written"));
    }
    EXPECT_EQ(Open()->GetInt("money"), 5) << "the file the game could not read is untouched";

    std::filesystem::remove(file);
    std::ofstream(file, std::ios::binary).close();
    platform::Log::ClearCaptured();
    auto store = Open();
    EXPECT_EQ(store->EntryCount(), 0u);
    store->SetInt("money", 6);
    EXPECT_TRUE(store->Save());
    ASSERT_EQ(platform::Log::Captured().size(), 1u);
    EXPECT_TRUE(Said("was empty (0 bytes)"));
}

}  // namespace

#endif  // __EMSCRIPTEN__
