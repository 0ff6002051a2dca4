// The power-cut test: a scripted session of the game is played with every write, sync, truncation and
// deletion of the store's files recorded on its way to the disk. Then, for each cut point, the files
// are rebuilt as a power cut there could leave them (what was synced is kept; every write since the
// file's last sync is kept, dropped or torn at a sector, each on its own) and the store is opened from
// them: it must open from its file, hold exactly the entries of one of the session's commits, and never
// one older than the last commit a sync made durable.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/device/Device.h"
#include "platform/device/PreferenceStore.h"
#include "soak/GameUnderTest.h"
#include "soak/Soak.h"
#include "support/VfsShim.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, platform::PreferenceStore::Value, std::less<>>;

constexpr std::size_t kSector = 512;

struct Op {
    enum Kind { Write, Sync, Truncate, Delete } kind;
    std::string file;  // "", "-wal" or "-journal": the side of the store it touches
    std::int64_t offset = 0;
    std::string bytes;  // a write's data; a truncation's size is in offset
};

// Records what reaches the store's files; the index beside the log is left out, as a cut always
// rebuilds it from the log.
class RecordingVfs final : public VfsShim {
public:
    // `onCommit` is told when a transaction's last frame has reached the log (on the thread that
    // committed), with the op count then.
    RecordingVfs(fs::path store, std::function<void(std::size_t)> onCommit)
        : store_(std::move(store)), onCommit_(std::move(onCommit)) {}

    std::vector<Op> Taken() {
        std::lock_guard lock(mutex_);
        return ops_;
    }
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return ops_.size();
    }

protected:
    void AfterWrite(const std::string& file, const void* data, int amount, sqlite3_int64 offset) override {
        auto side = Side(file);
        if (!side) return;
        Add({Op::Write, *side, offset, std::string(static_cast<const char*>(data), amount)});
        if (*side != "-wal") return;
        if (commitFrame_) {
            // The page after a commit frame's header: the transaction is whole in the log now.
            commitFrame_ = false;
            onCommit_(Count());
            return;
        }
        // A frame header whose "database size after commit" is set ends a transaction.
        const auto* bytes = static_cast<const unsigned char*>(data);
        commitFrame_ = amount == 24 && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    }
    void AfterSync(const std::string& file) override {
        if (auto side = Side(file)) Add({Op::Sync, *side, 0, {}});
    }
    void AfterTruncate(const std::string& file, sqlite3_int64 size) override {
        if (auto side = Side(file)) Add({Op::Truncate, *side, size, {}});
    }
    void AfterDelete(const std::string& file) override {
        if (auto side = Side(file)) Add({Op::Delete, *side, 0, {}});
    }

private:
    std::optional<std::string> Side(const std::string& file) const {
        const std::string base = store_.string();
        if (file.rfind(base, 0) != 0) return std::nullopt;
        const std::string side = file.substr(base.size());
        if (side == "" || side == "-wal" || side == "-journal") return side;
        return std::nullopt;
    }
    void Add(Op op) {
        std::lock_guard lock(mutex_);
        ops_.push_back(std::move(op));
    }

    fs::path store_;
    std::function<void(std::size_t)> onCommit_;
    bool commitFrame_ = false;
    std::mutex mutex_;  // the store's checkpoints write from a thread of their own
    std::vector<Op> ops_;
};

