#include "WebSession.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <emscripten.h>

#include <algorithm>

#include "../window/DesktopAdverts.h"
#include "../window/FocusRing.h"
#include "../window/PauseOverlay.h"
#include "../window/StoreNoticeBanner.h"
#include "AppUtil.h"
#include "Localize.h"
#include "WebSpeaker.h"
#include "WebVibrator.h"
#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Layout.h"

namespace {

// A stalled tab (hidden, debugger) must not make physics catch up on seconds at once.
constexpr double kLongestFrame = 0.1;

// The page must have set Module.diskriderEvents to an array beforehand, since each line is pushed
// onto it.
EM_JS(void, web_publish_event, (const char* line), { Module.diskriderEvents.push(UTF8ToString(line)); });

EM_JS(void, web_publish_ready, (), {
    Module.diskriderReadyAt = performance.now();
    if (Module.onDiskriderReady) Module.onDiskriderReady();
});

// The page's frame-work counter: when the game's frame began and how long its own work took (input,
// game update, physics, the draw lists and the GL calls), in milliseconds; pre.js keeps the samples.
EM_JS(void, web_publish_frame, (double startedMs, double workMs), {
    var work = Module.diskriderWork;
    var slot = work.count % work.ms.length;
    work.ms[slot] = workMs;
    work.at[slot] = startedMs;
    work.count++;
    Module.diskriderFrames++;
});

// F11 in the page: the page's own full-screen control does it (the browser's F11 may come first).
EM_JS(void, web_toggle_full_screen, (), {
    if (Module.onDiskriderFullScreen) Module.onDiskriderFullScreen();
});

// The sounds the page fetches after the first frame (the build lists them), by resource path.
EM_JS(int, web_deferred_sound_count, (), { return (Module.diskriderDeferredSounds || []).length; });
EM_JS(void, web_deferred_sound, (int index, char* buffer, int size),
      { stringToUTF8(Module.diskriderDeferredSounds[index].resource, buffer, size); });

EM_JS(int, web_audio_running, (), {
    return Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running' ? 1 : 0;
});

// emscripten_get_now counts milliseconds; everything in this session that keeps a time uses
// seconds.
double Seconds() {
    return emscripten_get_now() / 1000.0;
}

std::string ProductName() {
    std::string name = platform::Device::System().ProductName();
    return name.empty() ? "Disk Rider" : name;
}

}  // namespace

std::unique_ptr<WebSession> WebSession::Start(const AppOptions& options, std::string& whyNot) {
    std::unique_ptr<WebSession> session(new WebSession());
    platform::render::WindowSettings settings;
    session->window_ = platform::render::GlWindow::Open(settings, &whyNot);
    if (!session->window_) return nullptr;

    platform::EventLog::SetSink([](const std::string& line) { web_publish_event(line.c_str()); });
    FrontEndHooks hooks;
    hooks.makeAdverts = MakeDesktopRewardedAdverts;
    hooks.makeSpeaker = [] { return std::make_unique<WebSpeaker>(); };
    hooks.makeVibrator = [] { return std::make_unique<WebVibrator>(); };
    session->app_ = std::make_unique<GameApp>(options, std::move(hooks));
    platform::Engine& engine = session->app_->engine();
    platform::EventLog::SetFrameSource([&engine] { return engine.FrameCount(); });
    session->started_ = Seconds();
    engine.SetRealtimeSource([start = session->started_] { return Seconds() - start; });
    session->controls_ = std::make_unique<WindowControls>([] { return static_cast<bool>(AppUtil::IS_PLAYING); });
    session->controls_->events().SetPauseWhenUnfocused(false);
    session->MakeRenderer();

    session->speaker_ = dynamic_cast<WebSpeaker*>(&platform::Device::Speaker());
    if (session->speaker_) {
        for (int i = 0; i < web_deferred_sound_count(); ++i) {
            char resource[256] = {};
            web_deferred_sound(i, resource, sizeof resource);
            session->speaker_->Await(resource);
        }
    }
    session->adverts_ = dynamic_cast<DesktopRewardedAdverts*>(&platform::Device::Adverts());
    if (auto* adverts = session->adverts_) {
        WebSession* self = session.get();
        session->controls_->input().SetConsumer(
            {[self, adverts](platform::Vec2 p) { return adverts->PointerDown(p, self->AreaSize()); },
             [self, adverts](platform::Vec2 p) { return adverts->PointerUp(p, self->AreaSize()); }});
    }
    session->RefreshSizes();
    if (!session->app_->Start()) {
        whyNot = session->app_->StartupError();
        return nullptr;
    }
    session->language_ = Localize::Instance().Language();
    session->fonts_.Require(session->language_);
    session->last_ = Seconds();
    return session;
}

WebSession::~WebSession() {
    // The engine must let go of the renderer before it is destroyed. Both pointers are checked
    // because a failed Start can destroy a session whose window never opened and which has no game
    // yet.
    if (app_ && renderer_) app_->engine().RemoveModule(*renderer_);
    renderer_.reset();
    app_.reset();
    platform::EventLog::SetSink(nullptr);
    platform::EventLog::SetFrameSource(nullptr);
}

