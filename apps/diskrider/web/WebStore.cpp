#include "WebStore.h"

#include <emscripten.h>

#include "platform/core/Diagnostics.h"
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

// The browser's answer on keeping the page's storage when space runs short.
extern "C" EMSCRIPTEN_KEEPALIVE void diskrider_web_persisted(int granted, int supported) {
    platform::EventLog::Emit("storage_persisted", [&] {
        return platform::Json{{"granted", granted != 0}, {"supported", supported != 0}};
    });
}

// Without persistent storage a browser may evict IndexedDB, and the progress with it, when space runs
// short; it is asked once there is progress worth keeping.
EM_JS(void, web_ask_persist, (), {
    if (!navigator.storage || !navigator.storage.persist) {
        _diskrider_web_persisted(0, 0);
        return;
    }
    navigator.storage.persist().then(function(granted) { _diskrider_web_persisted(granted ? 1 : 0, 1); },
                                     function() { _diskrider_web_persisted(0, 1); });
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
        if (!store->persistAsked_) {
            store->persistAsked_ = true;
            web_ask_persist();
        }
    } else {
        // The files stay in memory and the next write carries them; the game goes on.
        ++store->failures_;
        platform::Log::Error("saved progress could not be written to IndexedDB; retrying with the next save");
    }
    store->Publish();
    if (store->requested_ > store->committed_ && (ok || store->requested_ > store->inFlight_)) store->Start();
}

void WebStore::Publish() const {
    web_store_publish(static_cast<double>(requested_), static_cast<double>(committed_),
                      static_cast<double>(failures_));
}
