/*
 * Gives the engine a loader that turns a scene name into a cached template and its objects,
 * returning false after logging when the template is missing or is not a scene.
 */
#include "platform/assets/SceneLoading.h"

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

void InstallSceneLoader(Engine& engine) {
    engine.SetSceneLoader([](Engine& target, const std::string& name) {
        auto scene = Resources::LoadTemplate("Scenes/" + name);
        if (!scene) {
            Log::Error("scene '{}' cannot be loaded", name);
            return false;
        }
        if (!scene->isScene) {
            Log::Error("Scenes/{}: a scene file holds \"objects\"", name);
            return false;
        }
        // Build runs anew on each load, so the cached template stays unchanged; the null parent
        // makes these objects roots.
        target.AdoptAll(TemplateBuilder::Build(*scene), nullptr);
        // Emitted after adoption, so the event is not sent for a load that failed.
        EventLog::Emit("scene_loaded", [&] { return Json{{"name", name}}; });
        return true;
    });
}

}  // namespace platform
