// The files around the player's progress: links are never followed, modes of files the game did not
// make never change, another program's database or log is never written or replayed, and every copy
// kept before a repair has a name of its own.
// The browser's store has no write-ahead log, links, modes or folder lock; these run natively.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/Analytics.h"
#include "platform/device/DataFolder.h"
#include "platform/device/Device.h"
#include "platform/device/PreferenceStore.h"
#include "support/TempDir.h"

using platform::PreferenceStore;
namespace data_folder = platform::data_folder;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned ModeOf(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Every file below a folder with its bytes and mode, links as what they point to.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = std::to_string(ModeOf(entry.path())) + ":" + ReadBytes(entry.path());
    }
    return files;
}

void Sql(const fs::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_close(db);
}

class StoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        fs::create_directories(folder);
    }
    void TearDown() override { platform::Log::CaptureForTests(false); }
    std::string Said() const {
        std::string all;
        for (const auto& line : platform::Log::Captured()) all += line + "\n";
        return all;
    }

    TempDir dir;
    fs::path folder = dir.path() / "data";
    fs::path store = folder / "preferences.db";
    fs::path outside = dir.path() / "outside";  // a file that is not the game's
};

// The store or one of its side files is a link: refused with a sentence, progress in memory, and
// nothing at the far end of the link is made, written or changed in mode.
TEST_F(StoreFiles, LinksForTheStoreAndItsSideFilesAreNeverFollowed) {
    struct Case {
        const char* linked;  // which file is a link
        bool targetExists;
    };
    const Case cases[] = {
        {"preferences.db", true},     {"preferences.db", false},     {"preferences.db-wal", true},
        {"preferences.db-wal", false}, {"preferences.db-shm", true}, {"preferences.db-journal", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.linked) + (c.targetExists ? " to a file" : " dangling"));
        fs::remove_all(folder);
        fs::remove_all(outside);
        fs::create_directories(folder);
        platform::Log::ClearCaptured();
        if (c.targetExists) {
            std::ofstream(outside, std::ios::binary) << "someone else's";
            fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read);
        }
        fs::create_symlink(outside, folder / c.linked);
        const auto before = Snapshot(folder);

        auto prefs = PreferenceStore::OpenFile(store);
        prefs->SetInt("money", 5);
        EXPECT_TRUE(prefs->Save());
        EXPECT_TRUE(prefs->KeepsChangesInMemory());
        EXPECT_EQ(prefs->GetInt("money"), 5) << "the game goes on in memory";
        prefs.reset();

        EXPECT_NE(Said().find("symbolic link"), std::string::npos) << Said();
        EXPECT_EQ(fs::exists(outside), c.targetExists) << "nothing is made at the end of a dangling link";
        if (c.targetExists) {
            EXPECT_EQ(ReadBytes(outside), "someone else's");
            EXPECT_EQ(ModeOf(outside), 0644u);
        }
        EXPECT_EQ(Snapshot(folder), before);
    }
}

TEST_F(StoreFiles, TheLockAndTheAnalyticsLogAreNeverOpenedThroughALink) {
    std::ofstream(outside, std::ios::binary) << "x";
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::create_symlink(outside, folder / data_folder::kLockFileName);
    std::string why;
    EXPECT_EQ(data_folder::Lock::Take(folder, why), nullptr);
    EXPECT_NE(why.find(data_folder::kLockFileName), std::string::npos) << why;

    fs::create_symlink(outside, folder / "analytics.jsonl");
    {
        platform::JsonLinesAnalytics analytics(folder / "analytics.jsonl");
        analytics.Send("level_start", platform::Json::object());
    }
    EXPECT_EQ(ReadBytes(outside), "x");
    EXPECT_EQ(ModeOf(outside), 0604u);
}

// What the game makes is private to the player (folders 0700, files 0600); what it did not make keeps
// its mode.
TEST_F(StoreFiles, WhatTheGameMakesIsPrivateAndWhatItFindsKeepsItsMode) {
    const fs::path nested = dir.path() / "a" / "b";
    {
        data_folder::CreatePrivateFolders(nested);
        std::string why;
        auto lock = data_folder::Lock::Take(nested, why);
        ASSERT_NE(lock, nullptr) << why;
        auto prefs = PreferenceStore::OpenFile(nested / "preferences.db");
        prefs->SetInt("money", 1);
        ASSERT_TRUE(prefs->Save());
        platform::JsonLinesAnalytics analytics(nested / "analytics.jsonl");
        analytics.Send("level_start", platform::Json::object());
        for (const char* name : {"preferences.db", "preferences.db-wal", "preferences.db-shm", "diskrider.lock",
                                 "analytics.jsonl"})
            EXPECT_EQ(ModeOf(nested / name), 0600u) << name;
    }
    EXPECT_EQ(ModeOf(dir.path() / "a"), 0700u);
    EXPECT_EQ(ModeOf(nested), 0700u);

    {
        auto prefs = PreferenceStore::OpenFile(store);
        prefs->SetInt("money", 1);
        ASSERT_TRUE(prefs->Save());
    }
    fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto prefs = PreferenceStore::OpenFile(store);
    prefs->SetInt("money", 2);
    ASSERT_TRUE(prefs->Save());
    EXPECT_EQ(ModeOf(store), 0640u) << "the player's own choice of mode stays";
}