// One of the session's commits: the ops recorded by the end of the frame that made it, the entries
// it left and the frame.
struct Commit {
    std::size_t ops;
    Entries entries;
    long long frame;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Apply(std::string& image, const Op& op, std::size_t keep) {
    if (op.kind == Op::Truncate) {
        image.resize(static_cast<std::size_t>(op.offset));
        return;
    }
    const auto at = static_cast<std::size_t>(op.offset);
    if (image.size() < at + keep) image.resize(at + keep, '\0');
    image.replace(at, keep, op.bytes, 0, keep);
}

// The files as a cut after `count` ops could leave them. `mode` 0: every unsynced op dropped; 1: each
// kept, dropped or torn at random; 2: every unsynced op kept.
std::map<std::string, std::optional<std::string>> Rebuild(const std::map<std::string, std::optional<std::string>>& start,
                                                          const std::vector<Op>& ops, std::size_t count, int mode,
                                                          std::mt19937_64& random) {
    std::map<std::string, std::optional<std::string>> durable = start, current = start;
    std::map<std::string, std::vector<const Op*>> pending;
    for (std::size_t i = 0; i < count; ++i) {
        const Op& op = ops[i];
        switch (op.kind) {
            case Op::Write:
            case Op::Truncate:
                if (!current[op.file]) current[op.file] = std::string();
                Apply(*current[op.file], op, op.bytes.size());
                pending[op.file].push_back(&op);
                break;
            case Op::Sync:
                durable[op.file] = current[op.file];
                pending[op.file].clear();
                break;
            case Op::Delete:
                // SQLite deletes only what a sync has made unneeded; the deletion itself is taken as done.
                durable[op.file] = current[op.file] = std::nullopt;
                pending[op.file].clear();
                break;
        }
    }
    auto result = durable;
    for (auto& [file, ops_] : pending) {
        if (ops_.empty()) continue;
        if (!result[file]) result[file] = std::string();
        for (const Op* op : ops_) {
            const int fate = mode == 0 ? 0 : mode == 2 ? 1 : std::uniform_int_distribution<int>(0, 2)(random);
            if (fate == 0) continue;  // dropped
            std::size_t keep = op->bytes.size();
            if (fate == 2 && op->kind == Op::Write && keep > kSector) {
                // Torn: the first sectors reached the platter, the rest did not.
                keep = kSector * std::uniform_int_distribution<std::size_t>(0, (keep - 1) / kSector)(random);
            }
            Apply(*result[file], *op, keep);
        }
    }
    return result;
}

}  // namespace

