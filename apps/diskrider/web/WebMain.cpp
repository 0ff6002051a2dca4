// The browser front end: the page hands its query string over as the command line, emscripten's
// frame callback drives the game.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "../CommandLine.h"
#include "WebSession.h"
#include "platform/core/Diagnostics.h"

namespace {

std::unique_ptr<WebSession>& Session() {
    static std::unique_ptr<WebSession> session;
    return session;
}

void Frame() {
    WebSession& session = *Session();
    session.Frame();
    if (session.Finished()) {
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.onDiskriderFinished) Module.onDiskriderFinished();
        });
    }
}

}  // namespace

// The state dump of a headless run, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* diskrider_web_state() {
    static std::string text;
    text = platform::StateDump::Collect().dump();
    return text.c_str();
}

// Where an interface object is on the page ("x,y" in CSS pixels), or "" when it is not there; the
// page's tests press buttons through it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* diskrider_web_point_of(const char* path) {
    static std::string text;
    text.clear();
    if (Session() && path)
        if (auto point = Session()->PagePointOf(path))
            text = std::to_string(point->x) + "," + std::to_string(point->y);
    return text.c_str();
}

// The page's own events, which must reach the game at once rather than with the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void diskrider_web_visibility(int hidden) {
    if (Session()) Session()->SetHidden(hidden != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void diskrider_web_flush() {
    if (Session()) Session()->Flush();
}

extern "C" EMSCRIPTEN_KEEPALIVE void diskrider_web_unlock_audio() {
    if (Session()) Session()->UnlockAudio();
}

extern "C" EMSCRIPTEN_KEEPALIVE void diskrider_web_sound_arrived(const char* resource) {
    if (Session() && resource) Session()->SoundArrived(resource);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* diskrider_web_audio() {
    static std::string text;
    text = Session() ? Session()->AudioReport() : std::string("{}");
    return text.c_str();
}

int main(int argc, char** argv) {
    CommandLineResult parsed = ParseCommandLine(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    AppOptions options = parsed.options;
    // The page preloads the assets there and mounts the IndexedDB folder there.
    if (options.assets.empty()) options.assets = "/assets";
    if (options.dataDir.empty()) options.dataDir = "/data";
    options.headless = false;

    std::string whyNot;
    Session() = WebSession::Start(options, whyNot);
    if (!Session()) {
        std::cerr << "diskrider: " << whyNot << "\n";
        EM_ASM(
            {
                if (Module.onDiskriderFailed) Module.onDiskriderFailed(UTF8ToString($0));
            },
            whyNot.c_str());
        return 1;
    }
    // 0: at the browser's own frame rate (requestAnimationFrame); main returns, the page goes on.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
