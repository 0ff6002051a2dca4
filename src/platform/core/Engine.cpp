#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace platform {
namespace {
Engine* current = nullptr;
constexpr double kTimeEpsilon = 1e-9;

void CollectTree(GameObject& object, std::vector<Handle<GameObject>>& out) {
    out.emplace_back(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectTree(object.Child(i), out);
}
}  // namespace

Engine::Engine() : input_(std::make_unique<Input>()) {
    if (current) Log::Warn("a second engine replaces the current one");
    current = this;
}

Engine::~Engine() {
    for (auto& sequence : sequences_)
        if (sequence.coroutine) sequence.coroutine.destroy();
    sequences_.clear();
    calls_.clear();
    while (!roots_.empty()) DestroyNow(*roots_.back());
    if (current == this) current = nullptr;
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine is running");
    return *current;
}
bool Engine::HasCurrent() { return current != nullptr; }

// ---------------------------------------------------------------- frame

void Engine::Frame(float deltaTime) {
    inFrame_ = true;
    deltaTime_ = deltaTime;
    gameTime_ += deltaTime;
    virtualRealtime_ += deltaTime;
    ++frameCount_;

    StartPending();
    RunPhysics(deltaTime);
    input_->FixFrame();
    for (EngineModule* module : modules_) module->InterfaceEvents();
    RunFrameHooks();
    ResumeSequences();
    RunDelayedCalls();
    for (EngineModule* module : modules_) module->AdvanceTweens(deltaTime);
    for (EngineModule* module : modules_) module->Draw();
    EndOfFrame();
    inFrame_ = false;
}

void Engine::StartPending() {
    // Components created while starting are started in the same pass.
    for (std::size_t i = 0; i < toStart_.size(); ++i) {
        Component* component = toStart_[i].Get();
        if (!component || component->started_) continue;
        if (!component->IsActiveAndEnabled()) continue;
        component->started_ = true;
        Guard(*component, "OnStart", [&] { component->OnStart(); });
    }
    std::erase_if(toStart_, [](const Handle<Component>& h) {
        const Component* c = h.Get();
        return !c || c->started_;
    });
}

void Engine::RunPhysics(float deltaTime) {
    physicsTime_ += deltaTime;
    while (physicsTime_ + kTimeEpsilon >= Time::kFixedDeltaTime) {
        physicsTime_ -= Time::kFixedDeltaTime;
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* component = components_[i];
            if (!component || !component->started_ || !component->IsActiveAndEnabled()) continue;
            Guard(*component, "OnPhysicsStep", [&] { component->OnPhysicsStep(); });
        }
        for (EngineModule* module : modules_) module->PhysicsStep(Time::kFixedDeltaTime);
    }
}

void Engine::RunFrameHooks() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (!component || !component->started_ || !component->IsActiveAndEnabled()) continue;
        Guard(*component, "OnFrame", [&] { component->OnFrame(); });
    }
}

void Engine::SetPaused(bool paused) {
    EventLog::Emit("app_paused", [&] { return Json{{"paused", paused}}; });
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (!component || !component->IsActiveAndEnabled()) continue;
        Guard(*component, "OnPause", [&] { component->OnPause(paused); });
    }
}

void Engine::RemoveModule(EngineModule& module) { std::erase(modules_, &module); }

void Engine::NotifyStructureChanged() {
    ++structureVersion_;
    for (EngineModule* module : modules_) module->OnStructureChanged();
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    return Adopt(std::move(object), parent);
}

GameObject& Engine::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
    std::vector<std::unique_ptr<GameObject>> trees;
    trees.push_back(std::move(tree));
    return *AdoptAll(std::move(trees), parent).front();
}

