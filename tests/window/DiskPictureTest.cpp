/*
 * Runs the game executable on a scripted stage for 250 frames, has it write a screenshot, and
 * measures how much of chosen regions is disk blue. The picture is loaded, converted to plain RGBA
 * bytes and packed without row padding, because the measuring function indexes it by width alone.
 * It needs a display, and skips the test when there is none.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/GlWindow.h"
#include "support/TempDir.h"

namespace window_test {
namespace {

using platform::render::Picture;

// The share of the disks' blue in a region given as fractions of the picture, from the top-left.
float DiskBlueShare(const Picture& picture, float left, float top, float right, float bottom) {
    int hits = 0;
    int total = 0;
    for (int y = static_cast<int>(top * picture.height); y < static_cast<int>(bottom * picture.height); ++y) {
        for (int x = static_cast<int>(left * picture.width); x < static_cast<int>(right * picture.width);
             ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            // Blue must also lead red by more than 90, which keeps pale colours out: 60, 160, 230
            // is a hit, while white fails on its red.
            hits += p[0] < 110 && p[1] > 120 && p[2] > 170 && p[2] > p[0] + 90;
            ++total;
        }
    }
    // An empty region gives 0 instead of a division by zero.
    return total ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
}

// Mid-run on stage 3 with the arms raised: both stacks show, left and right of the runner.
TEST(DiskPicture, BothArmsCarryTheirStacksMidRun) {
    if (!platform::render::HasDisplay()) GTEST_SKIP() << "no display";
    const TempDir scratch;
    const std::filesystem::path dir = scratch.path() / "diskrider_disk_picture";
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / "run.png";
    const std::string script =
        std::string(DISKRIDER_ASSET_DIR) + "/../tests/data/scripts/stage_3_in_window.txt";
    const std::string command = std::string("\"") + DISKRIDER_EXE + "\" --screenshot \"" + out.string() +
                                "\" --frames 250 --pref LEVEL_COUNT=3 --script \"" + script +
                                "\" --data-dir \"" + (dir / "data").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SDL_Surface* loaded = IMG_Load(out.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // On a little-endian machine this format lies in memory as R, G, B, A, the byte order the
    // colour test reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    Picture picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad rows, so the pitch can exceed width * 4; copying row by row drops the
        // padding.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        picture.rgba.insert(picture.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    EXPECT_GT(DiskBlueShare(picture, 0.0f, 0.3f, 0.45f, 0.6f), 0.02f) << "the left arm's stack";
    EXPECT_GT(DiskBlueShare(picture, 0.55f, 0.3f, 1.0f, 0.6f), 0.02f) << "the right arm's stack";
    EXPECT_LT(DiskBlueShare(picture, 0.0f, 0.75f, 1.0f, 1.0f), 0.005f) << "no disk left on the track behind";
}

}  // namespace
}  // namespace window_test
