#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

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

// Checkpoints copy the write-ahead log into the database file and wait for the disk; they run on a
// thread of their own once the log holds this many pages, so no frame of the game waits for them.
constexpr int kCheckpointPages = 64;

bool IsWriteRefusal(int code) {
    code &= 0xff;
    return code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_CANTOPEN || code == SQLITE_AUTH;
}

// A file: URI for SQLite; the characters that would end the path are escaped.
std::string FileUri(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '%' || c == '?' || c == '#')
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    return uri + query;
}

// Why the file cannot be written, in words, for the one line that says progress will not be saved.
std::string WhyNotWritable(const std::filesystem::path& file, const std::string& fallback) {
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0)
        return fmt::format("the file cannot be written ({})", std::strerror(errno));
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (::access(folder.c_str(), W_OK) != 0)
        return fmt::format("the folder {} cannot be written ({})", folder.string(), std::strerror(errno));
    return fallback;
}

// A second connection on a thread of its own that checkpoints the write-ahead log when asked.
class Checkpointer {
public:
    // Nothing when the file cannot be opened a second time or no thread starts; the store then
    // checkpoints as it commits.
    static std::unique_ptr<Checkpointer> Start(const std::filesystem::path& file) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        sqlite3_busy_timeout(db, 2000);
        // A connection finds the write-ahead log on its first read; until then it has none to checkpoint.
        if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        try {
            return std::unique_ptr<Checkpointer>(new Checkpointer(db));
        } catch (const std::system_error&) {
            // No thread to be had (the browser build has none): the store checkpoints as it commits.
            sqlite3_close_v2(db);
            return nullptr;
        }
    }
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        sqlite3_close_v2(db_);
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    void Request() {
        {
            std::lock_guard lock(mutex_);
            requested_ = true;
        }
        wake_.notify_one();
    }

private:
    explicit Checkpointer(sqlite3* db) : db_(db), thread_([this] { Run(); }) {}

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return requested_ || stopping_; });
            if (stopping_) return;
            requested_ = false;
            lock.unlock();
            // Passive: it copies what no reader needs and never blocks the game's commits.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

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

    // Opens the file and reads every entry; false when the file is not a sound database or cannot be
    // read. A file that can be read but not written opens read-only (KeepsChangesInMemory).
    bool Open(std::string& reason) {
        std::error_code error;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
        CreatePrivateFile(file_);
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            if (std::filesystem::is_regular_file(file_, error)) return OpenReadOnly(reason);
            return Fail(reason);
        }
        sqlite3_busy_timeout(db_, 2000);
        if (sqlite3_db_readonly(db_, "main") == 1) return OpenReadOnly(reason);
        if (!Execute(db_, "PRAGMA journal_mode=WAL") || !Execute(db_, "PRAGMA synchronous=NORMAL") ||
            !CheckIntegrity(reason) || !Execute(db_, kSchema) || !ReadAll())
            return IsWriteRefusal(sqlite3_errcode(db_)) ? OpenReadOnly(reason) : Fail(reason);
        // A write needs the folder too (the log beside the file): find out now rather than on a save.
        if (!Execute(db_, "BEGIN IMMEDIATE"))
            return IsWriteRefusal(sqlite3_errcode(db_)) ? OpenReadOnly(reason) : Fail(reason);
        Execute(db_, "ROLLBACK");
        if (!Prepare(upsert_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)") ||
            !Prepare(remove_, "DELETE FROM entries WHERE key = ?1"))
            return Fail(reason);
        checkpointer_ = Checkpointer::Start(file_);
        if (checkpointer_)
            sqlite3_wal_hook(db_, &SqlitePreferenceStore::AfterCommit, this);
        else
            sqlite3_wal_autocheckpoint(db_, 1000);
        return true;
    }

    // Why the store keeps its changes in memory; empty while it writes to the file.
    const std::string& WhyInMemory() const { return whyInMemory_; }

    // Whether the last failed Open found a damaged file rather than one it could not reach.
    bool FoundCorrupt() const { return corrupt_; }

