/*
 * Opens an SDL window with an OpenGL ES 3.0 context and turns what was drawn into pictures and PNG
 * files. Open picks the real display or SDL's offscreen driver, then Create builds subsystem,
 * window and context in that order; a failure on the way drops the half-built object, whose
 * destructor undoes the steps reached. Read has to come after drawing and before Swap, and turns
 * GL's bottom-up rows into the top-first Picture that SavePng writes, through SDL2_image in the
 * browser build and libpng elsewhere.
 */
#include "platform/render/GlWindow.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <SDL2/SDL_image.h>
#else
#include <png.h>
#endif

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

namespace platform::render {
namespace {
// A variable that is set but empty counts as unset.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

// A point outside the picture reads as transparent black instead of failing. Inside, four bytes a
// pixel: in a picture 540 wide, (1, 2) starts at byte (2 * 540 + 1) * 4 = 4324. Relies on rgba
// holding width * height * 4 bytes.
Color Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Looks at the environment alone and connects to nothing, so a stale DISPLAY still gives true and
// the failure then comes from Create.
bool HasDisplay() {
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
}

// The doubled backslashes leave \n in the text shown, for the player's own printf to turn into
// line breaks.
std::string NoDisplayMessage(const std::string& command) {
    return "diskrider: no display was found (DISPLAY and WAYLAND_DISPLAY are not set), so the window cannot "
           "open.\n"
           "Play without a window instead, with the taps in a script (one \"<frame> <command>\" a line):\n"
           "  printf '10 down 540 960\\n14 up\\n' > run.txt\n"
           "  " + command + " --headless --script run.txt --events events.jsonl --state state.json\n"
           "or take a picture of the game, which needs no display:\n"
           "  " + command + " --screenshot game.png --frames 30\n"
           "Both keep their progress in memory and leave the saved game alone.\n";
}

// whyNot may be null; it is written on failure only.
std::unique_ptr<GlWindow> GlWindow::Open(const WindowSettings& settings, std::string* whyNot) {
    auto fail = [&](std::string reason) -> std::unique_ptr<GlWindow> {
        if (whyNot) *whyNot = std::move(reason);
        return nullptr;
    };
    bool offscreen = false;
    if (settings.forceOffscreen || !HasDisplay()) {
        if (!settings.allowOffscreen && !settings.forceOffscreen) return fail("no display");
        // Must come before Create, because SDL picks its video driver when the video subsystem
        // starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        offscreen = true;
    }
    // SDL's X11 default, GLX, is kept on purpose: with Mesa's software renderer its buffer swaps go
    // through shared memory, several milliseconds a frame faster than EGL's.
    std::string reason;
    std::unique_ptr<GlWindow> window = Create(settings, reason);
    if (!window) return fail(reason);
    window->offscreen_ = offscreen;
    return window;
}

std::unique_ptr<GlWindow> GlWindow::Create(const WindowSettings& settings, std::string& reason) {
    // SDL reads the class when its video starts.
    if (!settings.windowClass.empty()) {
        // The final 0 tells setenv to keep a value that is already there.
        setenv("SDL_VIDEO_X11_WMCLASS", settings.windowClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.windowClass.c_str(), 0);
    }
    // A failure here returns before a GlWindow exists, so its destructor does not quit a subsystem
    // that never started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlWindow> window(new GlWindow());  // from here on it quits the subsystem again
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, flags);
    if (!window->window_) {
        reason = std::string("the window cannot be created: ") + SDL_GetError();
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        reason = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    return window;
}

// Also runs for a window that Create gave up on, hence the null checks. The context goes before
// its window, and both before the video subsystem they live in. GL objects made in this context
// must be released earlier, while it is still current.
GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::uint32_t GlWindow::Id() const {
    return SDL_GetWindowID(window_);
}

// In pixels, which on a high-DPI display can be more than WindowSize gives: a window 540 wide at
// scale 2 can have 1080 pixels across.
void GlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::WindowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

void GlWindow::ToggleFullScreen() {
    // The desktop flag contains the plain full-screen bit, so either kind of full screen counts as
    // full.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warn("full screen cannot be {}: {}", full ? "left" : "entered", SDL_GetError());
}

// Acts on the current context. The result is ignored, so a driver that refuses the interval causes
// no error here.
void GlWindow::SetVsync(bool on) {
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// The area is in GL's pixels, with y counted from the bottom. Rows are copied in reverse: for a
// height of 960, picture row 0 comes from row 959 of what GL returned.
Picture GlWindow::Read(const GameArea& area) const {
    Picture picture;
    picture.width = area.width;
    picture.height = area.height;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(area.width) * area.height * 4);
    // Rows are packed without padding, as the row arithmetic below expects. The setting stays in
    // the GL state afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    std::size_t row = static_cast<std::size_t>(area.width) * 4;
    for (int y = 0; y < area.height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(area.height - 1 - y) * row], row,
                    &picture.rgba[static_cast<std::size_t>(y) * row]);
    // The back buffer's alpha means nothing outside the game: the picture is opaque.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    return picture;
}

bool SavePng(const Picture& picture, const std::filesystem::path& file) {
    if (picture.width <= 0 || picture.height <= 0) {
        Log::Error("no picture to write to {}", file.string());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The surface only borrows the pixels; IMG_SavePNG copies what it needs.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        Log::Error("cannot prepare the picture for {}: {}", file.string(), SDL_GetError());
        return false;
    }
    // Opaque output: the alpha of the back buffer means nothing outside the game.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    int result = IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        Log::Error("cannot write {}: {}", file.string(), IMG_GetError());
        return false;
    }
    return true;
#else
    // libpng's simplified API wants the struct zeroed and the version filled in before any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 keeps 8-bit samples as they are, the second means rows follow each other without
    // gaps, top row first, just as Picture stores them.
    if (!png_image_write_to_file(&image, file.string().c_str(), 0, picture.rgba.data(), 0, nullptr)) {
        Log::Error("cannot write {}: {}", file.string(), image.message);
        return false;
    }
    return true;
#endif
}

}  // namespace platform::render