std::vector<GameObject*> Engine::AdoptAll(std::vector<std::unique_ptr<GameObject>> trees, GameObject* parent) {
    std::vector<GameObject*> adopted;
    std::vector<Handle<GameObject>> handles;
    for (auto& tree : trees) {
        GameObject& object = *tree;
        tree->parent_ = parent;
        if (parent) {
            parent->children_.push_back(std::move(tree));
        } else {
            roots_.push_back(std::move(tree));
        }
        std::vector<Handle<GameObject>> objects;
        CollectTree(object, objects);
        for (auto& handle : objects) handle->inScene_ = true;
        object.RefreshActiveInHierarchy(parent ? parent->ActiveInHierarchy() : true);
        adopted.push_back(&object);
        handles.emplace_back(object);
    }
    NotifyStructureChanged();
    for (auto& handle : handles)
        if (GameObject* object = handle.Get()) RunCreateTree(*object);
    return adopted;
}

void Engine::RunCreateTree(GameObject& root) {
    std::vector<Handle<GameObject>> objects;
    CollectTree(root, objects);
    for (auto& handle : objects) {
        GameObject* object = handle.Get();
        if (!object || !object->ActiveInHierarchy() || object->destroying_) continue;
        // Index loop: a creation hook may add components to its own object.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (!component.created_) RunCreate(component);
            if (!handle.IsAlive()) break;
        }
    }
}

void Engine::RunCreate(Component& component) {
    if (component.created_) return;
    component.created_ = true;
    component.engineIndex_ = components_.size();
    components_.push_back(&component);
    toStart_.emplace_back(component);
    Guard(component, "OnCreate", [&] { component.OnCreate(); });
}

void Engine::OnActivated(GameObject& object) { RunCreateTree(object); }

void Engine::OnDeactivated(GameObject& object) {
    // Sequences end when their object is deactivated.
    std::vector<Handle<GameObject>> objects;
    CollectTree(object, objects);
    for (auto& handle : objects)
        for (auto& component : handle->components_) StopAllSequences(*component);
}

void Engine::Destroy(GameObject& object) {
    if (object.destroying_) return;
    std::vector<Handle<GameObject>> objects;
    CollectTree(object, objects);
    for (auto& handle : objects) handle->destroying_ = true;
    pendingObjectDestroys_.emplace_back(object);
}

void Engine::Destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    pendingComponentDestroys_.emplace_back(component);
}

void Engine::DestroyImmediate(GameObject& object) {
    object.destroying_ = true;
    DestroyNow(object);
}

void Engine::DestroyImmediate(Component& component) { DestroyComponentNow(component); }

void Engine::MarkSurvivesSceneLoad(GameObject& object) { object.Root().survivesSceneLoad_ = true; }

void Engine::RunDestroyedHooks(GameObject& object) {
    for (auto& component : object.components_) {
        if (!component->created_) continue;
        Component* c = component.get();
        Guard(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
    }
    for (auto& child : object.children_) RunDestroyedHooks(*child);
}

void Engine::EndSequencesOf(GameObject& object) {
    for (auto& component : object.components_) {
        StopAllSequences(*component);
        CancelCall(*component, {});
    }
    for (auto& child : object.children_) EndSequencesOf(*child);
}

void Engine::ForgetComponent(Component& component) {
    if (component.engineIndex_ < components_.size() && components_[component.engineIndex_] == &component) {
        components_[component.engineIndex_] = nullptr;
        componentsDirty_ = true;
    }
    component.engineIndex_ = SIZE_MAX;
}

std::unique_ptr<GameObject> Engine::DetachFromParent(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void Engine::DestroyNow(GameObject& object) {
    Handle<GameObject> handle(object);
    std::vector<Handle<GameObject>> objects;
    CollectTree(object, objects);
    for (auto& h : objects) h->destroying_ = true;
    RunDestroyedHooks(object);
    if (!handle.IsAlive()) return;  // a hook destroyed it already
    EndSequencesOf(object);
    for (auto& h : objects) {
        if (!h.IsAlive()) continue;
        for (auto& component : h->components_) ForgetComponent(*component);
        auto disposers = std::move(h->disposers_);
        for (auto& dispose : disposers) dispose();
    }
    std::unique_ptr<GameObject> owned = DetachFromParent(object);
    owned.reset();
    NotifyStructureChanged();
}

void Engine::DestroyComponentNow(Component& component) {
    Handle<Component> handle(component);
    component.destroying_ = true;
    if (component.created_) Guard(component, "OnDestroyed", [&] { component.OnDestroyed(); });
    if (!handle.IsAlive()) return;
    StopAllSequences(component);
    CancelCall(component, {});
    ForgetComponent(component);
    GameObject& owner = component.gameObject();
    std::erase_if(owner.components_, [&](auto& c) { return c.get() == &component; });
    NotifyStructureChanged();
}

void Engine::CompactComponents() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    std::size_t write = 0;
    for (std::size_t read = 0; read < components_.size(); ++read) {
        Component* component = components_[read];
        if (!component) continue;
        component->engineIndex_ = write;
        components_[write++] = component;
    }
    components_.resize(write);
}

void Engine::EndOfFrame() {
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& handle : components)
            if (Component* c = handle.Get()) DestroyComponentNow(*c);
        auto objects = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (auto& handle : objects)
            if (GameObject* o = handle.Get()) DestroyNow(*o);
    }
    CompactComponents();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
}

