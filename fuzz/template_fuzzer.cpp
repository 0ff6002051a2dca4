// Feeds arbitrary text to the template reader as a set of template files, builds what the first one
// makes in a live scene, runs a frame and tears it down again. The input holds up to four files,
// Fuzz/Input, Fuzz/A, Fuzz/B and Fuzz/C, each after a line "%%", so that templates can place each
// other (and themselves) in loops, chains and fans.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "StructureMutator.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/scene/SceneComponents.h"
#include "platform/ui/UiComponents.h"

namespace {

const char* const kFiles[] = {"Input", "A", "B", "C"};

std::filesystem::path Root() {
    // Memory, not the disk, when the system has a place for it.
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return base / ("diskrider_template_fuzz_" + std::to_string(getpid()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    auto& registry = platform::ComponentRegistry::Instance();
    platform::RegisterSceneComponents(registry);
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterUiComponents(registry);
    std::filesystem::create_directories(Root() / "Fuzz");
    for (const char* name : kFiles) std::ofstream(Root() / "Fuzz" / (std::string(name) + ".json"), std::ios::trunc);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Root(), ignored);
    });
    platform::Resources::SetRoot(Root());
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    return fuzzshape::Mutate(data, size, maxSize, seed, {{"Fuzz/Input"}, {"Fuzz/A"}, {"Fuzz/B"}, {"Fuzz/C"}});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Most mutations change one file; the others keep what the last input wrote.
    static std::string written[std::size(kFiles)];
    for (std::size_t file = 0; file < std::size(kFiles); ++file) {
        const std::size_t cut = text.find("\n%%\n");
        const std::string_view part = text.substr(0, cut);
        if (part != written[file]) {
            std::ofstream(Root() / "Fuzz" / (std::string(kFiles[file]) + ".json"), std::ios::binary | std::ios::trunc)
                .write(part.data(), static_cast<std::streamsize>(part.size()));
            written[file] = part;
        }
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 4);
    }
    platform::Resources::ClearCache();
    const auto parsed = platform::Resources::LoadTemplate("Fuzz/Input");
    if (!parsed) return 0;

    platform::Engine engine;
    if (parsed->isScene) {
        engine.AdoptAll(platform::TemplateBuilder::Build(*parsed), nullptr);
    } else {
        platform::Instantiate(*parsed);
    }
    engine.Frame(1.0f / 60.0f);
    return 0;
}
