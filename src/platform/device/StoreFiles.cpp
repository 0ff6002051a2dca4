/*
 * Parses SQLite's database header and write-ahead log byte by byte, without opening a connection,
 * and makes copies of the files. ReadIdentity takes its fields from the database header;
 * InspectLog walks the log's frames and looks for the same fields in logged images of page 1,
 * which begin with that header. CopyAside runs each file through CopyNew, whose error text decides
 * whether another name is tried. No state is kept between calls.
 */
#include "platform/device/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

namespace platform::store_files {
namespace {

constexpr std::uint32_t kLogMagic = 0x377f0682;  // the low bit set: checksums over big-endian words
constexpr std::size_t kLogHeader = 32;
constexpr std::size_t kFrameHeader = 24;
// A log larger than this is left to SQLite unread; the store's own logs stay far below it.
constexpr std::uintmax_t kLargestLogRead = 64u << 20;

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

std::uint32_t NativeWord(const unsigned char* bytes, bool bigEndian) {
    if (bigEndian) return BigEndian32(bytes);
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[3]} << 24);
}

// The log's running checksum, as SQLite computes it over 8-byte steps.
void Checksum(const unsigned char* data, std::size_t size, bool bigEndian, std::uint32_t& s0, std::uint32_t& s1) {
    // s1 takes in the s0 just updated, so the order of the two sums matters; both wrap modulo
    // 2^32. A tail shorter than 8 bytes would be skipped, but callers pass 8, 24 or a page size,
    // all multiples of 8.
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        s0 += NativeWord(data + i, bigEndian) + s1;
        s1 += NativeWord(data + i + 4, bigEndian) + s0;
    }
}

// The header field has 16 bits and cannot hold 65536, so SQLite stores 1 for it; 4096 is stored as
// itself.
std::uint32_t PageSizeField(std::uint32_t field) {
    return field == 1 ? 65536u : field;
}

// Local time to the second, so two copies made within one second get the same stamp and CopyAside
// has to number them.
std::string Stamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Copies one file into a new file that must not exist yet; false with errno's reason.
bool CopyNew(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        why = from.string() + ": " + std::strerror(errno);
        return false;
    }
    // O_EXCL makes an existing name fail with EEXIST instead of overwriting it; CopyAside depends
    // on that error to move on to another name.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        why = to.string() + ": " + std::strerror(errno);
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool whole = true;
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            whole = false;
            break;
        }
        // A write may take fewer bytes than asked, so the rest of the block is offered again from
        // where it stopped.
        for (ssize_t done = 0; done < got;) {
            ssize_t wrote = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                whole = false;
                break;
            }
            done += wrote;
        }
        if (!whole) break;
    }
    // The data is forced to disk before the copy counts as whole.
    if (whole && ::fsync(out) != 0) whole = false;
    // errno is read before the close calls below, which could replace it.
    if (!whole) why = to.string() + ": " + std::strerror(errno);
    ::close(in);
    if (::close(out) != 0 && whole) {
        why = to.string() + ": " + std::strerror(errno);
        whole = false;
    }
    // A partial copy is removed, so a file left under this name is a complete one.
    if (!whole) ::unlink(to.c_str());
    return whole;
}

}  // namespace

std::optional<Identity> ReadIdentity(const std::filesystem::path& database) {
    std::ifstream in(database, std::ios::binary);
    unsigned char header[100];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    // Comparing 16 bytes takes in the literal's terminating zero, which is part of SQLite's
    // signature.
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return std::nullopt;
    Identity identity;
    identity.pageSize = PageSizeField((std::uint32_t{header[16]} << 8) | header[17]);
    identity.storeId = BigEndian32(header + 60);
    identity.applicationId = BigEndian32(header + 68);
    return identity;
}

