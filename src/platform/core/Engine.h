#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineModule.h"
#include "platform/core/FunctionRef.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Sequence.h"
#include "platform/input/Input.h"

namespace platform {

class Template;
class Assets;

// The scene and the frame loop. One engine is current at a time; the free functions below use it.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // One frame, in the order of docs/architecture.md.
    void Frame(float deltaTime);

    // Objects
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Takes a fully built object tree (a template copy) into the scene and runs its creation hooks.
    GameObject& Adopt(std::unique_ptr<GameObject> tree, GameObject* parent);
    // Takes several trees in at once; creation hooks run after all of them are in the scene.
    std::vector<GameObject*> AdoptAll(std::vector<std::unique_ptr<GameObject>> trees, GameObject* parent);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    void MarkSurvivesSceneLoad(GameObject& object);
    // Outside a frame, carries out pending destruction now (tests and start-up code).
    void FlushDestroyed();

    const GameObject::ChildList& Roots() const { return roots_; }
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // The first active object with that tag and name (FindAllWithTag's first of that name), or nullptr.
    GameObject* FindWithTagAndName(std::string_view tag, std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        VisitActive([&](GameObject& object) {
            found = object.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        FindObjectsOfType(found);
        return found;
    }
    // The same into a buffer the caller keeps (cleared first), so a search every frame does not allocate.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& found) const {
        found.clear();
        VisitActive([&](GameObject& object) {
            object.VisitComponents<T>([&](T& component) { found.push_back(&component); });
            return false;
        });
    }
    // Visits active objects in scene order until the visitor returns true.
    void VisitActive(FunctionRef<bool(GameObject&)> visitor) const;

    // Scenes: the load happens at the end of the frame that asked for it.
    void LoadScene(std::string name);
    const std::string& SceneName() const { return sceneName_; }
    void SetSceneLoader(std::function<bool(Engine&, const std::string&)> loader) { sceneLoader_ = std::move(loader); }
    // Loads a scene now, outside a frame (start-up).
    bool LoadSceneNow(const std::string& name);

    // Time
    float DeltaTime() const { return deltaTime_; }
    double GameTime() const { return gameTime_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    double Realtime() const { return realtimeSource_ ? realtimeSource_() : virtualRealtime_; }
    void SetRealtimeSource(std::function<double()> source) { realtimeSource_ = std::move(source); }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Pause and resume of the application (background, focus).
    void SetPaused(bool paused);

    // Modules take their turns in the order they were added. A module that goes before the engine
    // leaves it by itself; one still in the engine when the engine goes is told nothing more.
    void AddModule(EngineModule& module);
    void RemoveModule(EngineModule& module);

    Input& input() { return *input_; }
    Scheduler& scheduler() { return scheduler_; }

    // Runs a hook and logs any failure without letting it escape the frame.
    template <class F>
    static void Guard(const Component& component, const char* hook, F&& call);

private:
    friend class GameObject;
    friend class Component;

    // The component bookkeeping that GameObject calls.
    void Attach(std::unique_ptr<GameObject> object, GameObject* parent);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void ComponentAdded(Component& component);
    // A component that left the frame visits comes back at the end of them.
    void RejoinFrames(Component& component);
    void ActivationChanged(GameObject& object, bool wasActive);
    void StructureChanged(GameObject& object);

    template <class F>
    void ForEachLiveComponent(bool startedOnly, F&& visit);
    template <class F>
    void ForEachHooked(std::vector<Component*>& hooked, std::size_t Component::*index,
                       bool Component::*noHook, F&& visit);
    void StartPending();
    void RunPhysics(float deltaTime);
    void EndOfFrame();
    void RunCreate(Component& component);
    void RunCreateTree(GameObject& object);
    // Puts a built tree into the scene without running its creation hooks.
    void TakeIn(std::unique_ptr<GameObject> tree, GameObject* parent);
    void MarkInScene(GameObject& object);
    void MarkDestroyPending(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ForgetComponent(Component& component);
    void RunDestroyedHooks(GameObject& object);
    void EndSequencesOf(GameObject& object);
    void CompactComponents();

    GameObject::ChildList roots_;
    std::vector<Component*> components_;  // created ones, in creation order; null where destroyed at once
    // The created ones whose frame or physics-step hook is not known to be the empty default, in
    // creation order, so each frame's visits pass by none of the many without one.
    std::vector<Component*> frameHooked_;
    std::vector<Component*> physicsStepHooked_;
    std::vector<Handle<Component>> toStart_;
    std::vector<Handle<GameObject>> pendingObjectDestroys_;
    std::vector<Handle<Component>> pendingComponentDestroys_;
    std::vector<std::vector<Handle<GameObject>>> spareTrees_;  // reused by walks over an object's tree, one a depth
    Scheduler scheduler_;
    std::vector<EngineModule*> modules_;
    std::unique_ptr<Input> input_;

    std::string sceneName_;
    std::string pendingScene_;
    std::function<bool(Engine&, const std::string&)> sceneLoader_;

    float deltaTime_ = 0;
    double gameTime_ = 0;
    double physicsTime_ = 0;
    double virtualRealtime_ = 0;
    std::function<double()> realtimeSource_;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool componentsDirty_ = false;  // components_ holds emptied slots
    bool hooksDirty_ = false;       // a hook list holds emptied slots
    bool inFrame_ = false;
};

// Free functions on the current engine, as the game uses them. With no engine running there is
// nothing to find, destroy or load: they answer nothing and do nothing.
Engine* CurrentEngine();
// The primary pointer of the current engine; nullptr when none runs.
Input* CurrentInput();
GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
void Destroy(GameObject& object);
void Destroy(Component& component);
void DestroyImmediate(GameObject& object);
void DontDestroyOnLoad(GameObject& object);
GameObject* Find(std::string_view nameOrPath);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindAllWithTag(std::string_view tag);
GameObject* FindWithTagAndName(std::string_view tag, std::string_view name);
template <class T>
T* FindObjectOfType() {
    const Engine* engine = CurrentEngine();
    return engine ? engine->FindObjectOfType<T>() : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    const Engine* engine = CurrentEngine();
    return engine ? engine->FindObjectsOfType<T>() : std::vector<T*>{};
}
void LoadScene(std::string name);

}  // namespace platform

#include "platform/core/Log.h"

template <class F>
void platform::Engine::Guard(const Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error("{} of a component on '{}' failed: {}", hook, component.gameObject().Path(), error.what());
    } catch (...) {
        Log::Error("{} of a component on '{}' failed with an unknown exception", hook, component.gameObject().Path());
    }
}
