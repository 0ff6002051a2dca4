#pragma once

#include <cstdint>

// Keeps the preference store's folder (IndexedDB through emscripten's IDBFS, loaded by the page
// before the game starts) in step: after a frame in which the store saved, its files are written to
// IndexedDB. One write is in flight at a time; saves made meanwhile are written by the next one. The
// page sees the counts (diskrider.store()), so it can tell when what was saved has been committed.
// After the first write the browser is asked to keep the storage ("storage_persisted" in the event log).
class WebStore {
public:
    // Call after every frame with the store's commit count.
    void AfterFrame(std::uint64_t commits);

    std::uint64_t Requested() const { return requested_; }
    std::uint64_t Committed() const { return committed_; }

    // IndexedDB's answer to the write in flight (called from the page).
    static void Done(void* self, int ok);

private:
    void Start();
    void Publish() const;

    std::uint64_t seen_ = 0;       // the store's commit count already handed on
    std::uint64_t requested_ = 0;  // saves asked to reach IndexedDB
    std::uint64_t inFlight_ = 0;   // the count the running write covers
    std::uint64_t committed_ = 0;  // saves IndexedDB acknowledged
    std::uint64_t failures_ = 0;
    bool writing_ = false;
    bool persistAsked_ = false;  // after the first save that reached IndexedDB
};