// A folder other users can write is refused, unless it is sticky and the player's; the game then plays
// in memory and uses nothing planted in it, neither a store nor settings.
TEST_F(StoreFiles, AFolderOtherUsersCanWriteIsNotUsed) {
    struct Case {
        fs::perms mode;
        bool refused;
    };
    const Case cases[] = {
        {fs::perms::owner_all, false},
        {fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec, false},
        {fs::perms::all, true},
        {fs::perms::all | fs::perms::sticky_bit, false},  // sticky and the player's own
    };
    for (const Case& c : cases) {
        fs::permissions(folder, c.mode);
        EXPECT_EQ(data_folder::WhyUnsafe(folder).empty(), !c.refused) << ModeOf(folder);
    }

    {
        auto planted = PreferenceStore::OpenFile(store);
        planted->SetString("planted", "yes");
        ASSERT_TRUE(planted->Save());
    }
    std::ofstream(folder / "settings.json") << R"({"productName": "Planted"})";
    fs::permissions(folder, fs::perms::all);
    const auto before = Snapshot(folder);
    platform::DeviceOptions options;
    options.dataDir = folder;
    options.assetRoot = DISKRIDER_ASSET_DIR;
    platform::InstallHeadlessDevice(options);
    EXPECT_FALSE(platform::Device::Prefs().HasKey("planted"));
    EXPECT_TRUE(platform::Device::Prefs().KeepsChangesInMemory());
    EXPECT_NE(platform::Device::Prefs().LastError().find("other users"), std::string::npos);
    EXPECT_EQ(platform::Device::Settings().productName, "Disk Rider");
    platform::Device::Prefs().SetInt("money", 3);
    platform::Device::Prefs().Save();
    platform::UninstallDevice();
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(Snapshot(folder), before);
}

