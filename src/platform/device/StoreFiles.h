#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What the preference store checks in its files with its own eyes, before SQLite reads them: the
// identity in the database header, whether a write-ahead log beside it was written for it, and the
// copies kept of files before they are repaired.
namespace platform::store_files {

// Every store of this game carries this in the header's application id ("DkRd").
inline constexpr std::uint32_t kApplicationId = 0x446b5264;

// The header fields the store uses as its identity: the application id and, in the user version, a
// number drawn when the store was made, so one store's log is never taken for another's.
struct Identity {
    std::uint32_t applicationId = 0;
    std::uint32_t storeId = 0;
    std::uint32_t pageSize = 0;
    bool operator==(const Identity&) const = default;
};

// The header of the database file; nothing when the file is shorter than a header or is not an SQLite
// database.
std::optional<Identity> ReadIdentity(const std::filesystem::path& database);

enum class LogVerdict {
    Empty,    // no committed frame SQLite would replay
    Own,      // every committed transaction carries the database's identity
    Foreign,  // a committed transaction does not: replaying it would write another database's pages
};

// Reads a write-ahead log as SQLite would replay it (frames with the header's salts and running
// checksums, up to the last commit) and checks each committed transaction against `identity`.
LogVerdict InspectLog(const std::filesystem::path& log, const Identity& identity);

// Copies the database and whichever of its side files exist to "<file>.<kind>-<stamp>[-N]<suffix>",
// under a name no earlier copy has; the copies' base name, or nothing (with why) when one could not be
// made whole.
std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& database, const std::string& kind,
                                               std::string& why);

}  // namespace platform::store_files