// ---------------------------------------------------------------- scenes

void Engine::LoadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::FlushDestroyed() {
    if (!inFrame_) EndOfFrame();
}

bool Engine::LoadSceneNow(const std::string& name) {
    std::vector<Handle<GameObject>> doomed;
    for (auto& root : roots_)
        if (!root->survivesSceneLoad_) doomed.emplace_back(*root);
    for (auto& handle : doomed)
        if (GameObject* object = handle.Get()) DestroyNow(*object);
    CompactComponents();
    sceneName_ = name;
    if (!sceneLoader_) {
        Log::Error("no scene loader is installed; scene '{}' stays empty", name);
        return false;
    }
    const bool outside = !inFrame_;
    inFrame_ = true;
    const bool loaded = sceneLoader_(*this, name);
    if (outside) {
        EndOfFrame();
        inFrame_ = false;
    }
    return loaded;
}

// ---------------------------------------------------------------- finding

void Engine::VisitActive(const std::function<bool(GameObject&)>& visitor) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& object) {
        if (!object.ActiveInHierarchy() || object.destroying_) return false;
        if (visitor(object)) return true;
        for (auto& child : object.children_)
            if (walk(*child)) return true;
        return false;
    };
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (walk(*roots_[i])) return;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (auto& root : roots_) {
            if (root->Name() != rootName || !root->ActiveInHierarchy() || root->destroying_) continue;
            GameObject* found = root->FindChild(nameOrPath.substr(slash + 1));
            if (found && found->ActiveInHierarchy()) return found;
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitActive([&](GameObject& object) {
        if (object.Name() == nameOrPath) found = &object;
        return found != nullptr;
    });
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& object) {
        if (object.CompareTag(tag)) found = &object;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    VisitActive([&](GameObject& object) {
        if (object.CompareTag(tag)) found.push_back(&object);
        return false;
    });
    return found;
}

// ---------------------------------------------------------------- sequences

void Engine::StartSequence(Component& owner, std::string name, Sequence sequence) {
    if (!sequence.Valid()) return;
    if (!owner.gameObject().ActiveInHierarchy()) {
        Log::Warn("sequence '{}' not started: '{}' is inactive", name, owner.gameObject().Path());
        return;
    }
    sequences_.push_back({Handle<Component>(owner), std::move(name), sequence.Release()});
    Resume(sequences_.size() - 1);
}

void Engine::Resume(std::size_t index) {
    Sequence::Handle coroutine = sequences_[index].coroutine;
    Sequence::Handle outer = runningCoroutine_;
    runningCoroutine_ = coroutine;
    coroutine.resume();
    runningCoroutine_ = outer;
    // The vector may have grown while the sequence ran; find its entry again.
    auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](auto& s) { return s.coroutine == coroutine; });
    if (it == sequences_.end()) return;
    if (coroutine.done() || it->stopped) {
        if (coroutine.done() && coroutine.promise().failure) {
            try {
                std::rethrow_exception(coroutine.promise().failure);
            } catch (const std::exception& error) {
                Log::Error("sequence '{}' failed: {}", it->name, error.what());
            }
        }
        coroutine.destroy();
        it->coroutine = {};
    }
}