// Another program's database in the store's place is refused by name, and not a byte of it changes
// (no table added, no journal mode switched); the game's own older store is taken as it is.
TEST_F(StoreFiles, AnotherProgramsDatabaseIsLeftAsItIs) {
    struct Case {
        const char* what;
        const char* sql;
        bool refused;
    };
    const Case cases[] = {
        {"other tables", "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1, 'x');",
         true},
        {"entries with other columns", "CREATE TABLE entries (key TEXT PRIMARY KEY, value, owner TEXT);", true},
        {"entries and another table", "CREATE TABLE entries (key TEXT PRIMARY KEY, value); CREATE TABLE more (a);",
         true},
        {"another application's id", "PRAGMA application_id = 1234; CREATE TABLE entries (key TEXT PRIMARY KEY, value);",
         true},
        {"another program in WAL mode", "PRAGMA journal_mode=WAL; CREATE TABLE log (line TEXT);", true},
        {"the game's older store", "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; "
                                   "INSERT INTO entries VALUES ('money', 7);",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        platform::Log::ClearCaptured();
        Sql(store, c.sql);
        const auto before = Snapshot(folder);
        auto prefs = PreferenceStore::OpenFile(store);
        prefs->SetInt("money", 9);
        EXPECT_TRUE(prefs->Save());
        prefs.reset();
        if (c.refused) {
            EXPECT_NE(Said().find("is not this game's store"), std::string::npos) << Said();
            EXPECT_NE(Said().find(store.string()), std::string::npos) << "the sentence names the file";
            EXPECT_EQ(Snapshot(folder), before);
        } else {
            EXPECT_EQ(Said(), "");
            EXPECT_EQ(PreferenceStore::OpenFile(store)->GetInt("money"), 9);
        }
    }
}

// Copies the store and its log while the store is open, as a power cut or a kill would leave them.
void CopyOpenStore(const fs::path& from, const fs::path& toFolder) {
    fs::create_directories(toFolder);
    for (const char* suffix : {"", "-wal"})
        fs::copy_file(from.string() + suffix, toFolder / ("preferences.db" + std::string(suffix)),
                      fs::copy_options::overwrite_existing);
}

// A log beside the store is replayed only when it is the store's own: another store's log, or another
// program's, is copied aside whole and not replayed.
TEST_F(StoreFiles, OnlyTheStoresOwnLogIsReplayed) {
    const fs::path elsewhere = dir.path() / "elsewhere" / "preferences.db";
    {
        auto prefs = PreferenceStore::OpenFile(store);
        prefs->SetInt("money", 1);
        ASSERT_TRUE(prefs->Save());
    }
    const std::string storeBytes = ReadBytes(store);

    struct Case {
        const char* what;
        std::function<void(const fs::path& log)> makeLog;
        bool replayed;
    };
    const Case cases[] = {
        {"the store's own log, left by a kill",
         [&](const fs::path& log) {
             auto prefs = PreferenceStore::OpenFile(store);
             prefs->SetInt("money", 2);
             ASSERT_TRUE(prefs->Save());
             CopyOpenStore(store, dir.path() / "killed");
             prefs.reset();
             fs::copy_file(dir.path() / "killed" / "preferences.db-wal", log, fs::copy_options::overwrite_existing);
             fs::copy_file(dir.path() / "killed" / "preferences.db", store, fs::copy_options::overwrite_existing);
         },
         true},
        {"another store's log",
         [&](const fs::path& log) {
             auto other = PreferenceStore::OpenFile(elsewhere);
             other->SetInt("money", 999);
             ASSERT_TRUE(other->Save());
             fs::copy_file(elsewhere.string() + "-wal", log, fs::copy_options::overwrite_existing);
         },
         false},
        {"another program's log",
         [&](const fs::path& log) {
             const fs::path program = dir.path() / "program.db";
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(program.c_str(), &db), SQLITE_OK);
             sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT "
                          "NULL) WITHOUT ROWID; INSERT INTO entries VALUES ('money', 555);",
                          nullptr, nullptr, nullptr);
             fs::copy_file(program.string() + "-wal", log, fs::copy_options::overwrite_existing);
             sqlite3_close(db);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(store, std::ios::binary) << storeBytes;
        const fs::path log = store.string() + "-wal";
        c.makeLog(log);
        if (!c.replayed) std::ofstream(store, std::ios::binary) << storeBytes;
        const std::string logBytes = ReadBytes(log);
        ASSERT_FALSE(logBytes.empty());
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".foreign-log-") != std::string::npos) fs::remove(entry.path());

        auto prefs = PreferenceStore::OpenFile(store);
        EXPECT_EQ(prefs->GetInt("money"), c.replayed ? 2 : 1);
        EXPECT_FALSE(prefs->KeepsChangesInMemory());
        prefs.reset();
        int copies = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".foreign-log-") == std::string::npos) continue;
            if (name.ends_with("-wal")) {
                ++copies;
                EXPECT_EQ(ReadBytes(entry.path()), logBytes) << "the log is kept whole";
            } else if (name.ends_with("-shm")) {
            } else {
                EXPECT_EQ(ReadBytes(entry.path()), storeBytes) << "the store is kept whole";
            }
        }
        EXPECT_EQ(copies, c.replayed ? 0 : 1);
    }

    // An empty store (a new game) never takes a log found beside it.
    std::ofstream(store, std::ios::binary).close();
    auto other = PreferenceStore::OpenFile(elsewhere);
    other->SetInt("money", 999);
    ASSERT_TRUE(other->Save());
    fs::copy_file(elsewhere.string() + "-wal", store.string() + "-wal", fs::copy_options::overwrite_existing);
    EXPECT_EQ(PreferenceStore::OpenFile(store)->EntryCount(), 0u);
}

// Damaged stores moved aside within one second each keep a copy of their own.
TEST_F(StoreFiles, TwoDamagedStoresInOneSecondKeepTwoCopies) {
    for (char fill : {'Y', 'Z'}) {
        std::ofstream(store, std::ios::binary) << std::string(4096, fill);
        auto prefs = PreferenceStore::OpenFile(store);
        EXPECT_EQ(prefs->EntryCount(), 0u);
    }
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            copies.push_back(ReadBytes(entry.path()));
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{std::string(4096, 'Y'), std::string(4096, 'Z')}));
}

// One game per folder: a second lock on it is refused with a sentence naming it, and the lock goes with
// its holder.
TEST_F(StoreFiles, OneLockOnAFolderAtATime) {
    std::string why;
    auto first = data_folder::Lock::Take(folder, why);
    ASSERT_NE(first, nullptr) << why;
    EXPECT_EQ(data_folder::Lock::Take(folder, why), nullptr);
    EXPECT_NE(why.find("another copy of the game is using the data folder " + folder.string()), std::string::npos)
        << why;
    first.reset();
    why.clear();
    EXPECT_NE(data_folder::Lock::Take(folder, why), nullptr) << why;
}

}  // namespace

#endif  // __EMSCRIPTEN__
