#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PictureChecks.h"

namespace window_test {
namespace {

// The share of the runner's own blue (a deep, saturated blue, unlike the pale sky and the cyan disks)
// in a region around where the runner stands on the screen.
float RunnerBlue(const platform::render::Picture& picture) {
    const int x0 = picture.width * 40 / 100, x1 = picture.width * 60 / 100;
    const int y0 = picture.height * 57 / 100, y1 = picture.height * 66 / 100;
    int blue = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const platform::Color c = picture.At(x, y);
            blue += c.b > 0.55f && c.r < 0.35f && c.g < 0.55f && c.b - c.g > 0.25f;
        }
    return static_cast<float>(blue) / static_cast<float>(all);
}

// Stage 1's winning run passes the first checkpoint arch around frame 300; at every moment of the pass
// the runner stays in sight: the banner goes over the top of the picture, never across the runner.
TEST(CheckpointPicture, TheArchNeverHidesTheRunnerWhileTheCameraPassesUnderIt) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "diskrider_checkpoint_pass";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script = std::string(DISKRIDER_ASSET_DIR) + "/../tests/data/scripts/stage_1_win.txt";
    for (int frame : {300, 303, 306, 309}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::filesystem::path out = dir / ("pass_" + std::to_string(frame) + ".png");
        const std::string command = std::string("\"") + DISKRIDER_EXE + "\" --screenshot \"" + out.string() +
                                    "\" --size 540x960 --frames " + std::to_string(frame) + " --script \"" +
                                    script + "\" --pref DRAG_HINT_DONE=True > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::optional<platform::render::Picture> picture = LoadPicture(out.string());
        ASSERT_TRUE(picture) << out;
        EXPECT_GT(RunnerBlue(*picture), 0.15f) << "the runner is hidden in " << out;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace window_test
