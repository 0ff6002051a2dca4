#include "WebSession.h"

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "../window/DesktopAdverts.h"
#include "../window/StoreNoticeBanner.h"
#include "Localize.h"
#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Layout.h"

namespace {

// A stalled tab (hidden, debugger) must not make physics catch up on seconds at once.
constexpr double kLongestFrame = 0.1;

EM_JS(void, web_publish_event, (const char* line), { Module.diskriderEvents.push(UTF8ToString(line)); });

EM_JS(void, web_publish_ready, (), {
    Module.diskriderReadyAt = performance.now();
    if (Module.onDiskriderReady) Module.onDiskriderReady();
});

EM_JS(void, web_publish_frame, (), { Module.diskriderFrames++; });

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
    session->app_ = std::make_unique<GameApp>(options, std::move(hooks));
    platform::Engine& engine = session->app_->engine();
    platform::EventLog::SetFrameSource([&engine] { return engine.FrameCount(); });
    session->started_ = Seconds();
    engine.SetRealtimeSource([start = session->started_] { return Seconds() - start; });
    session->MakeRenderer();

    session->adverts_ = dynamic_cast<DesktopRewardedAdverts*>(&platform::Device::Adverts());
    if (auto* adverts = session->adverts_) {
        WebSession* self = session.get();
        session->input_.SetConsumer(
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
    renderer_->SetOverlay([adverts](platform::render::Painter& painter) {
        if (adverts) adverts->Draw(painter);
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
    if (drawableWidth <= 0 || drawableHeight <= 0) return std::nullopt;
    // Game-area pixels (origin bottom-left) to the drawable, then to the page's points.
    const auto& area = renderer_->Area();
    const float x = static_cast<float>(area.x) + centre->x;
    const float fromTop = static_cast<float>(drawableHeight) - (static_cast<float>(area.y) + centre->y);
    return platform::Vec2{x * static_cast<float>(windowWidth) / static_cast<float>(drawableWidth),
                          fromTop * static_cast<float>(windowHeight) / static_cast<float>(drawableHeight)};
}

void WebSession::Frame() {
    if (finished_) return;
    // A language written in other characters waits for its face; the rest of the game does not.
    if (!fonts_.Settled()) return;
    // The renderer picked fallback faces while one was missing; a new one picks the arrived face.
    if (fonts_.TakeArrival()) MakeRenderer();

    platform::Engine& engine = app_->engine();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        WindowEvents::Outcome outcome = windowEvents_.Handle(event, engine, input_);
        if (outcome == WindowEvents::Outcome::Quit) finished_ = true;
        if (outcome != WindowEvents::Outcome::Other) continue;
        int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
        window_->WindowSize(windowWidth, windowHeight);
        window_->DrawableSize(drawableWidth, drawableHeight);
        input_.Handle(event, engine, {static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                      {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)},
                      renderer_->Area());
    }
    if (finished_) return;
    RefreshSizes();

    double now = Seconds();
    float deltaTime = static_cast<float>(std::clamp(now - last_, 0.0, kLongestFrame));
    last_ = now;
    // Advert events reach the game between frames: the frame below queues, its end delivers.
    if (adverts_) adverts_->Update();
    app_->Frame(deltaTime);
    window_->Swap();
    store_.AfterFrame(platform::Device::Prefs().CommitCount());

    // The player may choose another language in the game; its face is fetched then.
    if (std::string language = Localize::Instance().Language(); language != language_) {
        language_ = language;
        fonts_.Require(language_);
    }
    web_publish_frame();
    if (firstFrame_) {
        firstFrame_ = false;
        web_publish_ready();
    }
    if (app_->Quit()) finished_ = true;
}
