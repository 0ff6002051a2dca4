#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectMemory.h"
#include "platform/core/Transform.h"

namespace platform {

class Engine;

// A scene object: name, tag, active flag, transform, ordered children and ordered components.
class GameObject final : public Object {
public:
    using ComponentList = std::vector<std::unique_ptr<Component>, ObjectAllocator<std::unique_ptr<Component>>>;
    using ChildList = std::vector<std::unique_ptr<GameObject>, ObjectAllocator<std::unique_ptr<GameObject>>>;

    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* Parent() const { return parent_; }
    GameObject& Root();
    std::size_t ChildCount() const { return children_.size(); }
    GameObject& Child(std::size_t index) const { return *children_[index]; }
    std::size_t SiblingIndex() const;
    // Moves this object under a new parent (nullptr: a root of the scene), keeping its world or local pose.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    // A relative path "a/b/c" below this object; inactive children are found too.
    GameObject* FindChild(std::string_view path) const;
    // The path from the root, "root/child/grandchild", for messages.
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (component->IsComponentBeingDestroyed()) continue;
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        VisitComponents<T>([&](T& component) { found.push_back(&component); });
        return found;
    }
    // Calls visit(T&) for each component of type T not being destroyed, in order, without gathering
    // them: for code that runs every frame.
    template <class T, class F>
    void VisitComponents(F&& visit) const {
        for (const auto& component : components_)
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsComponentBeingDestroyed())
                visit(*typed);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children_)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetComponentInParent() {
        for (GameObject* at = this; at; at = at->parent_)
            if (T* found = at->GetComponent<T>()) return found;
        return nullptr;
    }
    const ComponentList& Components() const { return components_; }

    // Runs when the object is destroyed; subscriptions and similar ties end this way.
    void OnDestroyedDo(std::function<void()> action) { disposers_.push_back(std::move(action)); }

    // Destroy was asked for this object or one above it; it goes at the end of the frame.
    bool IsBeingDestroyed() const { return destroyPending_; }
    bool SurvivesSceneLoad() const { return survivesSceneLoad_; }

private:
    friend class Engine;
    friend class TemplateBuilder;
    void AppendChild(std::unique_ptr<GameObject> child) {
        child->parent_ = this;
        child->transform_.ParentChanged();
        if (children_.capacity() == 0) children_.reserve(kComponentsReserved);
        children_.push_back(std::move(child));
    }
    static constexpr std::size_t kComponentsReserved = 4;  // and children: one allocation for most objects
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        VisitComponents<T>([&](T& own) { found.push_back(&own); });
        for (const auto& child : children_) child->CollectInChildren(found, includeInactive);
    }
    Component& Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool survivesSceneLoad_ = false;
    bool inScene_ = false;  // false while a template copy is being built
    Transform transform_;
    GameObject* parent_ = nullptr;
    ChildList children_;
    ComponentList components_;
    std::vector<std::function<void()>> disposers_;
};

}  // namespace platform

template <class T>
T* platform::Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
