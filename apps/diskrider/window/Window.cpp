#include "Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "../EventLogFile.h"
#include "../GameApp.h"
#include "../ScriptPlayer.h"
#include "AppUtil.h"
#include "../bot/Bot.h"
#include "DesktopAdverts.h"
#include "FocusRing.h"
#include "FrameParts.h"
#include "FrameStats.h"
#include "Game/KeyCommand.h"
#include "PauseOverlay.h"
#include "SdlVibrator.h"
#include "StartupTimes.h"
#include "StoreNoticeBanner.h"
#include "ProcessStats.h"
#include "WindowControls.h"
#include "platform/audio/MixerSpeaker.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Gl.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kScreenshotFrameTime = 1.0f / 60.0f;
// A stalled window (dragged, debugger) must not make physics catch up on seconds at once.
constexpr float kLongestFrame = 0.1f;
// A paused window draws its still picture again at least this often, in case the system lost it
// without telling.
constexpr int kPausedRedrawMilliseconds = 1000;
// The desktop entry's name (packaging/): docks match the window's class against its StartupWMClass.
constexpr const char* kDesktopEntry = "com.kelvra.diskrider";
// --verbose reports the frame times this often.
constexpr double kFrameReportSeconds = 10;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The headless executable (beside this one) as it can be typed from the working folder: relative when
// it lies below it ("build/release/diskrider" from the repository root), absolute otherwise.
std::string HeadlessCommand() {
    std::error_code error;
    // This link names the running executable; if it cannot be read, the bare command name has to
    // do.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "diskrider";
    const std::filesystem::path exe = self.parent_path() / "diskrider";
    const std::filesystem::path relative = std::filesystem::relative(exe, std::filesystem::current_path(error), error);
    // A relative path that begins with ".." leads out of the working folder, and then the absolute
    // path is shown.
    if (!error && !relative.empty() && *relative.begin() != "..") {
        const std::string text = relative.string();
        // A shell looks up a name without a slash in PATH, so "diskrider" has to become
        // "./diskrider" to run from the current folder.
        return text.find('/') == std::string::npos ? "./" + text : text;
    }
    return exe.string();
}

std::string ProductName() {
    if (platform::Device::IsInstalled()) {
        std::string name = platform::Device::System().ProductName();
        if (!name.empty()) return name;
    }
    return "Disk Rider";
}

}  // namespace