protected:
    bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>& changes) override {
        if (!db_) return true;  // the store fell back to memory
        if (!Execute(db_, "BEGIN IMMEDIATE")) return Refused("begin");
        for (const auto& [key, value] : changes) {
            if (!(value ? WriteEntry(key, *value) : DeleteEntry(key))) return Refused("write");
        }
        if (!Execute(db_, "COMMIT")) return Refused("commit");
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

    // A failed save: rolled back; a file or folder that has become read-only turns the store into one
    // that keeps its changes in memory (said once), anything else stays pending for the next save.
    bool Refused(const char* step) {
        const int code = sqlite3_errcode(db_);
        const std::string message = sqlite3_errmsg(db_);
        Execute(db_, "ROLLBACK");
        if (IsWriteRefusal(code)) {
            whyInMemory_ = WhyNotWritable(file_, message);
            inMemoryOnly_ = true;
            Log::Error("progress will not be saved from now on: {} {}; changes are kept in memory",
                       file_.string(), whyInMemory_);
            return true;
        }
        Log::Error("preference store: {} failed on {}: {}", step, file_.string(), message);
        return false;
    }

    // The file opened for reading only: every entry is read, and changes stay in memory. A folder that
    // cannot take the shared-memory file beside the database needs the file opened as immutable.
    bool OpenReadOnly(std::string& reason) {
        const std::string refusal = db_ ? sqlite3_errmsg(db_) : "read-only";
        Close();
        for (const char* query : {"", "?immutable=1"}) {
            const std::string uri = FileUri(file_, query);
            if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                CheckIntegrity(reason) && ReadAll(true)) {
                // Nothing is ever written through it, and it is not needed after reading.
                Close();
                whyInMemory_ = WhyNotWritable(file_, refusal);
                inMemoryOnly_ = true;
                return true;
            }
            if (corrupt_) return Fail(reason);
            entries_.clear();
            Close();
        }
        return Fail(reason);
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

    // Every entry into memory; a read-only file that never held the table reads as empty.
    bool ReadAll(bool readOnly = false) {
        Statement select;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM entries", -1, &select.handle, nullptr) !=
            SQLITE_OK)
            return readOnly && std::string_view(sqlite3_errmsg(db_)).starts_with("no such table");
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

    static int AfterCommit(void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) static_cast<SqlitePreferenceStore*>(self)->checkpointer_->Request();
        return SQLITE_OK;
    }

    void Close() {
        checkpointer_.reset();
        sqlite3_finalize(upsert_.handle);
        sqlite3_finalize(remove_.handle);
        upsert_.handle = remove_.handle = nullptr;
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    bool corrupt_ = false;
    std::string whyInMemory_;
    std::unique_ptr<Checkpointer> checkpointer_;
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
public:
    FallbackMemoryStore() { inMemoryOnly_ = true; }

protected:
    bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>&) override { return true; }
};

std::unique_ptr<PreferenceStore> InMemoryOnly(const std::filesystem::path& file, const std::string& reason) {
    Log::Error("progress will not be saved: the preference store {} cannot be opened ({}); playing with "
               "changes kept in memory",
               file.string(), WhyNotWritable(file, reason));
    return std::make_unique<FallbackMemoryStore>();
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::filesystem::path& file) {
    auto store = std::make_unique<SqlitePreferenceStore>(file);
    std::string reason;
    if (store->Open(reason)) {
        if (store->KeepsChangesInMemory())
            Log::Error("progress will not be saved: {} {}; playing with the stored progress and changes kept "
                       "in memory",
                       file.string(), store->WhyInMemory());
        return store;
    }
    // A healthy file that is locked or unreadable must not be moved aside: it may hold progress.
    if (!store->FoundCorrupt()) return InMemoryOnly(file, reason);

    MoveAside(file);
    store = std::make_unique<SqlitePreferenceStore>(file);
    std::string again;
    if (store->Open(again)) {
        Log::Error("preference store {} could not be opened ({}); moved aside and started afresh",
                   file.string(), reason);
        return store;
    }
    return InMemoryOnly(file, again);
}

}  // namespace platform
