#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// The rules for the folder that holds the player's progress: who may write it, how the game creates it
// and its files, and the lock that lets one copy of the game at a time use it.
namespace data_folder {

// The file, beside the store, that a running game keeps locked.
inline constexpr const char* kLockFileName = "diskrider.lock";
// The store's file name and the side files SQLite keeps beside it.
inline constexpr const char* kStoreFileName = "preferences.db";
inline constexpr const char* kStoreSideSuffixes[] = {"-wal", "-shm", "-journal"};

// Makes the folder and any missing folder above it, each with mode 0700; nothing is said on failure
// (the store that cannot open its file says it).
void CreatePrivateFolders(const std::filesystem::path& folder);

// Empty when the folder may hold the player's progress; otherwise the sentence that says why not:
// other users can write it (and it is not a sticky folder owned by the player).
std::string WhyUnsafe(const std::filesystem::path& folder);

// Opens (creating it 0600, never through a symbolic link) a file for appending or writing; -1 and errno
// on failure. A file that exists keeps its mode.
int OpenPrivateFile(const std::filesystem::path& file, int flags);

// Whether `path` names the file at `target` (the same path after resolving what exists of either, or
// the same file on disk).
bool SameFile(const std::filesystem::path& path, const std::filesystem::path& target);

// An advisory lock on the folder's lock file, held for the life of the object; the system releases
// it when the process dies, so a killed game never leaves a stale lock.
class Lock {
public:
    // Nothing and the sentence for the player when another copy holds the lock or the lock file cannot
    // be opened.
    static std::unique_ptr<Lock> Take(const std::filesystem::path& folder, std::string& whyNot);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    explicit Lock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace data_folder
}  // namespace platform