void Engine::ResumeSequences() {
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!sequences_[i].coroutine) continue;
        Component* owner = sequences_[i].owner.Get();
        if (!owner || !owner->gameObject().ActiveInHierarchy()) {
            sequences_[i].coroutine.destroy();
            sequences_[i].coroutine = {};
            continue;
        }
        SequenceWait& wait = sequences_[i].coroutine.promise().wait;
        if (frameCount_ <= wait.afterFrame) continue;
        if (gameTime_ + kTimeEpsilon < wait.untilTime) continue;
        if (wait.predicate && !wait.predicate()) continue;
        Resume(i);
    }
    std::erase_if(sequences_, [](const RunningSequence& s) { return !s.coroutine; });
}

void Engine::StopSequence(const Component& owner, std::string_view name) {
    for (auto& sequence : sequences_) {
        if (!sequence.coroutine || sequence.owner.Get() != &owner || sequence.name != name) continue;
        if (sequence.coroutine == runningCoroutine_) {
            sequence.stopped = true;  // destroyed once it suspends
            continue;
        }
        sequence.coroutine.destroy();
        sequence.coroutine = {};
    }
}

void Engine::StopAllSequences(const Component& owner) {
    for (auto& sequence : sequences_) {
        if (!sequence.coroutine || sequence.owner.Get() != &owner) continue;
        if (sequence.coroutine == runningCoroutine_) {
            sequence.stopped = true;
            continue;
        }
        sequence.coroutine.destroy();
        sequence.coroutine = {};
    }
}

bool Engine::IsSequenceRunning(const Component& owner, std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const RunningSequence& s) {
        return s.coroutine && !s.stopped && s.owner.Get() == &owner && s.name == name;
    });
}

void Engine::CallLater(Component& owner, std::string name, double seconds, std::function<void()> action) {
    calls_.push_back({Handle<Component>(owner), std::move(name), gameTime_ + seconds, frameCount_, std::move(action)});
}

void Engine::CancelCall(const Component& owner, std::string_view name) {
    for (auto& call : calls_)
        if (call.owner.Get() == &owner && (name.empty() || call.name == name)) call.action = nullptr;
}

void Engine::RunDelayedCalls() {
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!calls_[i].action) continue;
        Component* owner = calls_[i].owner.Get();
        if (!owner) {
            calls_[i].action = nullptr;
            continue;
        }
        if (frameCount_ <= calls_[i].afterFrame || gameTime_ + kTimeEpsilon < calls_[i].dueTime) continue;
        if (!owner->gameObject().ActiveInHierarchy()) continue;
        auto action = std::move(calls_[i].action);
        calls_[i].action = nullptr;
        Guard(*owner, "delayed call", action);
    }
    std::erase_if(calls_, [](const DelayedCall& c) { return !c.action; });
}

// ---------------------------------------------------------------- free functions

GameObject& CreateGameObject(std::string name, GameObject* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}
void Destroy(GameObject& object) { Engine::Current().Destroy(object); }
void Destroy(Component& component) { Engine::Current().Destroy(component); }
void DestroyImmediate(GameObject& object) { Engine::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject& object) { Engine::Current().MarkSurvivesSceneLoad(object); }
GameObject* Find(std::string_view nameOrPath) { return Engine::Current().Find(nameOrPath); }
GameObject* FindWithTag(std::string_view tag) { return Engine::Current().FindWithTag(tag); }
std::vector<GameObject*> FindAllWithTag(std::string_view tag) { return Engine::Current().FindAllWithTag(tag); }
void LoadScene(std::string name) { Engine::Current().LoadScene(std::move(name)); }

}  // namespace platform
