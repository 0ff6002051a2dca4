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
    CommandLineResult parsed = ParseCommandLine(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    AppOptions& options = parsed.options;
#ifdef DISKRIDER_ASSET_DIR
    if (options.assets.empty()) options.assets = FindAssetFolder(DISKRIDER_ASSET_DIR);
#else
    if (options.assets.empty()) options.assets = FindAssetFolder({});
#endif
#ifdef DISKRIDER_HAS_WINDOW
    if (!options.headless) return RunWindow(options);
#elif defined(DISKRIDER_WINDOW_EXE)
    // The drawing libraries live in their own executable, so a headless run never loads them.
    if (!options.headless) return LaunchWindowExecutable(DISKRIDER_WINDOW_EXE, argv);
#else
    if (!options.headless) {
        std::cout << "diskrider: this build has no window; running headless on the main scene for "
                  << options.maxFrames << " frames.\n";
        options.headless = true;
    }
#endif
    return RunHeadless(options);
}