int RunWindow(const AppOptions& options) {
    const bool screenshot = !options.screenshot.empty();
    if (!platform::render::HasDisplay() && !screenshot) {
        std::cout << platform::render::NoDisplayMessage(HeadlessCommand());
        return 1;
    }

    platform::render::WindowSettings settings;
    settings.allowOffscreen = screenshot;
    settings.windowClass = kDesktopEntry;
    if (options.width > 0 && options.height > 0) {
        settings.width = options.width;
        settings.height = options.height;
        // A picture of a chosen size is drawn off screen, where no part of it can fall outside a display.
        settings.forceOffscreen = screenshot;
    }
    std::string whyNot;
    auto window = platform::render::GlWindow::Open(settings, &whyNot);
    if (!window) {
        if (whyNot == "no display")
            std::cout << platform::render::NoDisplayMessage(HeadlessCommand());
        else
            std::cerr << "diskrider: " << whyNot << "\n";
        return 1;
    }
    window->SetVsync(!screenshot);

    FrontEndHooks hooks;
    hooks.makeAdverts = MakeDesktopRewardedAdverts;
    hooks.makeVibrator = [] { return std::make_unique<SdlVibrator>(); };
    // A screenshot is silent: it opens no audio device.
    if (!screenshot) hooks.makeSpeaker = [] { return std::make_unique<platform::audio::MixerSpeaker>(); };
    GameApp app(options, std::move(hooks));
    if (!app.FolderInUse().empty()) {
        std::cerr << "diskrider: " << app.FolderInUse() << "\n";
        // A player who started the game from a menu sees no terminal.
        if (!screenshot)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ProductName().c_str(), app.FolderInUse().c_str(),
                                     window->Sdl());
        return 2;
    }
    platform::Engine& engine = app.engine();

    ScriptPlayer script(engine);
    if (!options.script.empty()) {
        if (std::string problem = script.Load(options.script); !problem.empty()) {
            std::cerr << "diskrider: " << problem << "\n";
            return 2;
        }
    }
    // The attract mode: the bot plays run after run until the window closes.
    std::optional<bot::Bot> player;
    if (options.bot) player.emplace(engine, bot::Bot::Settings{options.botSkill, options.seed, false});
    // Declared after the game, so the log closes before the game's objects go.
    EventLogFile events;
    if (!options.events.empty()) {
        if (std::string problem = events.Open(options.events); !problem.empty()) {
            std::cerr << "diskrider: " << problem << "\n";
            return 2;
        }
    }
    events.SetFrameSource([&engine] { return engine.FrameCount(); });
    SDL_SetWindowTitle(window->Sdl(), ProductName().c_str());
    platform::render::Renderer renderer(engine, ProductName());
    engine.AddModule(renderer);
    struct Detach {
        platform::Engine& engine;
        platform::render::Renderer& renderer;
        ~Detach() { engine.RemoveModule(renderer); }
    } detach{engine, renderer};

    if (screenshot) {
        renderer.splash().Skip();  // a screenshot shows the game, not the splash
    } else {
        Clock::time_point started = Clock::now();
        engine.SetRealtimeSource([started] { return SecondsSince(started); });
    }

    auto* adverts = platform::Device::IsInstalled()
                        ? dynamic_cast<DesktopRewardedAdverts*>(&platform::Device::Adverts())
                        : nullptr;
    WindowControls controls([] { return static_cast<bool>(AppUtil::IS_PLAYING); });
    WindowInput& input = controls.input();
    Clock::time_point start = Clock::now();
    // A script's keys take the window's own key path, pause and full screen included.
    bool fullScreenAsked = false;
    struct HeadlessKeysAgain {
        ~HeadlessKeysAgain() { RegisterHeadlessKeyCommand(); }  // the handler below ends with this frame
    } headlessKeysAgain;
    RegisterKeyCommand([&](platform::ScriptRun& run, GameKey key, bool down) {
        if (controls.HandleKey(key, down, run.engine(), renderer.Area()) ==
            WindowControls::Outcome::ToggleFullScreen)
            fullScreenAsked = true;
        return std::string();
    });
    auto* speaker = platform::Device::IsInstalled()
                        ? dynamic_cast<platform::audio::MixerSpeaker*>(&platform::Device::Speaker())
                        : nullptr;
    auto areaSize = [&] {
        const auto& area = renderer.Area();
        return platform::Vec2(static_cast<float>(area.width), static_cast<float>(area.height));
    };
    renderer.SetOverlay([adverts, &controls](platform::render::Painter& painter) {
        DrawFocusRing(painter);
        if (adverts) adverts->Draw(painter);
        if (controls.PlayerPaused()) DrawPauseOverlay(painter);
        DrawStoreNotice(painter);
    });
    if (adverts) {
        input.SetConsumer({[&](platform::Vec2 p) { return adverts->PointerDown(p, areaSize()); },
                           [&](platform::Vec2 p) { return adverts->PointerUp(p, areaSize()); }});
    }

    auto refreshSizes = [&] {
        int width = 0, height = 0;
        window->DrawableSize(width, height);
        renderer.SetDrawableSize(width, height);
        engine.input().SetScreenSize(areaSize());
    };
    refreshSizes();

    // The splash goes on screen before the game loads its scene, so the window shows it at once.
    StartupTimes startup;
    if (!screenshot) {
        renderer.DrawingStep();
        window->Swap();
        startup.Shown(renderer.splash().Finished());
    }

    if (!app.Start()) {
        std::cerr << "diskrider: " << app.StartupError() << "\n";
        return 2;  // as a headless run answers the same start-up
    }

    FrameStats stats;
    FrameParts parts;
    // --verbose: the frame times of the last ten seconds, reported and started again.
    FrameStats recent;
    Clock::time_point recentSince = Clock::now();
    bool pausedPictureDrawn = false;
    Clock::time_point pausedPictureAt = Clock::now();
    double firstFrameSeconds = -1;
    bool running = true;
    int frame = 0;
    Clock::time_point last = Clock::now();
    while (running) {
        Clock::time_point frameStart = Clock::now();
        SDL_Event event;
        bool pictureMayHaveChanged = false;  // by anything but the pointer moving
        while (SDL_PollEvent(&event)) {
            if (event.type != SDL_MOUSEMOTION && event.type != SDL_FINGERMOTION) pictureMayHaveChanged = true;
            int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
            window->WindowSize(windowWidth, windowHeight);
            window->DrawableSize(drawableWidth, drawableHeight);
            WindowGeometry geometry{{static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                                    {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)},
                                    renderer.Area()};
            switch (controls.Handle(event, engine, geometry, SecondsSince(start))) {
                case WindowControls::Outcome::Quit:
                    running = false;
                    break;
                case WindowControls::Outcome::ToggleFullScreen:
                    window->ToggleFullScreen();
                    break;
                case WindowControls::Outcome::None:
                    break;
            }
        }
        if (!running) break;
        refreshSizes();
        if (speaker) speaker->SetSuspended(controls.Paused());

        // Paused, the game's time and frames stop. The frozen picture (with the pause panel) is drawn
        // once, and again only when an event may have changed it (an expose, a resize, a key), so a
        // paused window costs next to nothing; it waits for the next event instead of spinning.
        if (controls.Paused() && !screenshot) {
            if (!controls.Hidden() && (!pausedPictureDrawn || pictureMayHaveChanged ||
                                       SecondsSince(pausedPictureAt) * 1000 >= kPausedRedrawMilliseconds)) {
                renderer.DrawingStep();
                window->Swap();
                pausedPictureDrawn = true;
                pausedPictureAt = Clock::now();
            }
            SDL_WaitEventTimeout(nullptr, controls.Hidden() ? 250 : kPausedRedrawMilliseconds);
            last = Clock::now();
            continue;
        }
        pausedPictureDrawn = false;

        ++frame;
        if (std::string problem = script.BeforeFrame(frame, areaSize() / ScriptPlayer::kScriptScreen);
            !problem.empty()) {
            std::cerr << "diskrider: " << problem << "\n";
            return 2;
        }
        if (fullScreenAsked) {
            fullScreenAsked = false;
            window->ToggleFullScreen();
        }
        if (player)
            if (std::string problem = player->BeforeFrame(frame, areaSize() / ScriptPlayer::kScriptScreen);
                !problem.empty()) {
                std::cerr << "diskrider: bot: " << problem << "\n";
                return 2;
            }
        float deltaTime = screenshot
                              ? kScreenshotFrameTime
                              : std::clamp(static_cast<float>(SecondsSince(last)), 0.0f, kLongestFrame);
        last = Clock::now();
        controls.BeforeFrame(engine, renderer.Area(), SecondsSince(start), deltaTime);
        // Advert events reach the game between frames: the frame below queues, its end delivers.
        if (adverts) adverts->Update();
        const Clock::time_point gameStart = Clock::now();
        app.Frame(deltaTime);
        if (speaker) speaker->Flush();
        const Clock::time_point swapStart = Clock::now();

        bool lastShot = screenshot && frame >= options.frames;
        platform::render::Picture picture;
        if (lastShot) picture = window->Read(renderer.Drawable());
        window->Swap();
        const Clock::time_point swapEnd = Clock::now();
        startup.Shown(renderer.splash().Finished());
        if (screenshot) glFinish();  // so the measured frame includes the rasterising
        // The first frame, with its shader compiles, is start-up and counted as such; the others are
        // the steady frame times. Writing the PNG is no part of drawing.
        if (firstFrameSeconds < 0)
            firstFrameSeconds = ProcessAgeSeconds();
        else if (screenshot)
            stats.Add(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());

        if (options.verbose && !screenshot) {
            // The frame's own work, from its events to the picture handed over, not the wait for the next.
            const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            recent.Add(milliseconds);
            stats.Add(milliseconds);
            auto ms = [](Clock::time_point from, Clock::time_point to) {
                return std::chrono::duration<double, std::milli>(to - from).count();
            };
            const double drawing = renderer.LastDrawMilliseconds();
            parts.Add({ms(frameStart, gameStart), std::max(0.0, ms(gameStart, swapStart) - drawing), drawing,
                       ms(swapStart, swapEnd)});
            if (SecondsSince(recentSince) >= kFrameReportSeconds) {
                platform::Log::Info("frame times over the last {:.0f} s: median {:.2f} ms, p99 {:.2f} ms ({} frames)",
                                    SecondsSince(recentSince), recent.Percentile(0.5), recent.Percentile(0.99),
                                    recent.Count());
                recent.Clear();
                recentSince = Clock::now();
            }
        }
        if (app.Quit() || script.QuitRequested()) running = false;
        if (lastShot) {
            if (!platform::render::SavePng(picture, options.screenshot)) {
                std::cerr << "diskrider: cannot write the screenshot " << options.screenshot.string() << "\n";
                return 2;  // as a headless run answers a state file it cannot write
            }
            std::cout << "diskrider: wrote " << options.screenshot.string() << " after " << frame
                      << " frames (" << picture.width << "x" << picture.height << "); "
                      << stats.Summary() << "; first frame at "
                      << static_cast<int>(firstFrameSeconds * 1000.0 + 0.5) << " ms; peak memory "
                      << static_cast<int>(static_cast<double>(PeakResidentBytes().value_or(0)) / 1048576.0 +
                                          0.5)
                      << " MB; drawn by " << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << "\n";
            running = false;
        }
        if (!screenshot) {
            int fps = engine.TargetFrameRate() > 0 ? engine.TargetFrameRate() : 60;
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(1.0 / fps)));
        }
    }
    if (options.verbose && !screenshot && stats.Count() > 0)
        platform::Log::Info("frame times over the whole run: median {:.2f} ms, p99 {:.2f} ms ({} frames)",
                            stats.Percentile(0.5), stats.Percentile(0.99), stats.Count());
    if (options.verbose && !screenshot && parts.Count() > 0)
        platform::Log::Info("frame parts over the whole run: {}", parts.Summary());
    if (options.verbose && !screenshot)
        platform::Log::Info("window: {}; peak memory {} MB", startup.Summary(),
                            std::lround(static_cast<double>(PeakResidentBytes().value_or(0)) / 1048576.0));
    return 0;
}
