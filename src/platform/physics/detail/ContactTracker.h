#pragma once

// Turns Bullet's contact manifolds into begin, continue and end hooks. Internal to the physics module.

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace platform::physics_detail {

class BulletScene;
struct ColliderEntry;

class ContactTracker {
public:
    // Room for this many touching pairs at once is made up front, so that a scene's first crowded
    // moments do not grow the lists in the middle of play.
    static constexpr std::size_t kPairsKept = 128;

    ContactTracker();

    // Reads the touching pairs of the step just simulated.
    void Gather(BulletScene& scene);
    // Compares them with the previous step's and calls the hooks, begins, then continues, then ends.
    void Deliver();
    std::size_t Count() const { return steps_[1 - current_].pairs.size(); }

private:
    enum class Phase { Begin, Continue, End };
    struct Side {
        Handle<BoxCollider> collider;
        Handle<RigidBody> body;         // the collider's body, if any
        Handle<GameObject> bodyObject;  // empty when the body sits on the collider's own object
    };
    // One manifold's share of a touching pair; a pair spread over several manifolds is gathered into
    // its first.
    struct Contact {
        std::uint64_t low;
        std::uint64_t high;
        bool trigger;
        int pointCount;
        Side lowSide;
        Side highSide;
        std::array<Vec3, 4> points;
    };
    // The contacts of one step. Their storage is kept from step to step, so a steady scene allocates
    // nothing and writes each contact once.
    struct Step {
        std::vector<Contact> contacts;     // in Bullet's order of manifolds
        std::size_t count = 0;             // how many of contacts are this step's
        std::vector<std::uint32_t> pairs;  // one contact per touching pair, by pair and kind
    };
    using ComponentList = GameObject::ComponentList;

    static bool KeyLess(const Contact& a, const Contact& b) {
        if (a.low != b.low) return a.low < b.low;
        if (a.high != b.high) return a.high < b.high;
        return a.trigger < b.trigger;
    }
    static Side SideOf(const ColliderEntry& entry);
    void GatherWhole(const btPersistentManifold& manifold);
    void GatherByPoint(const btPersistentManifold& manifold);
    Contact& Open(ColliderEntry* low, ColliderEntry* high);
    void SortContacts();
    void CollectPairs();
    void Fire(const Contact& contact, Phase phase);
    // Returns true when no hook ran, so the colliders given are still there.
    bool FireSide(BoxCollider& selfCollider, const Side& self, BoxCollider& otherCollider, const Side& other,
                  const Contact& contact, Phase phase, Component::ContactHook hook);
    static Component::ContactHook HookOf(bool trigger, Phase phase);
    static bool Hears(const Component& component, const Side& self, Component::ContactHook hook);
    static bool TakesPart(const Component& component);
    void AddTargets(const ComponentList& components, std::size_t from, const Side& self, Component::ContactHook hook);
    void CallTargets(const Side& self, const Side& other, const Contact& contact, Phase phase);
    static void CallHook(Component& component, BoxCollider& otherCollider, const Contact& contact,
                         Phase phase);

    Step steps_[2];
    int current_ = 0;                   // the step being gathered; the other is the previous one
    std::vector<std::uint32_t> order_;  // the last step's contacts by pair, kind, then Bullet's order
    std::vector<std::uint32_t> begins_;
    std::vector<std::uint32_t> continues_;
    std::vector<std::uint32_t> ends_;
    std::vector<Handle<Component>> targets_;  // the rest of a side, once a hook has run
};

}  // namespace platform::physics_detail
