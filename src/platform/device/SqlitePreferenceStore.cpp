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
#include <random>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/device/PreferenceStore.h"
#include "platform/device/StoreFiles.h"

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

// Checkpoints copy the write-ahead log into the database file and wait for the disk; they run on a
// thread of their own once the log holds this many pages, so no frame of the game waits for them.
constexpr int kCheckpointPages = 64;

bool IsCorruption(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

PreferenceStore::Failure FailureOf(sqlite3* db) {
    const int code = sqlite3_errcode(db) & 0xff;
    PreferenceStore::Failure failure;
    failure.message = sqlite3_errmsg(db);
    if (code == SQLITE_FULL)
        failure.reason = "disk_full";
    else if (code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_CANTOPEN || code == SQLITE_AUTH)
        failure.reason = "read_only";
    else if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        failure.reason = "busy";
    else
        failure.reason = "io_error";
    return failure;
}

// What in the database is not the game's store, in words; empty when it holds only the entries table
// with its two columns (or nothing). Nothing when the schema cannot be read (`code` says why).
std::optional<std::string> ForeignContents(sqlite3* db, int& code) {
    Statement list;
    code = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &list.handle, nullptr);
    if (code != SQLITE_OK) return std::nullopt;
    std::string others;
    bool entries = false;
    while ((code = sqlite3_step(list.handle)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(list.handle, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list.handle, 1));
        const std::string_view typeText = type ? type : "", nameText = name ? name : "";
        if (typeText == "table" && nameText == "entries") {
            entries = true;
            continue;
        }
        others += fmt::format("{}{} '{}'", others.empty() ? "" : ", ", typeText, nameText);
    }
    if (code != SQLITE_DONE) return std::nullopt;
    code = SQLITE_OK;
    if (!others.empty()) return others;
    if (!entries) return std::string();
    Statement columns;
    code = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('entries')", -1, &columns.handle, nullptr);
    if (code != SQLITE_OK) return std::nullopt;
    std::string names;
    while ((code = sqlite3_step(columns.handle)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.handle, 0));
        names += fmt::format("{}{}", names.empty() ? "" : ", ", name ? name : "");
    }
    if (code != SQLITE_DONE) return std::nullopt;
    code = SQLITE_OK;
    if (names == "key, value") return std::string();
    return "a table 'entries' with the columns " + names;
}

std::uint32_t NewStoreId() {
    std::random_device seed;
    std::uint32_t id = 0;
    while (id == 0) id = seed();
    return id;
}

