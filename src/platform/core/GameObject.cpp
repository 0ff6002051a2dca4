/*
 * Keeps the object tree consistent as objects are activated, moved, searched and given components.
 * activeInHierarchy_ is a cached value, so a change of the own flag or of the parent recomputes it
 * down the subtree before the engine is told. Moves go through the engine's Detach and Attach, as
 * roots sit in the engine's list and not in a parent's.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children first, then components, so no component outlives the objects below it.
    children_.clear();
    // Spelled out because members are destroyed in reverse order of declaration, which would take
    // components_ before children_.
    components_.clear();
}

GameObject& GameObject::Root() {
    GameObject* at = this;
    while (at->parent_) at = at->parent_;
    return *at;
}

// A 0 can also mean that no engine runs or that the object is not in the list searched.
std::size_t GameObject::SiblingIndex() const {
    if (!parent_) {
        const Engine* engine = CurrentEngine();
        if (!engine) return 0;
        const auto& roots = engine->Roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return i;
        return 0;
    }
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    // A root counts as having an active parent. Under an inactive parent the result stays false
    // whatever the own flag is.
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    Engine* engine = CurrentEngine();
    if (inScene_ && engine) engine->ActivationChanged(*this, wasActive);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    for (GameObject* at = parent; at; at = at->parent_)
        if (at == this) return;  // never under its own descendant
    // Read before the move, since world values depend on the parent chain that the move changes.
    const Vec3 position = transform_.Position();
    const Quat rotation = transform_.Rotation();
    const Vec3 scale = transform_.LossyScale();
    const bool wasActive = activeInHierarchy_;

    // Objects move within the running scene; with no engine there is nowhere to move to.
    Engine* engine = CurrentEngine();
    if (!engine) return;
    std::unique_ptr<GameObject> self = engine->Detach(*this);
    if (!self) return;
    engine->Attach(std::move(self), parent);
    if (keepWorldPose) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const Vec3 parentScale = parent ? parent->transform_.LossyScale() : Vec3(1);
        // Divides by the parent's size and puts its sign back: world scale 6 under parent scale -2
        // gives 6 / 2 * -1 = -3. The floor of 1e-6 keeps a zero parent scale from dividing by
        // zero.
        transform_.SetLocalScale(scale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale));
    }
    RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    if (inScene_) engine->ActivationChanged(*this, wasActive);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Cuts one part off the front: "a//b" yields "a", "" and "b". Empty parts are skipped, and
        // an empty path finds this object itself.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        for (const auto& child : at->children_) {
            if (child->name_ == part && !child->destroyPending_) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& added = *component;
    // Room for the few components most objects have at once, rather than growing one at a time.
    if (components_.capacity() == 0) components_.reserve(kComponentsReserved);
    components_.push_back(std::move(component));
    Engine* engine = CurrentEngine();
    if (inScene_ && activeInHierarchy_ && engine) engine->ComponentAdded(added);
    return added;
}

}  // namespace platform
