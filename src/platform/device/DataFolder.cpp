#include "platform/device/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace platform::data_folder {

void CreatePrivateFolders(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        // Folders that exist already keep their mode; only the ones made here are private.
        if (::mkdir(built.c_str(), 0700) == 0) ::chmod(built.c_str(), 0700);
    }
}

std::string WhyUnsafe(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return {};  // not there: the store says what it cannot open
    if ((info.st_mode & S_IWOTH) == 0) return {};
    const bool stickyAndOwn = (info.st_mode & S_ISVTX) != 0 && info.st_uid == ::getuid();
    if (stickyAndOwn) return {};
    return "the data folder " + folder.string() +
           " can be written by other users, so files in it could be someone else's; progress is kept in "
           "memory and not saved (make the folder private with chmod 700 to save)";
}

int OpenPrivateFile(const std::filesystem::path& file, int flags) {
    int fd = ::open(file.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);  // the mode the umask may have narrowed, never widened
        return fd;
    }
    if (errno != EEXIST) return -1;
    return ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

bool SameFile(const std::filesystem::path& path, const std::filesystem::path& target) {
    std::error_code error;
    if (std::filesystem::equivalent(path, target, error) && !error) return true;
    const auto a = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) return false;
    const auto b = std::filesystem::weakly_canonical(std::filesystem::absolute(target, error), error);
    return !error && a == b;
}

std::unique_ptr<Lock> Lock::Take(const std::filesystem::path& folder, std::string& whyNot) {
    const std::filesystem::path file = folder / kLockFileName;
    int fd = OpenPrivateFile(file, O_RDWR);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM) && ::access(folder.c_str(), W_OK) != 0) {
        // A folder no one can write to: no copy of the game can change the store in it either, so
        // there is nothing to guard (the store opens read-only and says so).
        return std::unique_ptr<Lock>(new Lock(-1));
    }
    if (fd < 0) {
        whyNot = "the data folder " + folder.string() + " cannot be locked for this game (" + file.string() +
                 ": " + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        whyNot = "the data folder " + folder.string() + " cannot be locked for this game (" + file.string() +
                 " is not a regular file)";
        return nullptr;
    }
#ifndef __EMSCRIPTEN__
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            whyNot = "another copy of the game is using the data folder " + folder.string() +
                     "; close it first, or give this one a folder of its own with --data-dir";
        else
            whyNot = "the data folder " + folder.string() + " cannot be locked for this game (" +
                     std::strerror(why) + ")";
        return nullptr;
    }
#endif
    return std::unique_ptr<Lock>(new Lock(fd));
}

Lock::~Lock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace platform::data_folder