bool IsNonEmptyFile(const std::filesystem::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool IsLink(const std::filesystem::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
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
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
            SQLITE_OK) {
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

class SqlitePreferenceStore final : public PreferenceStore {
public:
    explicit SqlitePreferenceStore(std::filesystem::path file) { file_ = std::move(file); }
    ~SqlitePreferenceStore() override { Close(); }

    enum class Opened {
        Writable,  // entries read, saves go to the file
        ReadOnly,  // entries read, changes kept in memory (WhyInMemory)
        Corrupt,   // the file is damaged: it is to be copied aside and a fresh store started
        Refused,   // a link or another program's database: left alone, nothing read
        Unusable,  // nothing could be opened or read
    };

    // Opens the file and reads every entry, checking on the way that the file and its log are the
    // game's own; `why` says what went wrong otherwise.
    Opened Open(std::string& why) { return OpenOnce(why, true); }

    // Why the store keeps its changes in memory; empty while it writes to the file.
    const std::string& WhyInMemory() const { return whyInMemory_; }

protected:
    bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>& changes,
                Failure& failure) override {
        if (!db_ && reopen_ && !Reopen(failure)) return false;
        if (!db_) return true;  // the store fell back to memory
        if (!Execute(db_, "BEGIN IMMEDIATE")) return Refused(failure);
        for (const auto& [key, value] : changes) {
            if (!(value ? WriteEntry(key, *value) : DeleteEntry(key))) return Refused(failure);
        }
        // Every transaction writes the header page with the store's identity, so each one in the log
        // can be told from another database's.
        if (!Execute(db_, stampSql_.c_str())) return Refused(failure);
        if (!Execute(db_, "COMMIT")) return Refused(failure);
        return true;
    }

private:
    Opened OpenOnce(std::string& why, bool firstTry) {
        data_folder::CreatePrivateFolders(file_.has_parent_path() ? file_.parent_path() : std::filesystem::path());
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const std::filesystem::path side = file_.string() + suffix;
            if (IsLink(side)) {
                why = fmt::format("{} is a symbolic link, and the game never follows one for its store; it is "
                                  "left as it is and progress is kept in memory",
                                  side.string());
                return Opened::Refused;
            }
        }
        struct stat info {};
        bool existed = ::lstat(file_.c_str(), &info) == 0;
        if (existed && !S_ISREG(info.st_mode)) {
            why = "it is not a regular file";
            return Opened::Unusable;
        }
        if (existed && info.st_size == 0) {
            Log::Warn("the preference store {} was empty (0 bytes); a new game starts in it", file_.string());
            existed = false;
        }
        if (!existed && ::lstat(file_.c_str(), &info) != 0) {
            const int fd = data_folder::OpenPrivateFile(file_, O_RDWR);
            if (fd < 0) {
                why = WhyNotWritable(file_, std::strerror(errno));
                return Opened::Unusable;
            }
            ::close(fd);
        }

        std::optional<store_files::Identity> identity;
        if (!existed && IsNonEmptyFile(file_.string() + "-wal") && !DiscardForeignLog(why)) {
            // A log beside a new or empty store was never this store's.
            return Opened::Refused;
        }
        if (existed) {
            identity = store_files::ReadIdentity(file_);
            identity_ = identity;
            if (identity && identity->applicationId != 0 && identity->applicationId != store_files::kApplicationId) {
                why = ForeignSentence("its header names another application");
                return Opened::Refused;
            }
            // The file alone, as it lies on disk, before anything can be written to it.
            if (const Opened looked = LookBeforeWriting(why); looked != Opened::Writable) return looked;
            if (const Opened log = CheckLog(identity, why); log != Opened::Writable) return log;
        }

        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
            SQLITE_OK)
            return existed ? OpenReadOnly(why) : Unusable(why);
        // Nothing of a file found not to be the game's may reach it, not even a checkpoint on closing.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db_, 2000);
        if (sqlite3_db_readonly(db_, "main") == 1) return OpenReadOnly(why);
        int code = SQLITE_OK;
        const std::optional<std::string> foreign = ForeignContents(db_, code);
        if (!foreign) return AfterOpenFailure(existed, why);
        if (!foreign->empty()) {
            Close();
            why = ForeignSentence("it holds " + *foreign);
            return Opened::Refused;
        }
        if (!CheckIntegrity(why)) return AfterOpenFailure(existed, why);
        if (identity && identity->applicationId == store_files::kApplicationId) {
            const store_files::Identity seen{ReadPragma("application_id"), ReadPragma("user_version"),
                                             identity->pageSize};
            if (!(seen == *identity)) {
                Close();
                if (!firstTry || !DiscardForeignLog(why)) {
                    if (why.empty()) why = "its identity changed when its log was read";
                    return Opened::Refused;
                }
                return OpenOnce(why, false);
            }
        }
        identity_ = identity;
        if (!StartWriting(true)) return AfterOpenFailure(existed, why);
        return Opened::Writable;
    }

    // Makes the open connection the store's writer: its identity stamped when it has none, the log,
    // the table, a write probed (the folder must take the log too), the statements and the
    // checkpointer. `read` loads every entry on the way.
    bool StartWriting(bool read) {
        if (!identity_ || identity_->applicationId == 0) {
            // A new store, or one from before stores carried their identity.
            const std::string stamp = fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {}",
                                                  static_cast<std::int32_t>(store_files::kApplicationId),
                                                  static_cast<std::int32_t>(NewStoreId()));
            if (!Execute(db_, stamp.c_str())) return false;
            identity_ = store_files::Identity{store_files::kApplicationId, ReadPragma("user_version"), 0};
        }
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (!Execute(db_, "PRAGMA journal_mode=WAL") || !Execute(db_, "PRAGMA synchronous=NORMAL") ||
            !Execute(db_, kSchema) || (read && !ReadAll()))
            return false;
        if (!Execute(db_, "BEGIN IMMEDIATE")) return false;
        Execute(db_, "ROLLBACK");
        stampSql_ = fmt::format("PRAGMA user_version = {}", static_cast<std::int32_t>(ReadPragma("user_version")));
        if (!Prepare(upsert_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)") ||
            !Prepare(remove_, "DELETE FROM entries WHERE key = ?1"))
            return false;
        checkpointer_ = Checkpointer::Start(file_);
        if (checkpointer_)
            sqlite3_wal_hook(db_, &SqlitePreferenceStore::AfterCommit, this);
        else
            sqlite3_wal_autocheckpoint(db_, 1000);
        return true;
    }

    // A store played read-only for a passing reason tries to become the file's writer again, on the
    // file it read (the folder's lock keeps other copies of the game away meanwhile).
    bool Reopen(Failure& failure) {
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK) {
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_busy_timeout(db_, 2000);
            int code = SQLITE_OK;
            const std::optional<std::string> foreign = ForeignContents(db_, code);
            const bool same = foreign && foreign->empty() &&
                              (!identity_ || identity_->applicationId == 0 ||
                               (ReadPragma("application_id") == identity_->applicationId &&
                                ReadPragma("user_version") == identity_->storeId));
            if (same && StartWriting(false)) {
                reopen_ = false;
                lastError_.clear();
                return true;
            }
            if (foreign && !same) {
                // The file is no longer the one the game read: it is never written.
                failure = {"read_only", "the store's file was replaced while the game ran"};
                reopen_ = false;
                inMemoryOnly_ = true;
                Close();
                return false;
            }
        }
        failure = FailureOf(db_);
        Close();
        return false;
    }

    std::string ForeignSentence(const std::string& what) const {
        return fmt::format("{} is not this game's store ({}); nothing in it is changed and progress is kept in "
                           "memory",
                           file_.string(), what);
    }

    // Reads the schema of the file alone (no log, no locks, nothing written).
    Opened LookBeforeWriting(std::string& why) {
        const std::string uri = FileUri(file_, "?mode=ro&immutable=1");
        sqlite3* look = nullptr;
        int code = sqlite3_open_v2(uri.c_str(), &look, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                                   nullptr);
        std::optional<std::string> foreign;
        if (code == SQLITE_OK) foreign = ForeignContents(look, code);
        const std::string message = look ? sqlite3_errmsg(look) : "out of memory";
        sqlite3_close_v2(look);
        if (foreign && !foreign->empty()) {
            why = ForeignSentence("it holds " + *foreign);
            return Opened::Refused;
        }
        if (foreign) return Opened::Writable;
        if (IsCorruption(code)) {
            why = message;
            return Opened::Corrupt;
        }
        why = "it cannot be read: " + message;
        return Opened::Unusable;
    }

    // A log beside the file is replayed only when every transaction in it is this store's.
    Opened CheckLog(const std::optional<store_files::Identity>& identity, std::string& why) {
        const std::filesystem::path log = file_.string() + "-wal";
        std::error_code error;
        if (!std::filesystem::is_regular_file(log, error)) return Opened::Writable;
        const bool judged = identity && identity->applicationId == store_files::kApplicationId;
        const auto verdict = store_files::InspectLog(log, judged ? *identity : store_files::Identity{});
        if (verdict == store_files::LogVerdict::Empty) return Opened::Writable;
        if (!judged) {
            // A store from before stores carried their identity: its log is replayed, a copy kept first.
            std::string copyWhy;
            if (auto copy = store_files::CopyAside(file_, "before-log", copyWhy))
                Log::Info("preference store {}: copied to {} before replaying its log", file_.string(),
                          copy->string());
            return Opened::Writable;
        }
        if (verdict == store_files::LogVerdict::Own) return Opened::Writable;
        return DiscardForeignLog(why) ? Opened::Writable : Opened::Refused;
    }

    // Copies the store and its side files aside whole, then removes the log and its index.
    bool DiscardForeignLog(std::string& why) {
        std::string copyWhy;
        const auto copy = store_files::CopyAside(file_, "foreign-log", copyWhy);
        if (!copy) {
            why = fmt::format("the log beside {} belongs to another database and no copy of it could be made "
                              "({}); nothing is changed and progress is kept in memory",
                              file_.string(), copyWhy);
            return false;
        }
        std::error_code error;
        std::filesystem::remove(file_.string() + "-wal", error);
        std::filesystem::remove(file_.string() + "-shm", error);
        Log::Error("the log beside {} belongs to another database; it was not replayed (the files are copied to "
                   "{}*)",
                   file_.string(), copy->string());
        return true;
    }

    std::uint32_t ReadPragma(const char* name) {
        Statement read;
        const std::string sql = std::string("PRAGMA ") + name;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &read.handle, nullptr) != SQLITE_OK ||
            sqlite3_step(read.handle) != SQLITE_ROW)
            return 0;
        return static_cast<std::uint32_t>(sqlite3_column_int(read.handle, 0));
    }

    // A file that held progress is played read-only rather than as a new game; a damaged one is
    // reported as such.
    Opened AfterOpenFailure(bool existed, std::string& why) {
        const int code = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
        if (IsCorruption(code) || corrupt_) {
            if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : "damaged";
            Close();
            return Opened::Corrupt;
        }
        return existed ? OpenReadOnly(why) : Unusable(why);
    }

    Opened Unusable(std::string& why) {
        if (why.empty()) why = WhyNotWritable(file_, db_ ? sqlite3_errmsg(db_) : "out of memory");
        Close();
        return Opened::Unusable;
    }

    // A failed save: rolled back; the changes stay pending for the next save.
    bool Refused(Failure& failure) {
        failure = FailureOf(db_);
        Execute(db_, "ROLLBACK");
        return false;
    }

    // The file opened for reading only: every entry is read, and changes stay in memory. A folder that
    // cannot take the shared-memory file beside the database needs the file opened as immutable.
    Opened OpenReadOnly(std::string& why) {
        const std::string refusal = db_ ? sqlite3_errmsg(db_) : "read-only";
        // A connection that opened read-only by itself (the file's mode) has no error: a refusal.
        const bool refused = !db_ || (sqlite3_errcode(db_) & 0xff) == SQLITE_OK;
        const Failure cause = refused ? Failure{"read_only", refusal} : FailureOf(db_);
        Close();
        entries_.clear();
        for (const char* query : {"", "?immutable=1"}) {
            const std::string uri = FileUri(file_, query);
            if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                                nullptr) == SQLITE_OK &&
                CheckIntegrity(why) && ReadAll(true)) {
                // Nothing is ever written through it, and it is not needed after reading.
                Close();
                whyInMemory_ = WhyNotWritable(file_, "cannot be opened for writing (" + refusal + ")");
                lastError_ = whyInMemory_;
                if (cause.reason == "read_only") {
                    inMemoryOnly_ = true;  // the file or folder is not the game's to write
                } else {
                    // A full disk or an I/O error passes: saves stay pending and try the file again.
                    reopen_ = true;
                    StartFailing(cause);
                }
                return Opened::ReadOnly;
            }
            if (corrupt_) {
                Close();
                return Opened::Corrupt;
            }
            entries_.clear();
            Close();
        }
        why = "it cannot be read: " + refusal;
        return Opened::Unusable;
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
    bool reopen_ = false;  // played read-only for a passing reason: a save tries to open the file again
    std::optional<store_files::Identity> identity_;  // as the file's header held it when it was opened
    std::string stampSql_;
    std::string whyInMemory_;
    std::unique_ptr<Checkpointer> checkpointer_;
    Statement upsert_;
    Statement remove_;
};

