#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/device/PreferenceStore.h"
#include "support/TempDir.h"

using platform::PreferenceStore;

namespace {

class PreferenceStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
    }
    void TearDown() override { platform::Log::CaptureForTests(false); }
    std::unique_ptr<PreferenceStore> Open() { return PreferenceStore::OpenFile(file); }

    TempDir dir;
    std::filesystem::path file = dir.path() / "prefs" / "preferences.db";
};

void FillOneOfEachKind(PreferenceStore& store) {
    store.SetString("name", "Disk Rider");
    store.SetString("empty", "");
    store.SetInt("count", -42);
    store.SetFloat("ratio", 0.1f);
}

void ExpectOneOfEachKind(const PreferenceStore& store) {
    EXPECT_EQ(store.GetString("name", "x"), "Disk Rider");
    EXPECT_EQ(store.GetString("empty", "x"), "");
    EXPECT_EQ(store.GetInt("count", 7), -42);
    EXPECT_EQ(store.GetFloat("ratio", 7), 0.1f);
    // An entry of another kind reads as the default.
    EXPECT_EQ(store.GetInt("name", 7), 7);
    EXPECT_EQ(store.GetString("count", "x"), "x");
    EXPECT_EQ(store.GetFloat("count", 7), 7);
    EXPECT_EQ(store.GetInt("missing", 7), 7);
}

TEST(PreferenceStoreMemory, KeepsEntriesByKindWithDefaults) {
    auto store = PreferenceStore::InMemory();
    FillOneOfEachKind(*store);
    EXPECT_TRUE(store->Save());
    ExpectOneOfEachKind(*store);
    store->DeleteKey("count");
    EXPECT_FALSE(store->HasKey("count"));
    EXPECT_EQ(store->EntryCount(), 3u);
}

TEST(PreferenceStoreMemory, AnEntrysRevisionMovesOnlyWhenThatEntryChanges) {
    auto store = PreferenceStore::InMemory();
    auto other = PreferenceStore::InMemory();
    EXPECT_NE(store->RevisionOf("level"), other->RevisionOf("level")) << "stores never share revisions";
    struct Step {
        const char* what;
        void (*change)(PreferenceStore&);
        bool moves;
    };
    const Step steps[] = {
        {"set", [](PreferenceStore& s) { s.SetInt("level", 2); }, true},
        {"set again", [](PreferenceStore& s) { s.SetString("level", "3"); }, true},
        {"another key", [](PreferenceStore& s) { s.SetInt("money", 5); }, false},
        {"save", [](PreferenceStore& s) { s.Save(); }, false},
        {"read", [](PreferenceStore& s) { (void)s.GetInt("level"); }, false},
        {"delete", [](PreferenceStore& s) { s.DeleteKey("level"); }, true},
        {"delete what is gone", [](PreferenceStore& s) { s.DeleteKey("level"); }, false},
        {"set once more", [](PreferenceStore& s) { s.SetInt("level", 1); }, true},
        {"the same value", [](PreferenceStore& s) { s.SetInt("level", 1); }, false},
        {"the same text of another kind", [](PreferenceStore& s) { s.SetString("level", "1"); }, true},
        {"delete all", [](PreferenceStore& s) { s.DeleteAll(); }, true},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = store->RevisionOf("level");
        step.change(*store);
        EXPECT_EQ(store->RevisionOf("level") != before, step.moves) << step.what;
    }
}

