/*
 * Turns Bullet's contact manifolds into begin, continue and end hooks on components. Gather
 * reduces the manifolds to one contact per collider pair in current_, sorted by key. Deliver
 * compares that list with previous_, calls the hooks on both sides, and keeps the new list for the
 * next comparison. Each Deliver therefore needs a fresh Gather before it, and both lists must stay
 * in KeyLess order.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletScene.h"

namespace platform::physics_detail {
namespace {
// Bullet keeps points a little apart before it drops them; those within this distance still touch,
// which keeps resting contacts from flickering.
constexpr float kTouchDistance = 0.01f;
}  // namespace

// The trigger flag is part of the key, so a touching pair that changes kind, from (3, 7, false) to
// (3, 7, true), ends as a collision and begins as a trigger in the same Deliver.
bool ContactTracker::KeyLess(const Contact& a, const Contact& b) {
    return std::tie(a.low, a.high, a.trigger) < std::tie(b.low, b.high, b.trigger);
}

// Copies handles, not the entry's address, because the contact is kept in previous_ until the next
// Deliver, and objects may be destroyed in between.
ContactTracker::Side ContactTracker::SideOf(const ColliderEntry& entry) {
    return {entry.collider, entry.owner, entry.bodyObject};
}

// Works in three passes: collect touches from the manifolds, sort them, then merge neighbours with
// equal keys. Sorting by registration id makes the hook order independent of the order in which
// Bullet lists its manifolds.
void ContactTracker::Gather(BulletScene& scene) {
    touches_.clear();
    btDispatcher& dispatcher = scene.Dispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    std::uint32_t sequence = 0;
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* first = manifold->getBody0();
        const btCollisionObject* second = manifold->getBody1();
        // A pair whose rule changed since Bullet made the manifold may still hold old points.
        if (!BulletScene::ShouldCollide(first, second)) continue;
        std::size_t open = SIZE_MAX;  // this manifold's last touch; its points mostly share one pair
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // A manifold whose points are all farther apart than this yields no touch, so its pair
            // counts as separated.
            if (point.getDistance() > kTouchDistance) continue;
            // Resolved for each point, because a body's compound holds several boxes and one
            // manifold can have points on different ones.
            ColliderEntry* a = BulletScene::ResolveCollider(first, point.m_index0);
            ColliderEntry* b = BulletScene::ResolveCollider(second, point.m_index1);
            if (!a || !b || a == b) continue;
            // Puts the lower id first, so 9 against 4 and 4 against 9 both give the pair (4, 9).
            if (a->id > b->id) std::swap(a, b);
            const Vec3 where =
                (FromBullet(point.getPositionWorldOnA()) + FromBullet(point.getPositionWorldOnB())) * 0.5f;
            if (open == SIZE_MAX || touches_[open].lowEntry != a || touches_[open].highEntry != b) {
                const bool trigger = a->role == Role::Trigger || b->role == Role::Trigger;
                open = touches_.size();
                // The sequence number settles ties in the sort below, since std::sort does not
                // keep the order of equal elements.
                touches_.push_back({a->id, b->id, trigger, sequence++, a, b, {}, 0});
            }
            Touch& touch = touches_[open];
            // Points beyond the array's room are dropped; the touch itself still counts.
            if (touch.pointCount < static_cast<int>(touch.points.size()))
                touch.points[touch.pointCount++] = where;
        }
    }
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
        return std::tie(x.low, x.high, x.trigger, x.sequence) <
               std::tie(y.low, y.high, y.trigger, y.sequence);
    });

    current_.clear();
    for (const Touch& touch : touches_) {
        // Equal keys are adjacent after the sort, so comparing with the last contact is enough.
        // Two touches of (4, 9) with two points and one point become one contact with three, as
        // far as its array has room.
        if (current_.empty() || current_.back().low != touch.low || current_.back().high != touch.high ||
            current_.back().trigger != touch.trigger) {
            Contact contact;
            contact.low = touch.low;
            contact.high = touch.high;
            contact.trigger = touch.trigger;
            contact.lowSide = SideOf(*touch.lowEntry);
            contact.highSide = SideOf(*touch.highEntry);
            current_.push_back(contact);
        }
        Contact& contact = current_.back();
        for (int i = 0; i < touch.pointCount && contact.pointCount < static_cast<int>(contact.points.size());
             ++i)
            contact.points[contact.pointCount++] = touch.points[i];
    }
}

// Walks both sorted lists at once, always taking the smaller key. With (1, 2) and (3, 4) before
// and (3, 4) and (3, 5) now, (1, 2) ends, (3, 4) continues and (3, 5) begins.
void ContactTracker::Deliver() {
    begins_.clear();
    continues_.clear();
    ends_.clear();
    std::size_t now = 0;
    std::size_t before = 0;
    while (now < current_.size() || before < previous_.size()) {
        if (before == previous_.size() ||
            (now < current_.size() && KeyLess(current_[now], previous_[before]))) {
            begins_.push_back(now++);
        } else if (now == current_.size() || KeyLess(previous_[before], current_[now])) {
            ends_.push_back(before++);
        } else {
            continues_.push_back(now++);
            ++before;
        }
    }
    // Hooks run only after the whole comparison: all begins first, then continues, then ends, each
    // group in key order.
    for (std::size_t i : begins_) Fire(current_[i], Phase::Begin);
    for (std::size_t i : continues_) Fire(current_[i], Phase::Continue);
    for (std::size_t i : ends_) Fire(previous_[i], Phase::End);
    // Swapping reuses both vectors' storage; the old contacts left in current_ are cleared by the
    // next Gather.
    std::swap(previous_, current_);
}

void ContactTracker::Fire(const Contact& contact, Phase phase) {
    const BoxCollider* low = contact.lowSide.collider.Get();
    const BoxCollider* high = contact.highSide.collider.Get();
    if (!low || !high) return;
    // A contact that ends because a collider is destroyed ends without hooks: the hook could not name it.
    if (phase == Phase::End && (low->IsBeingDestroyed() || high->IsBeingDestroyed())) return;
    // The collider registered first hears of the contact first.
    FireSide(contact.lowSide, contact.highSide, contact, phase);
    FireSide(contact.highSide, contact.lowSide, contact, phase);
}

void ContactTracker::FireSide(const Side& self, const Side& other, const Contact& contact, Phase phase) {
    // The hooks may add, remove or destroy anything, so only handles are kept across them.
    targets_.clear();
    // A box that is part of a body on another object reports to both objects, its own before the
    // body's. The components are listed before any hook runs, so one added by a hook is not called
    // for this phase.
    for (const Handle<GameObject>& holder : {self.object, self.bodyObject}) {
        const GameObject* object = holder.Get();
        if (!object) continue;
        for (const auto& component : object->Components()) targets_.emplace_back(component.get());
    }
    for (const Handle<Component>& target : targets_) {
        Component* component = target.Get();
        BoxCollider* otherCollider = other.collider.Get();
        // Checked again for each target, as an earlier hook may have destroyed either collider.
        // That ends this side entirely, while a missing or disabled component is merely skipped.
        if (!otherCollider || !self.collider.IsAlive()) return;
        if (!component || !component->IsActiveAndEnabled()) continue;
        if (contact.trigger) {
            switch (phase) {
                case Phase::Begin:
                    Engine::Guard(*component, "OnTriggerBegin",
                                  [&] { component->OnTriggerBegin(*otherCollider); });
                    break;
                case Phase::Continue:
                    Engine::Guard(*component, "OnTriggerContinue",
                                  [&] { component->OnTriggerContinue(*otherCollider); });
                    break;
                case Phase::End:
                    Engine::Guard(*component, "OnTriggerEnd",
                                  [&] { component->OnTriggerEnd(*otherCollider); });
                    break;
            }
            continue;
        }
        Collision collision;
        collision.collider = Handle<Collider>(otherCollider);
        // This is the other collider's own object, even when its body sits on another one.
        collision.gameObject = other.object;
        // An ending contact comes from the previous list, so its points are stale and the
        // collision is passed without them.
        if (phase != Phase::End) {
            collision.points = contact.points;
            collision.pointCount = contact.pointCount;
        }
        switch (phase) {
            case Phase::Begin:
                Engine::Guard(*component, "OnCollisionBegin",
                              [&] { component->OnCollisionBegin(collision); });
                break;
            case Phase::Continue:
                Engine::Guard(*component, "OnCollisionContinue",
                              [&] { component->OnCollisionContinue(collision); });
                break;
            case Phase::End:
                Engine::Guard(*component, "OnCollisionEnd", [&] { component->OnCollisionEnd(collision); });
                break;
        }
    }
}

}  // namespace platform::physics_detail
