// gtest first: X11's headers, below, define macros (None, Bool) that gtest's names would collide with.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#undef None
#undef Bool

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/render/GlWindow.h"

namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Docks tie a window to its launcher by the window's class: the window carries the class it is given
// (the desktop entry's StartupWMClass), as the X server reports it.
TEST(WindowClass, TheWindowCarriesTheClassItIsGiven) {
    if (!platform::render::HasDisplay()) GTEST_SKIP() << "no display";
    if (std::system("command -v xprop > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xprop";
    const auto x11 = Variable("SDL_VIDEO_X11_WMCLASS");
    const auto wayland = Variable("SDL_VIDEO_WAYLAND_WMCLASS");
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    std::string reported;
    {
        platform::render::WindowSettings settings;
        settings.visible = false;
        settings.windowClass = "com.kelvra.diskrider";
        std::string why;
        auto window = platform::render::GlWindow::Open(settings, &why);
        ASSERT_NE(window, nullptr) << why;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window->Sdl(), &info)) << SDL_GetError();
        if (info.subsystem == SDL_SYSWM_X11) {
            const std::string command = "xprop -id " + std::to_string(info.info.x11.window) + " WM_CLASS";
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char line[256];
                while (fgets(line, sizeof line, pipe)) reported += line;
                pclose(pipe);
            }
        }
    }
    Restore("SDL_VIDEO_X11_WMCLASS", x11);
    Restore("SDL_VIDEO_WAYLAND_WMCLASS", wayland);
    if (reported.empty()) GTEST_SKIP() << "not an X11 window";
    EXPECT_EQ(reported, "WM_CLASS(STRING) = \"com.kelvra.diskrider\", \"com.kelvra.diskrider\"\n");
}

}  // namespace