int PowerCutTest(const PowerCutOptions& options) {
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    fs::create_directories(options.dataDir);
    SeedDataFolder(options.dataDir, 1000000000000);
    const fs::path store = options.dataDir / "preferences.db";
    std::map<std::string, std::optional<std::string>> start;
    for (const char* side : {"", "-wal", "-journal"}) {
        const fs::path file = store.string() + side;
        start[side] = fs::exists(file) ? std::optional<std::string>(ReadBytes(file)) : std::nullopt;
    }
    Entries seeded;
    {
        auto opened = platform::PreferenceStore::OpenFile(store);
        seeded = opened->Entries();
    }
    for (const char* side : {"", "-wal", "-journal"}) {
        const fs::path file = store.string() + side;
        start[side] = fs::exists(file) ? std::optional<std::string>(ReadBytes(file)) : std::nullopt;
    }

    // The session: the autoplayer buys upgrades, plays runs and collects, with every store op recorded.
    std::vector<Op> ops;
    std::vector<Commit> commits{{0, seeded, 0}};
    long long frames = 0;
    {
        // A commit writes every pending change, so the entries in memory as it ends are what it left.
        RecordingVfs recorder(store, [&](std::size_t count) {
            if (platform::Device::IsInstalled()) commits.push_back({count, platform::Device::Prefs().Entries(), frames});
        });
        auto game = std::make_unique<GameUnderTest>(options.dataDir, options.seed);
        if (!game->Started()) {
            std::printf("power-cut test: the game did not start: %s\n", game->StartError().c_str());
            return 1;
        }
        while (recorder.Count() < options.cuts + 64 && frames < options.maxFrames) {
            game->Frame();
            ++frames;
        }
        // Closing checkpoints the log into the file: those ops are cut points too.
        game.reset();
        ops = recorder.Taken();
    }
    const std::size_t cutPoints = std::min<std::size_t>(ops.size(), options.cuts);

    std::mt19937_64 random(options.seed);
    const fs::path scratch = options.dataDir / "cut";
    int faults = 0;
    long long opened = 0, lostTotal = 0, lostMost = 0, lostFramesMost = 0, cutsWithLoss = 0;
    std::size_t syncs = 0;
    for (const Op& op : ops) syncs += op.kind == Op::Sync;
    for (std::size_t cut = 1; cut <= cutPoints; ++cut) {
        // Cut points spread over the whole session when there are more ops than cuts.
        const std::size_t at = cutPoints == ops.size() ? cut : 1 + (cut - 1) * ops.size() / cutPoints;
        // The last commit acknowledged by then, and the last one a sync had made durable.
        std::size_t acknowledged = 0, durable = 0;
        for (std::size_t c = 0; c < commits.size() && commits[c].ops <= at; ++c) acknowledged = c;
        for (std::size_t c = 0; c <= acknowledged; ++c) {
            bool synced = c == 0;
            for (std::size_t i = commits[c].ops; i < at && !synced; ++i)
                // Only a sync of the log makes its frames durable; a sync of the file after a checkpoint
                // covers what was copied, which the log's own sync had made durable before.
                synced = ops[i].kind == Op::Sync && ops[i].file == "-wal";
            if (synced) durable = c;
        }
        for (int mode = 0; mode < 3; ++mode) {
            const auto files = Rebuild(start, ops, at, mode, random);
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
            fs::create_directories(scratch);
            for (const auto& [side, bytes] : files)
                if (bytes) std::ofstream(scratch / ("preferences.db" + side), std::ios::binary) << *bytes;
            auto reopened = platform::PreferenceStore::OpenFile(scratch / "preferences.db");
            std::string problem;
            std::size_t found = commits.size();
            if (reopened->File().empty() || reopened->KeepsChangesInMemory()) {
                problem = "the store did not open from its file";
            } else {
                // The newest commit whose entries these are (a frame without changes repeats them).
                for (std::size_t c = commits.size(); c-- > 0;)
                    if (commits[c].entries == reopened->Entries() && c <= acknowledged) {
                        found = c;
                        break;
                    }
                if (found == commits.size())
                    problem = "the store holds entries no commit of the session left";
                else if (found < durable)
                    problem = "the store lost a commit a sync had made durable (holds commit " + std::to_string(found) +
                              ", durable " + std::to_string(durable) + ")";
            }
            for (const auto& entry : fs::directory_iterator(scratch, ignored))
                if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                    problem = "the store was found corrupt";
            reopened.reset();
            if (!problem.empty()) {
                ++faults;
                std::printf("cut after op %zu of %zu (%s): %s\n", at, ops.size(),
                            mode == 0 ? "unsynced dropped" : mode == 1 ? "unsynced mixed" : "unsynced kept",
                            problem.c_str());
                continue;
            }
            ++opened;
            const long long lost = found >= acknowledged ? 0 : static_cast<long long>(acknowledged - found);
            lostTotal += lost;
            lostMost = std::max(lostMost, lost);
            if (lost > 0) {
                ++cutsWithLoss;
                lostFramesMost = std::max(lostFramesMost, commits[acknowledged].frame - commits[found].frame);
            }
        }
    }
    const long long rebuilt = static_cast<long long>(cutPoints) * 3;
    std::printf(
        "power-cut test: %lld frames, %zu commits, %zu store ops (%zu syncs), %zu cut points x 3 rebuilds; the "
        "store opened %lld of %lld times; commits acknowledged but lost: at most %lld (%lld frames of play, "
        "%.1f s), %.2f on average, in %lld rebuilds; %d faults\n",
        frames, commits.size() - 1, ops.size(), syncs, cutPoints, opened, rebuilt, lostMost, lostFramesMost,
        static_cast<double>(lostFramesMost) / 60.0, rebuilt ? static_cast<double>(lostTotal) / static_cast<double>(rebuilt) : 0.0,
        cutsWithLoss, faults);
    return faults;
}
