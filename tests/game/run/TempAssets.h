/*
 * Points the resource loader at a fresh directory under the system's temporary path for the
 * lifetime of one object, so a test can write templates and load them by resource path. The
 * constructor saves the current root and the destructor restores it, so nested instances must go
 * in reverse order of creation.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Game/GameComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"

namespace runtest {

// A throw-away asset root holding the few templates a test writes; the real root comes back afterwards.
class TempAssets {
public:
    TempAssets() {
        std::random_device seed;
        root_ = std::filesystem::temp_directory_path() / ("diskrider_run_" + std::to_string(seed()));
        std::filesystem::create_directories(root_);
        previous_ = platform::Resources::Root();
        platform::Resources::SetRoot(root_);
        platform::Resources::ClearCache();
        auto& registry = platform::ComponentRegistry::Instance();
        RegisterGameComponents(registry);
    }
    ~TempAssets() {
        platform::Resources::ClearCache();
        platform::Resources::SetRoot(previous_);
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Writes "<resourcePath>.json" below the root.
    void Write(const std::string& resourcePath, const std::string& json) const {
        const auto file = root_ / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
        // Drops what was loaded earlier, so a path written twice is read again with its new text.
        platform::Resources::ClearCache();
    }
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

}  // namespace runtest
