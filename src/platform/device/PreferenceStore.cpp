/*
 * Keeps the preference entries in memory and tracks what still has to be written. Setters and
 * deletions change the entries at once and record the newest state of each touched key as pending;
 * Save hands that list to the backend's Commit and empties it only on success. An open Batch
 * postpones Save until the outermost one ends. Each change also draws a number from one
 * process-wide counter, by which readers can tell whether a cached entry is stale.
 */
#include "platform/device/PreferenceStore.h"

#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// Leaves inMemoryOnly_ false, so Save takes the normal path: Commit succeeds, the pending list
// empties and the commit count rises.
class MemoryPreferenceStore final : public PreferenceStore {
protected:
    bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>&, Failure&) override {
        return true;
    }
};

// With inMemoryOnly_ set, Save returns before reaching Commit, which is here only because the base
// requires it. The reason in lastError_ therefore stays.
class RefusedStore final : public PreferenceStore {
public:
    explicit RefusedStore(const std::string& why) {
        inMemoryOnly_ = true;
        lastError_ = why;
    }

protected:
    bool Commit(const std::map<std::string, std::optional<Value>, std::less<>>&, Failure&) override {
        return true;
    }
};

// Revisions are unique in the process, so one store's never matches another's.
std::uint64_t lastRevision = 0;

}  // namespace

PreferenceStore::PreferenceStore() : clearedAt_(++lastRevision) {}

// A key without a record of its own answers with the revision of the opening or last clearing. If
// a store opens at 1 and "a" is set, "a" reads 2 and other keys 1; after DeleteAll both read 3.
std::uint64_t PreferenceStore::RevisionOf(std::string_view key) const {
    auto it = changedAt_.find(key);
    return it == changedAt_.end() ? clearedAt_ : it->second;
}

void PreferenceStore::NoteChange(const std::string& key) {
    changedAt_.insert_or_assign(key, ++lastRevision);
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    return std::make_unique<MemoryPreferenceStore>();
}

std::unique_ptr<PreferenceStore> PreferenceStore::Refused(const std::string& why) {
    Log::Error("progress will not be saved: {}", why);
    return std::make_unique<RefusedStore>(why);
}

PreferenceStore::~PreferenceStore() = default;

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    const Value* value = Find(key);
    if (auto* text = value ? std::get_if<std::string>(value) : nullptr) return *text;
    return std::string(fallback);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
    const Value* value = Find(key);
    if (auto* number = value ? std::get_if<std::int32_t>(value) : nullptr) return *number;
    return fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    const Value* value = Find(key);
    if (auto* number = value ? std::get_if<float>(value) : nullptr) return *number;
    return fallback;
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = entries_.find(key);
    // The very same entry again (the game re-saves what it loaded at every scene start) leaves nothing
    // to write; a change of it still pending holds this value already.
    if (it != entries_.end() && it->second == value) return;
    // Variants of different kinds are unequal, so replacing integer 1 by float 1.0 gets here as a
    // change.
    if (it == entries_.end())
        it = entries_.emplace(std::string(key), value).first;
    else
        it->second = value;
    pending_.insert_or_assign(it->first, std::move(value));
    NoteChange(it->first);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    // Uses the key stored in the entry, so the erase has to come last. The revision record
    // outlives the entry, which is how a reader notices the deletion.
    pending_.insert_or_assign(it->first, std::nullopt);
    NoteChange(it->first);
    entries_.erase(it);
}

void PreferenceStore::DeleteAll() {
    for (auto& entry : entries_) pending_.insert_or_assign(entry.first, std::nullopt);
    entries_.clear();
    changedAt_.clear();
    clearedAt_ = ++lastRevision;
}

bool PreferenceStore::Save() {
    if (batchDepth_ > 0) {
        // True means only that the save is noted; its outcome is not known yet.
        saveDue_ = true;
        return true;
    }
    if (pending_.empty()) return true;
    if (inMemoryOnly_) {
        pending_.clear();
        return true;
    }
    Failure failure;
    if (!Commit(pending_, failure)) {
        lastError_ = failure.message;
        if (!failing_) {
            Log::Error("progress cannot be saved to {} ({}: {}); {} changes are kept and will be written by "
                       "the next save",
                       file_.string(), failure.reason, failure.message, pending_.size());
            EventLog::Emit("store_failed", [&] { return Json{{"reason", failure.reason}}; });
        }
        // Replaced at each failure, so the latest reason is kept although only the first is
        // logged.
        failing_ = std::move(failure);
        return false;
    }
    const std::size_t written = pending_.size();
    pending_.clear();
    ++commits_;
    if (failing_) {
        failing_.reset();
        lastError_.clear();
        Log::Warn("progress is saved to {} again; {} kept changes written", file_.string(), written);
        EventLog::Emit("store_recovered", [&] { return Json{{"pending", written}}; });
    }
    return true;
}

PreferenceStore::Batch::Batch(PreferenceStore& store) : store_(store) {
    ++store_.batchDepth_;
}

PreferenceStore::Batch::~Batch() {
    // With two nested batches the inner one lowers the depth from 2 to 1 and leaves the save to
    // the outer. Without a Save call meanwhile, nothing is written.
    if (--store_.batchDepth_ > 0 || !store_.saveDue_) return;
    store_.saveDue_ = false;
    store_.Save();
}

}  // namespace platform
