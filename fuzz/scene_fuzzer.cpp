// Feeds arbitrary text to the template reader as a scene of the game: every component type of the game
// can be named, templates it refers to come from the game's own content, and what it builds runs
// its start-up and a few frames on an in-memory device before it is torn down.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Game/GameComponents.h"
#include "StructureMutator.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/EventSystem.h"

namespace {

constexpr int kFrames = 3;
// Past the object limit a scene is refused while it is read. Below it, a scene of many objects runs the
// same code as a small one, only for longer (about 40 microseconds an object under the sanitizers), and
// the coverage counters that grow with the object count pull the corpus towards ever larger scenes; so a
// scene larger than the first stage (630 objects) is read and checked but not built. Every template the
// stages place comes in the seeds on its own (fuzz/seeds/scene).
constexpr std::size_t kBuiltObjects = 700;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    platform::Log::KeepOn(false);
    RegisterGameComponents(platform::ComponentRegistry::Instance());
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    platform::DeviceOptions options;
    options.inMemory = true;
    options.assetRoot = DISKRIDER_ASSET_DIR;
    platform::InstallHeadlessDevice(options);
    return 0;
}

// Placements of the game's own templates; whole stages only in more copies than one scene may hold
// (eleven of the largest pass the object limit), as a few of them running for three frames would
// take most of the fuzzing time.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    return fuzzshape::Mutate(data, size, maxSize, seed,
                             {{"Prefabs/Coin"}, {"Prefabs/Blocks/Block_3"}, {"Stage/Stage_3", 11}});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = platform::Resources::ParseJson("Scenes/Fuzz", std::string(text));
    if (!document) return 0;
    const auto parsed = platform::Template::Parse("Scenes/Fuzz", *document);
    if (!parsed || parsed->objectCount > kBuiltObjects) return 0;

    platform::PhysicsWorld physics;
    platform::TweenSystem tweens;
    platform::Engine engine;
    platform::EventSystem events(engine);
    engine.AddModule(physics);
    engine.AddModule(events);
    engine.AddModule(tweens);
    if (parsed->isScene) {
        engine.AdoptAll(platform::TemplateBuilder::Build(*parsed), nullptr);
    } else {
        platform::Instantiate(*parsed);
    }
    for (int frame = 0; frame < kFrames; ++frame) engine.Frame(1.0f / 60.0f);
    // Whatever the game switched on for the scene, the next input starts from silence.
    platform::Log::SetEnabled(false);
    return 0;
}