TEST_F(PreferenceStoreFile, SavedEntriesOfEveryKindSurviveReopening) {
    {
        auto store = Open();
        FillOneOfEachKind(*store);
        store->SetString("replaced", "first");
        ASSERT_TRUE(store->Save());
        store->SetString("replaced", "second");
        store->SetInt("gone", 1);
        ASSERT_TRUE(store->Save());
        store->DeleteKey("gone");
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    ExpectOneOfEachKind(*store);
    EXPECT_EQ(store->GetString("replaced"), "second");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->EntryCount(), 5u);
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST_F(PreferenceStoreFile, ChangesReachTheDiskOnlyOnSave) {
    {
        auto store = Open();
        store->SetInt("saved", 1);
        store->Save();
        store->SetInt("unsaved", 2);
        EXPECT_EQ(store->GetInt("unsaved"), 2);
    }
    auto store = Open();
    EXPECT_TRUE(store->HasKey("saved"));
    EXPECT_FALSE(store->HasKey("unsaved"));
}

// The browser front end copies the file to IndexedDB after each save that wrote something.
TEST_F(PreferenceStoreFile, CountsTheSavesThatWroteChanges) {
    auto store = Open();
    EXPECT_EQ(store->CommitCount(), 0u);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->CommitCount(), 0u) << "nothing was pending";
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());
    store->SetInt("a", 2);
    store->DeleteKey("a");
    store->SetInt("b", 3);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->CommitCount(), 2u);
    store->SetInt("b", 3);
    EXPECT_EQ(store->PendingCount(), 0u) << "the very same value again is nothing to write";
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->CommitCount(), 2u);
}

TEST_F(PreferenceStoreFile, FilesArePrivateToTheUser) {
    auto store = Open();
    store->SetInt("a", 1);
    store->Save();
#ifdef __EMSCRIPTEN__
    // The browser's store keeps a rollback journal, which is gone once the save has committed.
    for (const char* suffix : {""}) {
#else
    for (const char* suffix : {"", "-wal"}) {
#endif
        struct stat info {};
        ASSERT_EQ(::stat((file.string() + suffix).c_str(), &info), 0) << suffix;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
    }
}

TEST_F(PreferenceStoreFile, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(4096, 'Z');

    auto store = Open();
    EXPECT_EQ(store->EntryCount(), 0u);
    store->SetInt("after", 3);
    EXPECT_TRUE(store->Save());
    store.reset();

    int asideCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with("preferences.db.corrupt-")) {
            ++asideCount;
            std::ifstream in(entry.path(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(4096, 'Z'));
        }
    EXPECT_EQ(asideCount, 1);
    EXPECT_EQ(platform::Log::Captured().size(), 1u);
    EXPECT_EQ(Open()->GetInt("after"), 3);
}

TEST_F(PreferenceStoreFile, AFolderThatCannotHoldTheFileLeavesAWorkingStoreInMemory) {
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_directories(file);  // a folder where the database should be

    auto store = Open();
    store->SetString("k", "v");
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->GetString("k"), "v");
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(platform::Log::Captured().size(), 1u);
}

TEST_F(PreferenceStoreFile, ABatchSavesEverythingOnceWhenItEnds) {
    auto store = Open();
    {
        PreferenceStore::Batch frame(*store);
        store->SetInt("money", 10);
        EXPECT_TRUE(store->Save());
        {
            PreferenceStore::Batch inner(*store);
            store->SetInt("level", 2);
            store->Save();
        }
        EXPECT_FALSE(Open()->HasKey("level")) << "nothing reaches the disk before the outer batch ends";
        store->SetInt("money", 11);
        store->Save();
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("money"), 11);
    EXPECT_EQ(reopened->GetInt("level"), 2);
    {
        PreferenceStore::Batch idle(*store);
        store->SetInt("unsaved", 1);
    }
    EXPECT_FALSE(Open()->HasKey("unsaved")) << "a batch saves only when a save was asked for";
}

// The write-ahead log is copied into the database file by the store's own thread once it has grown,
// not when the store closes: the file read alone, without the log, catches up.
TEST_F(PreferenceStoreFile, TheLogIsCheckpointedWhileTheStoreIsOpen) {
    auto store = Open();
    for (int i = 1; i <= 300; ++i) {
        store->SetInt("counter", i);
        ASSERT_TRUE(store->Save());
    }
    const std::string uri = "file:" + file.string() + "?immutable=1";
    int inFile = 0;
    for (int attempt = 0; attempt < 200 && inFile == 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = 'counter'", -1, &select, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(select) == SQLITE_ROW)
                inFile = sqlite3_column_int(select, 0);
            sqlite3_finalize(select);
        }
        sqlite3_close_v2(db);
    }
    EXPECT_GT(inFile, 0) << "no checkpoint reached the database file";
}

}  // namespace
