#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

struct SDL_Window;

namespace platform::render {

struct WindowSettings {
    std::string title = "Disk Rider";
    int width = 540;
    int height = 960;
    bool visible = true;
    // Without a display, draw into SDL's offscreen video driver (screenshots); otherwise refuse.
    bool allowOffscreen = false;
    // Draw off screen even with a display (pictures of a size no display need hold).
    bool forceOffscreen = false;
    // The class docks and task bars tie the window to its launcher by (the desktop entry's
    // StartupWMClass); empty: SDL's default, the executable's name. SDL_VIDEO_X11_WMCLASS and
    // SDL_VIDEO_WAYLAND_WMCLASS set by the user still win.
    std::string windowClass;
};

// An RGBA picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Color At(int x, int y) const;  // x from the left, y from the top
};

// Whether a display can be reached: an X11 or Wayland display, or a video driver chosen by SDL_VIDEODRIVER.
bool HasDisplay();
// A one-paragraph explanation for the player when there is none, with commands that start the game as
// `command` (the executable as it can be typed from the working folder) and need no display.
std::string NoDisplayMessage(const std::string& command);

// A window with an OpenGL ES 3.0 context, made current on creation.
class GlWindow {
public:
    // nullptr, with the reason in *whyNot, when no window or context can be made.
    static std::unique_ptr<GlWindow> Open(const WindowSettings& settings, std::string* whyNot);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* Sdl() const { return window_; }
    std::uint32_t Id() const;
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    void Swap();
    // Turns on vsync when the driver has it; frames are paced by the caller either way.
    void SetVsync(bool on);
    // Between a window and the whole screen (the desktop's resolution is kept).
    void ToggleFullScreen();
    // The pixels of an area of the back buffer (after drawing, before Swap).
    Picture Read(const GameArea& area) const;
    bool Offscreen() const { return offscreen_; }

private:
    GlWindow() = default;
    // nullptr with the reason when it fails.
    static std::unique_ptr<GlWindow> Create(const WindowSettings& settings, std::string& reason);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

// Writes a picture as a PNG; false with a logged error when it cannot be written.
bool SavePng(const Picture& picture, const std::filesystem::path& file);

}  // namespace platform::render
