// Feeds arbitrary text to the template reader as a template file, builds what it accepts in a live
// scene, runs a frame and tears it down again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/scene/SceneComponents.h"
#include "platform/ui/UiComponents.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    auto& registry = platform::ComponentRegistry::Instance();
    platform::RegisterSceneComponents(registry);
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterUiComponents(registry);
    // Template references resolve inside an empty root, so they exercise the refusal paths only.
    platform::Resources::SetRoot(std::filesystem::temp_directory_path() / "diskrider_template_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::Json document = platform::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return 0;
    const auto parsed = platform::Template::Parse("Fuzz/Input", document);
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
