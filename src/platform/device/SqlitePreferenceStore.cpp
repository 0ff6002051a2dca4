#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/device/PreferenceStore.h"

namespace platform {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
};

bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The database file and its journals are private to the user; SQLite gives its side files the
// database file's mode, so creating that file first with 0600 covers them all.
void CreatePrivateFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    ::close(fd);
}

std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

class SqlitePreferenceStore final : public PreferenceStore {
public:
    explicit SqlitePreferenceStore(std::filesystem::path file) { file_ = std::move(file); }
    ~SqlitePreferenceStore() override { Close(); }

    // Opens the file and reads every entry; false when the file is not a sound database.
    bool Open(std::string& reason) {
        std::error_code error;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
        CreatePrivateFile(file_);
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            return Fail(reason);
        sqlite3_busy_timeout(db_, 2000);
        if (!Execute(db_, "PRAGMA journal_mode=WAL") || !Execute(db_, "PRAGMA synchronous=NORMAL") ||
            !CheckIntegrity(reason) || !Execute(db_, kSchema) || !ReadAll())
            return Fail(reason);
        return Prepare(upsert_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)") &&
                       Prepare(remove_, "DELETE FROM entries WHERE key = ?1")
                   ? true
                   : Fail(reason);
    }

    // Whether the last failed Open found a damaged file rather than one it could not reach.
    bool FoundCorrupt() const { return corrupt_; }

protected:
    bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>& changes) override {
        if (!db_) return true;  // the store fell back to memory
        if (!Execute(db_, "BEGIN IMMEDIATE")) return Report("begin");
        for (const auto& [key, value] : changes) {
            if (!(value ? WriteEntry(key, *value) : DeleteEntry(key))) {
                Execute(db_, "ROLLBACK");
                return Report("write");
            }
        }
        if (!Execute(db_, "COMMIT")) {
            Execute(db_, "ROLLBACK");
            return Report("commit");
        }
        return true;
    }

private:
    bool Fail(std::string& reason) {
        if (db_) {
            int code = sqlite3_errcode(db_) & 0xff;
            corrupt_ = corrupt_ || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
            if (reason.empty()) reason = sqlite3_errmsg(db_);
        } else if (reason.empty()) {
            reason = "out of memory";
        }
        Close();
        return false;
    }

    bool Report(const char* step) {
        Log::Error("preference store: {} failed on {}: {}", step, file_.string(), sqlite3_errmsg(db_));
        return false;
    }

    bool CheckIntegrity(std::string& reason) {
        Statement check;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.handle, nullptr) != SQLITE_OK)
            return false;
        if (sqlite3_step(check.handle) != SQLITE_ROW) return false;
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.handle, 0));
        if (text && std::string_view(text) == "ok") return true;
        reason = text ? text : "integrity check failed";
        corrupt_ = true;
        return false;
    }

    bool ReadAll() {
        Statement select;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM entries", -1, &select.handle, nullptr) !=
            SQLITE_OK)
            return false;
        int step;
        while ((step = sqlite3_step(select.handle)) == SQLITE_ROW) {
            auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0));
            if (!key) continue;
            switch (sqlite3_column_type(select.handle, 1)) {
                case SQLITE_INTEGER:
                    entries_[key] = static_cast<std::int32_t>(sqlite3_column_int64(select.handle, 1));
                    break;
                case SQLITE_FLOAT:
                    entries_[key] = static_cast<float>(sqlite3_column_double(select.handle, 1));
                    break;
                default: {
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 1));
                    int size = sqlite3_column_bytes(select.handle, 1);
                    entries_[key] = std::string(text ? text : "", static_cast<std::size_t>(size));
                }
            }
        }
        return step == SQLITE_DONE;
    }

    bool Prepare(Statement& statement, const char* sql) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement.handle, nullptr) ==
               SQLITE_OK;
    }

    bool WriteEntry(const std::string& key, const Value& value) {
        sqlite3_stmt* s = upsert_.handle;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (auto* text = std::get_if<std::string>(&value))
            sqlite3_bind_text(s, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        else if (auto* number = std::get_if<std::int32_t>(&value))
            sqlite3_bind_int64(s, 2, *number);
        else
            sqlite3_bind_double(s, 2, std::get<float>(value));
        bool done = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_clear_bindings(s);
        sqlite3_reset(s);
        return done;
    }

    bool DeleteEntry(const std::string& key) {
        sqlite3_stmt* s = remove_.handle;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        bool done = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        return done;
    }

    void Close() {
        sqlite3_finalize(upsert_.handle);
        sqlite3_finalize(remove_.handle);
        upsert_.handle = remove_.handle = nullptr;
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    bool corrupt_ = false;
    Statement upsert_;
    Statement remove_;
};

// Moves a broken database and its side files out of the way, keeping them so nothing is thrown away.
void MoveAside(const std::filesystem::path& file) {
    std::string stamp = Timestamp();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path from = file.string() + suffix;
        std::error_code error;
        if (std::filesystem::exists(from, error))
            std::filesystem::rename(from, file.string() + ".corrupt-" + stamp + suffix, error);
    }
}

class FallbackMemoryStore final : public PreferenceStore {
protected:
    bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>&) override { return true; }
};

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::filesystem::path& file) {
    auto store = std::make_unique<SqlitePreferenceStore>(file);
    std::string reason;
    if (store->Open(reason)) return store;
    if (!store->FoundCorrupt()) {
        // A healthy file that is locked or unreadable must not be moved aside: it may hold progress.
        Log::Error("preference store {} cannot be opened ({}); keeping preferences in memory only",
                   file.string(), reason);
        return std::make_unique<FallbackMemoryStore>();
    }

    MoveAside(file);
    store = std::make_unique<SqlitePreferenceStore>(file);
    std::string again;
    if (store->Open(again)) {
        Log::Error("preference store {} could not be opened ({}); moved aside and started afresh",
                   file.string(), reason);
        return store;
    }
    Log::Error("preference store {} cannot be opened ({}); keeping preferences in memory only", file.string(),
               again);
    return std::make_unique<FallbackMemoryStore>();
}

}  // namespace platform
