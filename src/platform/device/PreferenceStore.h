#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The device's key-value preference store: string, integer and float entries under string keys.
// Changes are kept in memory until Save, which writes them to disk in one transaction. Setting an
// entry to the very value (and kind) it holds is no change: nothing is written for it.
class PreferenceStore {
public:
    using Value = std::variant<std::string, std::int32_t, float>;

    // While one is alive, Save only notes that a save is due; the last one to end saves once, so every
    // change made meanwhile goes to disk in one transaction (a frame of the game).
    class Batch {
    public:
        explicit Batch(PreferenceStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PreferenceStore& store_;
    };

    // How a failed save failed, in the words of the "store_failed" event.
    struct Failure {
        std::string reason;   // "disk_full", "read_only", "busy" or "io_error"
        std::string message;  // the disk's own words
    };

    // A store backed by an SQLite file. A file that is corrupt is copied aside and a fresh one started;
    // a file that exists but cannot be opened for writing is read, and changes are kept in memory; a
    // file that is a symbolic link or another program's database is left alone and the store plays in
    // memory. Each is said in one log line.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::filesystem::path& file);
    // A store in memory that says why the disk is not used (`why` is logged once and kept as its error).
    static std::unique_ptr<PreferenceStore> Refused(const std::string& why);
    // A store that never touches the disk, for unit tests.
    static std::unique_ptr<PreferenceStore> InMemory();

    virtual ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // An entry of another kind than the one asked for reads as the default.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    const Value* Find(std::string_view key) const;

    void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
    void SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
    void SetFloat(std::string_view key, float value) { Set(key, value); }
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last save; false when the disk refused it, in which case the
    // changes stay pending, and the next save writes them with its own. The first failure of a spell is
    // logged and sent as "store_failed" {"reason"}, the save that works again as "store_recovered"
    // {"pending"}. A store that keeps its changes in memory only drops them from the list of changes
    // to write and returns true.
    bool Save();
    // The changes not yet on disk.
    std::size_t PendingCount() const { return pending_.size(); }
    // Whether the last save failed (and how): the changes are then pending.
    const std::optional<Failure>& Failing() const { return failing_; }
    // Why the store does not reach its file, or the disk's words for the last failed save; empty when
    // all is well.
    const std::string& LastError() const { return lastError_; }
    // How many saves have written changes so far; a front end that must copy the file elsewhere
    // (the browser's IndexedDB) watches it.
    std::uint64_t CommitCount() const { return commits_; }
    // True when changes cannot reach the disk (a read-only file or folder, or no file at all): they
    // last as long as the process.
    bool KeepsChangesInMemory() const { return inMemoryOnly_; }

    // Changes whenever the entry under this key is set to another value or deleted, and differs between
    // stores: a reader that keeps what it read knows the entry is as it read it while this stays the same.
    std::uint64_t RevisionOf(std::string_view key) const;

    std::size_t EntryCount() const { return entries_.size(); }
    const std::map<std::string, Value, std::less<>>& Entries() const { return entries_; }
    // The file behind the store; empty for an in-memory store.
    const std::filesystem::path& File() const { return file_; }

protected:
    PreferenceStore();
    void Set(std::string_view key, Value value);
    // Backend: writes the pending changes (nullopt = delete) atomically; on failure nothing of them is
    // written and `failure` says why.
    virtual bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>& changes,
                        Failure& failure) = 0;

    // A store that opens unable to save yet (a full disk) starts its failure spell at once.
    void StartFailing(Failure failure) { failing_ = std::move(failure); }

    std::map<std::string, Value, std::less<>> entries_;
    std::filesystem::path file_;
    bool inMemoryOnly_ = false;
    std::string lastError_;

private:
    std::optional<Failure> failing_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    void NoteChange(const std::string& key);

    std::uint64_t commits_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> changedAt_;  // revisions of entries changed since
    std::uint64_t clearedAt_ = 0;                                  // the store opened or was last cleared
    int batchDepth_ = 0;
    bool saveDue_ = false;
};

}  // namespace platform
