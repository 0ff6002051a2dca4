#include <filesystem>
#include <iostream>

#include "AssetFolder.h"
#include "CommandLine.h"
#include "HeadlessDriver.h"
#ifdef DISKRIDER_HAS_WINDOW
#include "window/Window.h"
#elif defined(DISKRIDER_WINDOW_EXE)
#include "WindowLauncher.h"
#endif

int main(int argc, char** argv) {
#ifdef DISKRIDER_ASSET_DIR
    const std::filesystem::path defaultAssets = FindAssetFolder(DISKRIDER_ASSET_DIR);
#else
    const std::filesystem::path defaultAssets = FindAssetFolder({});
#endif
    CommandLineResult parsed = ParseCommandLine(argc, argv, defaultAssets);
    if (parsed.exitCode) return *parsed.exitCode;
    AppOptions& options = parsed.options;
    // The window executable reads the same command line again and says these itself.
    auto sayNotices = [&] {
        for (const auto& notice : parsed.notices) std::cerr << "diskrider: " << notice << "\n";
    };
#ifdef DISKRIDER_HAS_WINDOW
    sayNotices();
    if (!options.headless) return RunWindow(options);
#elif defined(DISKRIDER_WINDOW_EXE)
    // The drawing libraries live in their own executable, so a headless run never loads them.
    if (!options.headless) return LaunchWindowExecutable(DISKRIDER_WINDOW_EXE, argv);
    sayNotices();
#else
    sayNotices();
    if (!options.headless) {
        std::cout << "diskrider: this build has no window; running headless on the main scene for "
                  << options.maxFrames << " frames.\n";
        options.headless = true;
    }
#endif
    return RunHeadless(options);
}