class FallbackMemoryStore final : public PreferenceStore {
public:
    explicit FallbackMemoryStore(std::string why) {
        inMemoryOnly_ = true;
        lastError_ = std::move(why);
    }

protected:
    bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>&, Failure&) override {
        return true;
    }
};

std::unique_ptr<PreferenceStore> InMemoryOnly(const std::filesystem::path& file, const std::string& why) {
    Log::Error("progress will not be saved: the preference store {} cannot be used ({}); playing with "
               "changes kept in memory",
               file.string(), why);
    return std::make_unique<FallbackMemoryStore>(why);
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::filesystem::path& file) {
    auto store = std::make_unique<SqlitePreferenceStore>(file);
    std::string why;
    switch (store->Open(why)) {
        case SqlitePreferenceStore::Opened::Writable:
            return store;
        case SqlitePreferenceStore::Opened::ReadOnly:
            if (store->KeepsChangesInMemory())
                Log::Error("progress will not be saved: {} {}; playing with the stored progress and changes kept "
                           "in memory",
                           file.string(), store->WhyInMemory());
            else
                Log::Error("progress cannot be saved for now: {} {}; playing with the stored progress, and "
                           "changes are kept and written once the file can be opened",
                           file.string(), store->WhyInMemory());
            return store;
        case SqlitePreferenceStore::Opened::Refused:
            return PreferenceStore::Refused(why);
        case SqlitePreferenceStore::Opened::Unusable:
            return InMemoryOnly(file, why);
        case SqlitePreferenceStore::Opened::Corrupt:
            break;
    }
    store.reset();
    std::string copyWhy;
    const auto copy = store_files::CopyAside(file, "corrupt", copyWhy);
    if (!copy)
        return PreferenceStore::Refused(fmt::format("{} is damaged ({}) and no copy of it could be kept ({}); it "
                                                    "is left as it is and progress is kept in memory",
                                                    file.string(), why, copyWhy));
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix, error);
    store = std::make_unique<SqlitePreferenceStore>(file);
    std::string again;
    if (store->Open(again) == SqlitePreferenceStore::Opened::Writable) {
        Log::Error("preference store {} could not be opened ({}); copied to {} and started afresh", file.string(),
                   why, copy->string());
        return store;
    }
    return InMemoryOnly(file, again);
}

}  // namespace platform