LogVerdict InspectLog(const std::filesystem::path& log, const Identity& identity) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(log, error);
    // The smallest size let through is 32 + 24 = 56 bytes, so the header reads below stay inside
    // the buffer. A missing log sets error and ends here too.
    if (error || size < kLogHeader + kFrameHeader || size > kLargestLogRead) return LogVerdict::Empty;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    {
        std::ifstream in(log, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
            return LogVerdict::Empty;
    }
    const std::uint32_t magic = BigEndian32(bytes.data());
    if ((magic & ~1u) != kLogMagic) return LogVerdict::Empty;
    const bool bigEndian = (magic & 1u) != 0;
    const std::uint32_t pageSize = BigEndian32(bytes.data() + 8);
    // A power of two from 512 to 65536. This bounds the frame step and keeps each page a whole
    // number of 8-byte checksum steps.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return LogVerdict::Empty;
    std::uint32_t s0 = 0, s1 = 0;
    // The header's first 24 bytes are summed and compared with the two words after them. s0 and s1
    // then carry on into the frames, so they must not be reset.
    Checksum(bytes.data(), 24, bigEndian, s0, s1);
    if (s0 != BigEndian32(bytes.data() + 24) || s1 != BigEndian32(bytes.data() + 28)) return LogVerdict::Empty;
    const std::uint32_t salt1 = BigEndian32(bytes.data() + 16);
    const std::uint32_t salt2 = BigEndian32(bytes.data() + 20);

    bool anyCommit = false;
    bool transactionOwn = false;  // the open transaction wrote page 1 with this store's identity
    bool foreign = false;
    // With 4096-byte pages the frames start at 32, 4152 and 8272, each 24 + 4096 bytes long. A
    // frame cut off by the end of the file is not looked at.
    for (std::size_t at = kLogHeader; at + kFrameHeader + pageSize <= bytes.size(); at += kFrameHeader + pageSize) {
        const unsigned char* frame = bytes.data() + at;
        // SQLite changes the salts when it restarts a log, so a mismatch marks leftovers of an
        // earlier round, and the valid part ends here.
        if (BigEndian32(frame + 8) != salt1 || BigEndian32(frame + 12) != salt2) break;
        // Only the page number and commit word of the frame header are summed, then the page; the
        // salts and the stored sums are left out. Each sum builds on the frame before, so nothing
        // after a bad frame can be verified.
        Checksum(frame, 8, bigEndian, s0, s1);
        Checksum(frame + kFrameHeader, pageSize, bigEndian, s0, s1);
        if (s0 != BigEndian32(frame + 16) || s1 != BigEndian32(frame + 20)) break;
        const unsigned char* page = frame + kFrameHeader;
        // The frame's first word is its page number. Offsets 60 and 68 are those ReadIdentity
        // uses. If a transaction logs page 1 more than once, the last image decides.
        if (BigEndian32(frame) == 1)
            transactionOwn = pageSize == identity.pageSize && BigEndian32(page + 60) == identity.storeId &&
                             BigEndian32(page + 68) == identity.applicationId;
        if (BigEndian32(frame + 4) != 0) {  // a commit frame ends the transaction
            anyCommit = true;
            // One foreign commit settles the verdict, whatever follows. A transaction that logged
            // no page 1 counts as foreign as well, since the flag starts each one false.
            foreign = foreign || !transactionOwn;
            transactionOwn = false;
        }
    }
    // Frames after the last commit never reach the verdict, and a log holding only such frames is
    // Empty.
    if (!anyCommit) return LogVerdict::Empty;
    return foreign ? LogVerdict::Foreign : LogVerdict::Own;
}

std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& database, const std::string& kind,
                                               std::string& why) {
    const std::string stamp = Stamp();
    const char* suffixes[] = {"", "-wal", "-shm", "-journal"};
    // The first try uses the bare stamp, the third ends in "-2", and the last in "-999".
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string base = database.string() + "." + kind + "-" + stamp +
                                 (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
        bool taken = false;
        // All four names must be free, even for side files that do not exist now; otherwise a new
        // copy could end up beside an older copy's log. lstat also counts a dangling link as
        // taken.
        for (const char* suffix : suffixes) {
            struct stat info {};
            if (::lstat((base + suffix).c_str(), &info) == 0) taken = true;
        }
        if (taken) continue;
        std::vector<std::filesystem::path> made;
        bool whole = true;
        for (const char* suffix : suffixes) {
            const std::filesystem::path from = database.string() + suffix;
            struct stat info {};
            // Absent files are skipped, and so are symbolic links, which lstat does not follow.
            if (::lstat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            const std::filesystem::path to = base + suffix;
            if (!CopyNew(from, to, why)) {
                whole = false;
                break;
            }
            made.push_back(to);
        }
        if (whole) return std::filesystem::path(base);
        // The set is kept whole or not at all, so copies already made in this attempt are deleted.
        for (const auto& copy : made) ::unlink(copy.c_str());
        // A name can be taken between the check and the open; only then is the next number tried.
        // The test matches strerror's text inside CopyNew's message, so the two must change
        // together.
        if (why.find("File exists") == std::string::npos) return std::nullopt;
    }
    why = "no free name for a copy beside " + database.string();
    return std::nullopt;
}

}  // namespace platform::store_files
