#pragma once

// Turns Bullet's contact manifolds into begin, continue and end hooks. Internal to the physics module.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"

namespace platform::physics_detail {

class BulletScene;
struct ColliderEntry;

class ContactTracker {
public:
    // Reads the touching pairs of the step just simulated.
    void Gather(BulletScene& scene);
    // Compares them with the previous step's and calls the hooks, begins, then continues, then ends.
    void Deliver();
    std::size_t Count() const { return previous_.size(); }

private:
    enum class Phase { Begin, Continue, End };
    struct Touch {
        std::uint64_t low;
        std::uint64_t high;
        bool trigger;
        std::uint32_t sequence;
        ColliderEntry* lowEntry;
        ColliderEntry* highEntry;
        std::array<Vec3, 4> points;
        int pointCount;
    };
    struct Side {
        Handle<BoxCollider> collider;
        Handle<GameObject> object;
        Handle<GameObject> bodyObject;  // empty when the body sits on the collider's own object
    };
    struct Contact {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool trigger = false;
        Side lowSide;
        Side highSide;
        std::array<Vec3, 4> points{};
        int pointCount = 0;
    };
    static bool KeyLess(const Contact& a, const Contact& b);
    static Side SideOf(const ColliderEntry& entry);
    void Fire(const Contact& contact, Phase phase);
    void FireSide(const Side& self, const Side& other, const Contact& contact, Phase phase);

    std::vector<Touch> touches_;
    std::vector<Contact> current_;
    std::vector<Contact> previous_;
    std::vector<std::size_t> begins_;
    std::vector<std::size_t> continues_;
    std::vector<std::size_t> ends_;
    std::vector<Handle<Component>> targets_;
};

}  // namespace platform::physics_detail