// The page shows the product name while it loads, so the game starts on its title, without a splash.
void WebSession::MakeRenderer() {
    platform::Engine& engine = app_->engine();
    if (renderer_) engine.RemoveModule(*renderer_);
    renderer_.reset();
    renderer_ = std::make_unique<platform::render::Renderer>(engine, ProductName());
    renderer_->splash().Skip();
    engine.AddModule(*renderer_);
    auto* adverts = dynamic_cast<DesktopRewardedAdverts*>(&platform::Device::Adverts());
    renderer_->SetOverlay([adverts, controls = controls_.get()](platform::render::Painter& painter) {
        DrawFocusRing(painter);
        if (adverts) adverts->Draw(painter);
        if (controls->PlayerPaused()) DrawPauseOverlay(painter);
        DrawStoreNotice(painter);
    });
    RefreshSizes();
}

platform::Vec2 WebSession::AreaSize() const {
    const auto& area = renderer_->Area();
    return {static_cast<float>(area.width), static_cast<float>(area.height)};
}

void WebSession::RefreshSizes() {
    int width = 0, height = 0;
    window_->DrawableSize(width, height);
    renderer_->SetDrawableSize(width, height);
    app_->engine().input().SetScreenSize(AreaSize());
}

std::optional<platform::Vec2> WebSession::PagePointOf(const std::string& path) {
    platform::GameObject* target = app_->engine().Find(path);
    if (!target) return std::nullopt;
    std::optional<platform::Vec2> centre = platform::FindRectCentre(*target);
    if (!centre) return std::nullopt;
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    window_->WindowSize(windowWidth, windowHeight);
    window_->DrawableSize(drawableWidth, drawableHeight);
    // Both sizes are divisors below, so an empty canvas gives no point.
    if (drawableWidth <= 0 || drawableHeight <= 0) return std::nullopt;
    // Game-area pixels (origin bottom-left) to the drawable, then to the page's points.
    const auto& area = renderer_->Area();
    const float x = static_cast<float>(area.x) + centre->x;
    // The vertical axis flips here. With a drawable of 1600x1200, a window of 800x600, an area at
    // (100, 0) and a centre of (300, 200), x is 400 and fromTop is 1000, which gives the page
    // point (200, 500).
    const float fromTop = static_cast<float>(drawableHeight) - (static_cast<float>(area.y) + centre->y);
    return platform::Vec2{x * static_cast<float>(windowWidth) / static_cast<float>(drawableWidth),
                          fromTop * static_cast<float>(windowHeight) / static_cast<float>(drawableHeight)};
}

void WebSession::SetHidden(bool hidden) {
    if (finished_ || !app_) return;
    controls_->events().SetInBackground(hidden, app_->engine());
    if (speaker_) speaker_->SetSuspended(controls_->Paused());
    store_.AfterFrame(platform::Device::Prefs().CommitCount());
    // The time spent hidden is no frame: the first one back starts afresh.
    last_ = Seconds();
}

void WebSession::Flush() {
    if (!app_) return;
    platform::Device::Prefs().Save();
    store_.AfterFrame(platform::Device::Prefs().CommitCount());
}

void WebSession::UnlockAudio() {
    if (speaker_) speaker_->Open();
}

void WebSession::SoundArrived(const std::string& resource) {
    if (speaker_) speaker_->Arrived(resource);
}

std::string WebSession::AudioReport() const {
    const bool open = speaker_ && speaker_->IsOpen();
    return platform::Json{{"open", open},
                          {"context_running", web_audio_running() != 0},
                          {"voices_started", speaker_ ? speaker_->VoicesStarted() : 0},
                          {"suspended", speaker_ && speaker_->Suspended()},
                          {"music_playing", open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0}}
        .dump();
}

void WebSession::Draw() {
    renderer_->DrawingStep();
    window_->Swap();
}

void WebSession::Frame() {
    if (finished_) return;
    // A language written in other characters waits for its face; the rest of the game does not.
    if (!fonts_.Settled()) return;
    const double workStarted = emscripten_get_now();
    // The renderer picked fallback faces while one was missing; a new one picks the arrived face.
    if (fonts_.TakeArrival()) MakeRenderer();

    platform::Engine& engine = app_->engine();
    const double now = Seconds();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
        window_->WindowSize(windowWidth, windowHeight);
        window_->DrawableSize(drawableWidth, drawableHeight);
        WindowGeometry geometry{{static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                                {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)},
                                renderer_->Area()};
        switch (controls_->Handle(event, engine, geometry, now - started_)) {
            case WindowControls::Outcome::Quit:
                finished_ = true;
                break;
            case WindowControls::Outcome::ToggleFullScreen:
                web_toggle_full_screen();
                break;
            case WindowControls::Outcome::None:
                break;
        }
    }
    if (finished_) return;
    RefreshSizes();
    if (speaker_) speaker_->SetSuspended(controls_->Paused());

    float deltaTime = static_cast<float>(std::clamp(now - last_, 0.0, kLongestFrame));
    last_ = now;
    // Paused, the game's time and frames stop; the frozen picture (with the pause panel) is still drawn.
    if (controls_->Paused()) {
        if (!controls_->Hidden()) Draw();
        return;
    }
    controls_->BeforeFrame(engine, renderer_->Area(), now - started_, deltaTime);
    // Advert events reach the game between frames: the frame below queues, its end delivers.
    if (adverts_) adverts_->Update();
    app_->Frame(deltaTime);
    if (speaker_) speaker_->Flush();
    window_->Swap();
    store_.AfterFrame(platform::Device::Prefs().CommitCount());

    // The player may choose another language in the game; its face is fetched then.
    if (std::string language = Localize::Instance().Language(); language != language_) {
        language_ = language;
        fonts_.Require(language_);
    }
    web_publish_frame(workStarted, emscripten_get_now() - workStarted);
    if (firstFrame_) {
        firstFrame_ = false;
        web_publish_ready();
    }
    if (app_->Quit()) finished_ = true;
}
