/*
 * Turns changes in the preference commit count into IndexedDB writes that never overlap.
 * AfterFrame counts a request and starts a write if none is running; the page answers through
 * Done, which records the result and may start the next write.
 */
#include "WebStore.h"

#include <emscripten.h>

#include "platform/core/Log.h"

extern "C" EMSCRIPTEN_KEEPALIVE void diskrider_web_store_done(void* self, int ok) {
    WebStore::Done(self, ok);
}

// FS.syncfs(false) copies the changed files of every IDBFS mount to IndexedDB in one transaction.
EM_JS(void, web_store_write, (void* self), {
    FS.syncfs(
        false, function(error) {
            if (error) console.error("diskrider: IndexedDB write failed: " + error);
            _diskrider_web_store_done(self, error ? 0 : 1);
        });
});

EM_JS(void, web_store_publish, (double requested, double committed, double failures),
      { Module.diskriderStore = {requested : requested, committed : committed, failures : failures}; });

void WebStore::AfterFrame(std::uint64_t commits) {
    // Several commits within one frame count as a single request.
    if (commits == seen_) return;
    seen_ = commits;
    ++requested_;
    Publish();
    if (!writing_) Start();
}

void WebStore::Start() {
    writing_ = true;
    // Requests 2 and 3 made while write 1 runs leave inFlight_ at 1; Done then commits 1 and
    // starts one write covering 3.
    inFlight_ = requested_;
    web_store_write(this);
}

void WebStore::Done(void* self, int ok) {
    auto* store = static_cast<WebStore*>(self);
    store->writing_ = false;
    if (ok) {
        store->committed_ = store->inFlight_;
    } else {
        // The files stay in memory and the next write carries them; the game goes on.
        ++store->failures_;
        platform::Log::Error("saved progress could not be written to IndexedDB; retrying with the next save");
    }
    store->Publish();
    // After a failure, only a request newer than the failed write starts another at once, which
    // avoids an endless retry loop.
    if (store->requested_ > store->committed_ && (ok || store->requested_ > store->inFlight_)) store->Start();
}

void WebStore::Publish() const {
    web_store_publish(static_cast<double>(requested_), static_cast<double>(committed_),
                      static_cast<double>(failures_));
}
