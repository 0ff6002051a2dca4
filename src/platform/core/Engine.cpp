/*
 * Owns the object trees of a scene and takes their components through each frame. Components on
 * active objects get OnCreate as their tree is adopted, OnStart in the next start pass that finds
 * them enabled, and the physics and frame hooks after that. They sit in lists addressed by index,
 * whose slots are emptied rather than erased, so a hook may create or destroy while a list is
 * being visited. Destroy only marks and queues; the end of the frame frees the queued ones, closes
 * the gaps and then loads a requested scene. The free functions pass calls on to the newest living
 * engine.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace platform {
namespace {
// The engines alive, the newest last: it is the current one, and when it goes the one before it is again.
std::vector<Engine*>& Engines() {
    static std::vector<Engine*> engines;
    return engines;
}
// Kept equal to the last entry of Engines(), or null when there is none; the constructor and
// destructor of Engine update both together.
Engine* current = nullptr;
// Summed frame times can fall a hair short of a whole physics step; this much is forgiven.
constexpr double kTimeEpsilon = 1e-9;

// Parents come before their children. Handles are stored, not pointers, so an entry whose object
// goes during the walk can be noticed.
void CollectTree(GameObject& object, std::vector<Handle<GameObject>>& out) {
    out.emplace_back(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectTree(object.Child(i), out);
}

// The handles of a tree's objects, gathered into one of the engine's spare buffers and handing it back
// when done: objects are made and switched on and off all through play, and that should not allocate. A
// walk inside a walk (a hook that instantiates or switches another object) takes another spare buffer,
// so every depth of walks keeps a buffer of its own.
// Visits an object and its active children until the visitor returns true; true once it has.
bool VisitActiveBelow(GameObject& object, FunctionRef<bool(GameObject&)> visitor) {
    // An inactive or doomed object hides everything below it, so the walk does not go down into
    // it.
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return false;
    if (visitor(object)) return true;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (VisitActiveBelow(object.Child(i), visitor)) return true;
    return false;
}

// Walks a snapshot of the tree, taken in the constructor: hooks may add, move or destroy objects
// without upsetting the loop. Objects added later are not in it, and the entries of destroyed ones
// must be checked before use.
class TreeWalk {
public:
    using Buffers = std::vector<std::vector<Handle<GameObject>>>;
    TreeWalk(Buffers& spares, GameObject& root) : spares_(spares) {
        if (!spares_.empty()) {
            objects_ = std::move(spares_.back());
            spares_.pop_back();
        }
        objects_.clear();
        CollectTree(root, objects_);
    }
    ~TreeWalk() {
        // Clearing drops the handles but keeps the capacity, which is what makes the buffer worth
        // handing back.
        objects_.clear();
        spares_.push_back(std::move(objects_));
    }
    // A copy would hand a second buffer back for the one that was taken.
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;

    auto begin() { return objects_.begin(); }
    auto end() { return objects_.end(); }

private:
    Buffers& spares_;
    std::vector<Handle<GameObject>> objects_;
};
}  // namespace

// Without this the engine would go on calling a module that is gone. When the engine went first,
// its destructor has already set engine_ to null.
EngineModule::~EngineModule() {
    if (engine_) engine_->RemoveModule(*this);
}

Engine::Engine() : input_(std::make_unique<Input>()) {
    spareTrees_.reserve(8);  // walks nest a few deep; handing a buffer back then never allocates
    if (current) Log::Warn("a second engine replaces the current one until it goes");
    Engines().push_back(this);
    current = this;
}

Engine::~Engine() {
    // The sequences and delayed calls go before the objects they act on. The loop then runs until
    // no root is left, so roots added by an OnDestroyed hook are torn down too.
    scheduler_.Clear();
    while (!roots_.empty()) DestroyNow(*roots_.back());
    // The modules are not owned here and may outlive the engine; their destructors must not call
    // back into it.
    for (EngineModule* module : modules_) module->engine_ = nullptr;
    // Engines may go in any order. If an older one goes first, the newest stays current; if the
    // newest goes, the one before it takes over.
    std::erase(Engines(), this);
    current = Engines().empty() ? nullptr : Engines().back();
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine is running");
    return *current;
}
bool Engine::HasCurrent() { return current != nullptr; }

// ---------------------------------------------------------------- frame

void Engine::Frame(float deltaTime) {
    // While this is set, FlushDestroyed does nothing and LoadSceneNow leaves the clean-up to the
    // end of the frame, so neither frees queued objects in the middle of a hook.
    inFrame_ = true;
    deltaTime_ = deltaTime;
    gameTime_ += deltaTime;
    virtualRealtime_ += deltaTime;
    ++frameCount_;

    // Starting comes first because the hook visits pass by components that have not started. One
    // created in a frame hook therefore gets OnStart in the next frame, ahead of its first physics
    // step or frame hook.
    StartPending();
    RunPhysics(deltaTime);
    input_->FixFrame();
    // This loop and the module loops below walk modules_ directly, so a step must not add or
    // remove modules.
    for (EngineModule* module : modules_) module->InterfaceEventsStep();
    ForEachHooked(frameHooked_, &Component::frameHookIndex_, &Component::noFrameHook_,
                  [](Component& component) { Guard(component, "OnFrame", [&] { component.OnFrame(); }); });
    scheduler_.ResumeSequences(frameCount_, gameTime_);
    scheduler_.RunDelayedCalls(frameCount_, gameTime_);
    for (EngineModule* module : modules_) module->TweensStep(deltaTime);
    for (EngineModule* module : modules_) module->DrawingStep();
    // Runs with inFrame_ still set, so a scene loaded from here does not start a second end of
    // frame inside this one.
    EndOfFrame();
    inFrame_ = false;
}

// The components that take part in the frame: created, enabled, on an active object, and not on their
// way out. Those created during the visit wait for the next one.
template <class F>
void Engine::ForEachLiveComponent(bool startedOnly, F&& visit) {
    // The count is fixed up front, and slots are read by index because a visit may append to the
    // list and move its storage.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (!component || (startedOnly && !component->started_)) continue;
        // IsActiveAndEnabled and IsBeingDestroyed, read in place: this runs for every component every frame.
        const GameObject& owner = *component->owner_;
        // The owner's own flag is enough: MarkDestroyPending sets it on the whole tree, not just
        // on the top object.
        if (!component->enabled_ || component->destroyPending_ || !owner.activeInHierarchy_ || owner.destroyPending_)
            continue;
        visit(*component);
    }
}

// The started, live components of one hook list, in creation order; one whose hook turns out to be
// the empty default leaves the list. A visit may destroy components, which empties their slots.
template <class F>
void Engine::ForEachHooked(std::vector<Component*>& hooked, std::size_t Component::*index,
                           bool Component::*noHook, F&& visit) {
    const std::size_t count = hooked.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = hooked[i];
        // The flag is also set by SleepFrames, so a sleeping component is skipped here even before
        // its slot is emptied.
        if (!component || !component->started_ || component->*noHook) continue;
        const GameObject& owner = *component->owner_;
        if (!component->enabled_ || component->destroyPending_ || !owner.activeInHierarchy_ ||
            owner.destroyPending_)
            continue;
        visit(*component);
        // The slot is compared first because the visit may have destroyed the component;
        // ForgetComponent has then emptied the slot, and the flag must not be read from freed
        // memory. An empty default hook sets the flag during its first call, so it costs one visit
        // and then leaves.
        if (hooked[i] == component && component->*noHook) {
            // Emptied, not erased: erasing would shift the later components under the running loop
            // and make their stored indices wrong.
            hooked[i] = nullptr;
            component->*index = SIZE_MAX;
            hooksDirty_ = true;
        }
    }
}

void Engine::StartPending() {
    // Components created while starting are started in the same pass.
    for (std::size_t i = 0; i < toStart_.size(); ++i) {
        Component* component = toStart_[i].Get();
        // A handle reads null once its component is gone, which happens when a hook destroys it
        // before its turn.
        if (!component || component->started_) continue;
        // One on its way out never starts: a duplicate that removes itself as it is created.
        if (!component->IsActiveAndEnabled() || component->IsBeingDestroyed()) continue;
        // Set before the hook, so that nothing OnStart sets off can start the component a second
        // time.
        component->started_ = true;
        Guard(*component, "OnStart", [&] { component->OnStart(); });
    }
    // Disabled components and those on inactive objects stay in the list and are tried again each
    // frame until they can start.
    std::erase_if(toStart_, [](const Handle<Component>& h) {
        const Component* c = h.Get();
        return !c || c->started_;
    });
}

void Engine::RunPhysics(float deltaTime) {
    // Time left over is carried to the next frame. With a step of s and frames of 2.5 s, the first
    // frame runs two steps and keeps 0.5 s, and the second runs three and keeps nothing.
    physicsTime_ += deltaTime;
    // A total 5e-10 short of a step still runs it and leaves physicsTime_ at -5e-10, which the
    // next frame makes up.
    while (physicsTime_ + kTimeEpsilon >= Time::kFixedDeltaTime) {
        physicsTime_ -= Time::kFixedDeltaTime;
        ForEachHooked(physicsStepHooked_, &Component::physicsStepHookIndex_, &Component::noPhysicsStepHook_,
                      [](Component& component) {
                          Guard(component, "OnPhysicsStep", [&] { component.OnPhysicsStep(); });
                      });
        // Within each step the components go first, so the modules work with what the hooks have
        // just set.
        for (EngineModule* module : modules_) module->PhysicsStep(Time::kFixedDeltaTime);
    }
}

void Engine::SetPaused(bool paused) {
    EventLog::Emit("app_paused", [&] { return Json{{"paused", paused}}; });
    // Passing false lets components that have not started yet hear the pause as well. The engine
    // stores no paused state here; Frame would run as usual if called.
    ForEachLiveComponent(false, [paused](Component& component) {
        Guard(component, "OnPause", [&] { component.OnPause(paused); });
    });
}

void Engine::AddModule(EngineModule& module) {
    // Also covers a module added twice to the same engine: it moves to the end of the list instead
    // of being called twice.
    if (module.engine_) module.engine_->RemoveModule(module);
    module.engine_ = this;
    modules_.push_back(&module);
    // A module added late is told of the components that already exist, since RunCreate reports
    // each one only as it is created.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* component = components_[i]) module.OnComponentCreated(*component);
}

void Engine::RemoveModule(EngineModule& module) {
    if (module.engine_ != this) return;
    module.engine_ = nullptr;
    std::erase(modules_, &module);
}

void Engine::StructureChanged(GameObject& object) {
    for (EngineModule* module : modules_) module->OnStructureChanged(object);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    return Adopt(std::move(object), parent);
}

// The tree passes to its parent's child list, or to roots_ without a parent. Creation hooks run
// only once it is in place, so they see the final parent and active state. The reference stays
// good across the move because only the pointer moves, not the object.
GameObject& Engine::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
    GameObject& object = *tree;
    TakeIn(std::move(tree), parent);
    Handle<GameObject> handle(object);
    if (GameObject* alive = handle.Get()) RunCreateTree(*alive);
    return object;
}

// All trees are attached before any creation hook runs, so a hook in the first tree can already
// find objects of the last. Calling Adopt for each would not give that. Every entry must hold an
// object; the result keeps the order of the input.
std::vector<GameObject*> Engine::AdoptAll(std::vector<std::unique_ptr<GameObject>> trees, GameObject* parent) {
    std::vector<GameObject*> adopted;
    std::vector<Handle<GameObject>> handles;
    adopted.reserve(trees.size());
    handles.reserve(trees.size());
    for (auto& tree : trees) {
        GameObject& object = *tree;
        TakeIn(std::move(tree), parent);
        adopted.push_back(&object);
        handles.emplace_back(object);
    }
    for (auto& handle : handles)
        if (GameObject* object = handle.Get()) RunCreateTree(*object);
    return adopted;
}

void Engine::TakeIn(std::unique_ptr<GameObject> tree, GameObject* parent) {
    GameObject& object = *tree;
    Attach(std::move(tree), parent);
    MarkInScene(object);
    // A root counts as having an active parent. Under an inactive parent the tree becomes
    // inactive, and its creation hooks wait for ActivationChanged.
    object.RefreshActiveInHierarchy(parent ? parent->ActiveInHierarchy() : true);
}

void Engine::MarkInScene(GameObject& object) {
    object.inScene_ = true;
    for (auto& child : object.children_) MarkInScene(*child);
}

// Runs the creation hooks that are still due, parents before children. It may run again on the
// same tree, as it does at each activation, because components already created are passed over.
// Whether a component is enabled is not checked, so a disabled one on an active object gets
// OnCreate while its OnStart waits.
void Engine::RunCreateTree(GameObject& root) {
    TreeWalk objects(spareTrees_, root);
    for (auto& handle : objects) {
        GameObject* object = handle.Get();
        // Checked at each object's turn, not when the snapshot is taken: an earlier hook may have
        // destroyed it or switched it off.
        if (!object || !object->ActiveInHierarchy() || object->destroyPending_) continue;
        // Index loop: a creation hook may add components to its own object.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (!component.created_) RunCreate(component);
            // The hook may have destroyed its own object at once, and the component list went with
            // it.
            if (!handle.IsAlive()) break;
        }
    }
}

void Engine::RunCreate(Component& component) {
    if (component.created_) return;
    // Set before the hook, since OnCreate may add components or switch objects and so reach this
    // component again.
    component.created_ = true;
    // The stored positions let ForgetComponent find the slots without a search. The component
    // joins all the lists before OnCreate, so one destroyed by its own hook is taken out like any
    // other.
    component.engineIndex_ = components_.size();
    components_.push_back(&component);
    // Each component joins both hook lists, as only a first call can show that its hook is the
    // empty default.
    component.frameHookIndex_ = frameHooked_.size();
    frameHooked_.push_back(&component);
    component.physicsStepHookIndex_ = physicsStepHooked_.size();
    physicsStepHooked_.push_back(&component);
    toStart_.emplace_back(component);
    Handle<Component> handle(component);
    Guard(component, "OnCreate", [&] { component.OnCreate(); });
    // The modules hear of the component after its OnCreate. The handle is checked before each one
    // because the hook, or the module before, may have destroyed it.
    for (std::size_t i = 0; i < modules_.size() && handle.IsAlive(); ++i) modules_[i]->OnComponentCreated(component);
}

void Engine::ComponentAdded(Component& component) { RunCreate(component); }

void Engine::RejoinFrames(Component& component) {
    // Only a live component of this engine that is out of the list, as the visit took it out.
    const bool live = component.engineIndex_ < components_.size() && components_[component.engineIndex_] == &component;
    // One that went to sleep and woke before a visit emptied its slot still has its index, and
    // keeps its old place. This does not clear noFrameHook_; the visits skip the component for as
    // long as that is set.
    if (!live || component.frameHookIndex_ != SIZE_MAX) return;
    component.frameHookIndex_ = frameHooked_.size();
    frameHooked_.push_back(&component);
}

// wasActive is the state in the hierarchy before the change. If an object is switched on under an
// inactive parent, neither branch applies and only the structure notice goes out.
void Engine::ActivationChanged(GameObject& object, bool wasActive) {
    if (!wasActive && object.ActiveInHierarchy()) RunCreateTree(object);
    if (wasActive && !object.ActiveInHierarchy()) {
        // Sequences end when their object is deactivated.
        TreeWalk objects(spareTrees_, object);
        for (auto& handle : objects)
            for (auto& component : handle->components_) scheduler_.StopAllSequences(*component);
    }
    StructureChanged(object);
}

void Engine::Attach(std::unique_ptr<GameObject> object, GameObject* parent) {
    object->parent_ = parent;
    object->transform_.ParentChanged();
    auto& siblings = parent ? parent->children_ : roots_;
    // New children go to the end, so siblings and roots stay in the order they were attached.
    siblings.push_back(std::move(object));
}

void Engine::MarkDestroyPending(GameObject& object) {
    object.destroyPending_ = true;
    for (auto& child : object.children_) MarkDestroyPending(*child);
}

void Engine::Destroy(GameObject& object) {
    if (object.destroyPending_) return;
    // The whole tree is marked at once, so its hooks fall silent from here on, but only the top
    // object is queued. Destroying a child afterwards returns early. A child queued before its
    // parent is freed by itself first.
    MarkDestroyPending(object);
    Component::StateChanged();
    pendingObjectDestroys_.emplace_back(object);
}

void Engine::Destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    Component::StateChanged();
    pendingComponentDestroys_.emplace_back(component);
}

void Engine::DestroyImmediate(GameObject& object) {
    // A pending mark does not stop this, so an object already queued can still be destroyed at
    // once; its queued handle then reads null at the end of the frame.
    object.destroyPending_ = true;
    DestroyNow(object);
}

void Engine::DestroyImmediate(Component& component) { DestroyComponentNow(component); }

// The mark goes on the root because LoadSceneNow looks at roots alone. Marking a child therefore
// keeps its whole tree.
void Engine::MarkSurvivesSceneLoad(GameObject& object) { object.Root().survivesSceneLoad_ = true; }

void Engine::RunDestroyedHooks(GameObject& object) {
    for (auto& component : object.components_) {
        // A component that never had OnCreate, such as one on an object that was never active,
        // does not hear OnDestroyed either.
        if (!component->created_) continue;
        Component* c = component.get();
        Guard(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
    }
    for (auto& child : object.children_) RunDestroyedHooks(*child);
}

void Engine::EndSequencesOf(GameObject& object) {
    for (auto& component : object.components_) {
        scheduler_.StopAllSequences(*component);
        scheduler_.CancelCall(*component, {});
    }
    for (auto& child : object.children_) EndSequencesOf(*child);
}

void Engine::ForgetComponent(Component& component) {
    Component::StateChanged();
    // The slot must really hold this component. One never created has the index SIZE_MAX and fails
    // the range check.
    if (component.engineIndex_ < components_.size() && components_[component.engineIndex_] == &component) {
        components_[component.engineIndex_] = nullptr;
        componentsDirty_ = true;
    }
    // Also keeps RejoinFrames from putting the component back into the frame list.
    component.engineIndex_ = SIZE_MAX;
    for (auto [hooked, index] : {std::pair{&frameHooked_, &component.frameHookIndex_},
                                 std::pair{&physicsStepHooked_, &component.physicsStepHookIndex_}}) {
        if (*index < hooked->size() && (*hooked)[*index] == &component) {
            (*hooked)[*index] = nullptr;
            hooksDirty_ = true;
        }
        *index = SIZE_MAX;
    }
}

std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

// Every OnDestroyed in the tree runs before anything is freed, so hooks can still reach their
// parents, children and neighbours. Sequences end after the hooks, which catches those a hook has
// just started. Then the components leave the engine's lists, the disposers run, and the tree is
// freed last.
void Engine::DestroyNow(GameObject& object) {
    Handle<GameObject> handle(object);
    TreeWalk objects(spareTrees_, object);
    for (auto& h : objects) h->destroyPending_ = true;
    Component::StateChanged();
    RunDestroyedHooks(object);
    if (!handle.IsAlive()) return;  // a hook destroyed it already
    EndSequencesOf(object);
    for (auto& h : objects) {
        if (!h.IsAlive()) continue;
        for (auto& component : h->components_) ForgetComponent(*component);
        // Moved out first, so the loop does not depend on the object's own list while the
        // disposers run.
        auto disposers = std::move(h->disposers_);
        for (auto& dispose : disposers) dispose();
    }
    // Taken out of its parent's list before it is freed, so no walk from the parent meets a
    // half-destroyed object.
    std::unique_ptr<GameObject> owned = Detach(object);
    owned.reset();
}

void Engine::DestroyComponentNow(Component& component) {
    Handle<Component> handle(component);
    component.destroyPending_ = true;
    Component::StateChanged();
    if (component.created_) Guard(component, "OnDestroyed", [&] { component.OnDestroyed(); });
    if (!handle.IsAlive()) return;
    scheduler_.StopAllSequences(component);
    scheduler_.CancelCall(component, {});
    // Has to come before the erase below, which frees the component; the lists would otherwise
    // keep a dangling pointer.
    ForgetComponent(component);
    GameObject& owner = component.gameObject();
    std::erase_if(owner.components_, [&](auto& c) { return c.get() == &component; });
}

void Engine::CompactComponents() {
    // A component that only left the hook lists (an idle effect) leaves the list of all alone.
    if (componentsDirty_) {
        componentsDirty_ = false;
        // Closes the gaps in place and keeps the order: A, empty, C becomes A, C, with C's index
        // going from 2 to 1. Positions shift, so no visit of the list may be under way.
        std::size_t write = 0;
        for (std::size_t read = 0; read < components_.size(); ++read) {
            Component* component = components_[read];
            if (!component) continue;
            component->engineIndex_ = write;
            components_[write++] = component;
        }
        components_.resize(write);
    }
    if (!hooksDirty_) return;
    hooksDirty_ = false;
    for (auto [hooked, index] : {std::pair{&frameHooked_, &Component::frameHookIndex_},
                                 std::pair{&physicsStepHooked_, &Component::physicsStepHookIndex_}}) {
        std::size_t kept = 0;
        for (Component* component : *hooked) {
            if (!component) continue;
            component->*index = kept;
            (*hooked)[kept++] = component;
        }
        hooked->resize(kept);
    }
}

void Engine::EndOfFrame() {
    // Repeats because an OnDestroyed hook may ask for more to be destroyed; those go in this same
    // frame.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        // The batch is moved out so that requests made by its hooks go into the emptied member
        // list and not into the one being walked.
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        // Components go before objects. One queued along with its own object hears OnDestroyed
        // here and is gone when the object's turn comes, so it hears it once.
        for (auto& handle : components)
            if (Component* c = handle.Get()) DestroyComponentNow(*c);
        auto objects = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (auto& handle : objects)
            if (GameObject* o = handle.Get()) DestroyNow(*o);
    }
    CompactComponents();
    if (!pendingScene_.empty()) {
        // The request is taken out before loading, so one made by the loader is not wiped. Of
        // several requests in a frame the last counts, as each overwrites the one before.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
}

// ---------------------------------------------------------------- scenes

void Engine::LoadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::FlushDestroyed() {
    // Inside a frame the queue waits for the frame's own end. Outside one, this also loads a
    // requested scene.
    if (!inFrame_) EndOfFrame();
}

bool Engine::LoadSceneNow(const std::string& name) {
    // Collected first because destroying changes roots_. Handles are needed since one root's hooks
    // may destroy another.
    std::vector<Handle<GameObject>> doomed;
    for (auto& root : roots_)
        if (!root->survivesSceneLoad_) doomed.emplace_back(*root);
    for (auto& handle : doomed)
        if (GameObject* object = handle.Get()) DestroyNow(*object);
    CompactComponents();
    sceneName_ = name;
    // By now the old scene is gone and sceneName_ has changed, so a false result does not mean the
    // previous scene is still there.
    if (!sceneLoader_) {
        Log::Error("no scene loader is installed; scene '{}' stays empty", name);
        return false;
    }
    const bool outside = !inFrame_;
    // Makes the loader run as if inside a frame, so a FlushDestroyed it calls does not free
    // objects while it is still building.
    inFrame_ = true;
    const bool loaded = sceneLoader_(*this, name);
    // With no frame running, nothing else would carry out what the loader queued for destruction.
    if (outside) {
        EndOfFrame();
        inFrame_ = false;
    }
    return loaded;
}

// ---------------------------------------------------------------- finding

void Engine::VisitActive(FunctionRef<bool(GameObject&)> visitor) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (VisitActiveBelow(*roots_[i], visitor)) return;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // For "A/B/C" the root must be named A, and "B/C" is looked up below it. If several roots
        // share the name, each is tried until one has an active match. A name without a slash
        // matches at any depth.
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (auto& root : roots_) {
            if (root->Name() != rootName || !root->ActiveInHierarchy() || root->destroyPending_) continue;
            GameObject* found = root->FindChild(nameOrPath.substr(slash + 1));
            if (found && found->ActiveInHierarchy()) return found;
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitActive([&](GameObject& object) {
        if (object.Name() == nameOrPath) found = &object;
        // Returning true ends the walk, so the first match wins: roots in order, each parent
        // before its children.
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

GameObject* Engine::FindWithTagAndName(std::string_view tag, std::string_view name) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& object) {
        if (!object.CompareTag(tag) || object.Name() != name) return false;
        found = &object;
        return true;
    });
    return found;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    VisitActive([&](GameObject& object) {
        if (object.CompareTag(tag)) found.push_back(&object);
        // Never stops the walk, so every active match is gathered.
        return false;
    });
    return found;
}

// ---------------------------------------------------------------- free functions

Engine* CurrentEngine() { return current; }
Input* CurrentInput() { return current ? &current->input() : nullptr; }
GameObject& CreateGameObject(std::string name, GameObject* parent) {
    // Throws when no engine is running, as there would be no object to return; the calls below do
    // nothing or come back empty instead.
    return Engine::Current().CreateObject(std::move(name), parent);
}
void Destroy(GameObject& object) {
    if (current) current->Destroy(object);
}
void Destroy(Component& component) {
    if (current) current->Destroy(component);
}
void DestroyImmediate(GameObject& object) {
    if (current) current->DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject& object) {
    if (current) current->MarkSurvivesSceneLoad(object);
}
GameObject* Find(std::string_view nameOrPath) { return current ? current->Find(nameOrPath) : nullptr; }
GameObject* FindWithTag(std::string_view tag) { return current ? current->FindWithTag(tag) : nullptr; }
std::vector<GameObject*> FindAllWithTag(std::string_view tag) {
    return current ? current->FindAllWithTag(tag) : std::vector<GameObject*>{};
}
GameObject* FindWithTagAndName(std::string_view tag, std::string_view name) {
    return current ? current->FindWithTagAndName(tag, name) : nullptr;
}
void LoadScene(std::string name) {
    if (current) current->LoadScene(std::move(name));
}

}  // namespace platform
