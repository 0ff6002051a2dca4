/*
 * Turns the manifolds Bullet leaves after a step into begin, continue and end hooks on the
 * components of both sides. Gather reduces the manifolds to contacts, then sorts them and joins
 * those of one pair, so the current step ends up with a list of pairs in id order. Deliver
 * compares that list with the previous step's, fires the hooks and swaps the two steps, so each
 * Deliver needs a Gather before it. Hooks may destroy or change objects, so contacts hold handles,
 * which are resolved again once a hook has run.
 */
#include "platform/physics/detail/ContactTracker.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/BulletScene.h"

namespace platform::physics_detail {
namespace {
// Bullet keeps points a little apart before it drops them; those within this distance still touch,
// which keeps resting contacts from flickering.
constexpr float kTouchDistance = 0.01f;

// The two surface points may lie slightly apart or overlap, so neither side's point is favoured:
// heights of 1.00 and 1.01 give 1.005.
Vec3 Midpoint(const btManifoldPoint& point) {
    return (FromBullet(point.getPositionWorldOnA()) + FromBullet(point.getPositionWorldOnB())) * 0.5f;
}
}  // namespace

// A component on its way out hears no more contacts.
bool ContactTracker::TakesPart(const Component& component) {
    return component.IsActiveAndEnabled() && !component.IsBeingDestroyed();
}

// Handles rather than pointers, because a contact is kept until the next step's Deliver and its
// objects may be gone by then. The body object is set only when it differs from the collider's
// own, so FireSide does not visit one object twice.
ContactTracker::Side ContactTracker::SideOf(const ColliderEntry& entry) {
    return {entry.collider, entry.bodyComponent, entry.bodyObject};
}

// Takes the next slot of the current step, growing the vector only when all slots are in use.
// Slots are reused without being cleared, so every field read later is set here, and pointCount
// marks which points count. Growing may move the contacts, so a reference from an earlier call
// must not be used after this one. The caller passes the lower id first.
ContactTracker::Contact& ContactTracker::Open(ColliderEntry* low, ColliderEntry* high) {
    Step& step = steps_[current_];
    if (step.count == step.contacts.size()) step.contacts.emplace_back();
    Contact& contact = step.contacts[step.count++];
    contact.low = low->id;
    contact.high = high->id;
    contact.trigger = low->role == Role::Trigger || high->role == Role::Trigger;
    contact.pointCount = 0;
    contact.lowSide = SideOf(*low);
    contact.highSide = SideOf(*high);
    return contact;
}

// For manifolds whose sides each have one collider: child index 0 then names the right box for
// every point, so the colliders are looked up once.
void ContactTracker::GatherWhole(const btPersistentManifold& manifold) {
    ColliderEntry* a = BulletScene::ResolveCollider(manifold.getBody0(), 0);
    ColliderEntry* b = BulletScene::ResolveCollider(manifold.getBody1(), 0);
    if (!a || !b || a == b) return;
    // Bullet may list the two objects either way round. Ordering by id gives the pair one key: ids
    // 7 and 3 become low 3, high 7 in both cases.
    if (a->id > b->id) std::swap(a, b);
    Contact* contact = nullptr;
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (point.getDistance() > kTouchDistance) continue;
        // Opened at the first point that is near enough, so a manifold whose points are all too
        // far apart leaves no contact.
        if (!contact) contact = &Open(a, b);
        if (contact->trigger) return;  // trigger hooks are given no points
        if (contact->pointCount < static_cast<int>(contact->points.size()))
            contact->points[contact->pointCount++] = Midpoint(point);
    }
}

// For manifolds where a side is a body of several boxes: each point may name another pair, so the
// colliders are looked up per point.
void ContactTracker::GatherByPoint(const btPersistentManifold& manifold) {
    const btCollisionObject* first = manifold.getBody0();
    const btCollisionObject* second = manifold.getBody1();
    Contact* open = nullptr;  // this manifold's last contact; its points mostly share one pair
    ColliderEntry* openLow = nullptr;
    ColliderEntry* openHigh = nullptr;
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (point.getDistance() > kTouchDistance) continue;
        ColliderEntry* a = BulletScene::ResolveCollider(first, point.m_index0);
        ColliderEntry* b = BulletScene::ResolveCollider(second, point.m_index1);
        if (!a || !b || a == b) continue;
        if (a->id > b->id) std::swap(a, b);
        // Only the last pair is remembered. Points on pairs P, Q, P open three contacts, and
        // CollectPairs later joins the two for P.
        if (!open || openLow != a || openHigh != b) {
            open = &Open(a, b);
            openLow = a;
            openHigh = b;
        }
        if (open->pointCount < static_cast<int>(open->points.size()))
            open->points[open->pointCount++] = Midpoint(point);
    }
}

// Memory is taken up front, so steps within these sizes need no allocation in these lists.
ContactTracker::ContactTracker() {
    for (Step& step : steps_) {
        step.contacts.reserve(kPairsKept);
        step.pairs.reserve(kPairsKept);
    }
    for (auto* list : {&order_, &begins_, &continues_, &ends_}) list->reserve(kPairsKept);
    targets_.reserve(16);
}

void ContactTracker::Gather(BulletScene& scene) {
    // Only the count is reset, which keeps the slots' memory. The other step stays untouched, as
    // Deliver compares against it.
    steps_[current_].count = 0;
    btDispatcher& dispatcher = scene.Dispatcher();
    // A pair whose rule changed since Bullet made the manifold may still hold old points; Bullet asked
    // about every pair during the step, so they need checking only if it turned one away.
    const bool checkPairs = scene.RefusedAPair();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* first = manifold->getBody0();
        const btCollisionObject* second = manifold->getBody1();
        if (checkPairs && !BulletScene::ShouldCollide(first, second)) continue;
        // Only a body of several boxes needs each point's child index to know which box touches.
        if (BulletScene::HasOneCollider(first) && BulletScene::HasOneCollider(second)) {
            GatherWhole(*manifold);
        } else {
            GatherByPoint(*manifold);
        }
    }
    SortContacts();
    CollectPairs();
}

// Sorts indices, not the contacts themselves. The index is the last key, so no two entries tie and
// the result does not depend on how std::sort treats equals; contacts of one pair stay in the
// order they were gathered.
void ContactTracker::SortContacts() {
    const Step& step = steps_[current_];
    const auto less = [&step](std::uint32_t x, std::uint32_t y) {
        const Contact& a = step.contacts[x];
        const Contact& b = step.contacts[y];
        return std::tie(a.low, a.high, a.trigger, x) < std::tie(b.low, b.high, b.trigger, y);
    };
    // Bullet keeps its manifolds in a steady order, so the last step's order mostly still holds.
    bool sorted = order_.size() == step.count;
    // With an equal count, the old order_ is still a permutation of the valid indices, so checking
    // neighbours against the new contacts is enough to reuse it.
    for (std::size_t i = 1; sorted && i < order_.size(); ++i) sorted = less(order_[i - 1], order_[i]);
    if (sorted) return;
    order_.resize(step.count);
    std::iota(order_.begin(), order_.end(), 0u);
    std::sort(order_.begin(), order_.end(), less);
}

// Relies on order_ being sorted, which puts contacts of one pair side by side. With contacts 0 and
// 2 on pair (1,4) and contact 1 on (2,3), order_ is 0, 2, 1; pairs becomes 0, 1 and the points of
// 2 are added to 0 while there is room.
void ContactTracker::CollectPairs() {
    Step& step = steps_[current_];
    step.pairs.clear();
    for (const std::uint32_t index : order_) {
        const Contact& contact = step.contacts[index];
        if (!step.pairs.empty()) {
            Contact& first = step.contacts[step.pairs.back()];
            // In sorted order a contact cannot come before the last pair kept, so not being
            // greater means it has the same key.
            if (!KeyLess(first, contact)) {
                // The same pair in a later manifold: its points join the first's.
                for (int i = 0;
                     i < contact.pointCount && first.pointCount < static_cast<int>(first.points.size()); ++i)
                    first.points[first.pointCount++] = contact.points[i];
                continue;
            }
        }
        step.pairs.push_back(index);
    }
}

// Walks both sorted pair lists together. With (1,2), (1,3) before and (1,3), (2,5) now, (1,2)
// ends, (1,3) continues and (2,5) begins. The three lists are complete before the first hook runs.
void ContactTracker::Deliver() {
    const Step& now = steps_[current_];
    const Step& before = steps_[1 - current_];
    begins_.clear();
    continues_.clear();
    ends_.clear();
    std::size_t n = 0;
    std::size_t b = 0;
    while (n < now.pairs.size() || b < before.pairs.size()) {
        if (b == before.pairs.size() ||
            (n < now.pairs.size() && KeyLess(now.contacts[now.pairs[n]], before.contacts[before.pairs[b]]))) {
            begins_.push_back(now.pairs[n++]);
        } else if (n == now.pairs.size() ||
                   KeyLess(before.contacts[before.pairs[b]], now.contacts[now.pairs[n]])) {
            ends_.push_back(before.pairs[b++]);
        } else {
            // The current step's index is kept, so the hooks get this step's points.
            continues_.push_back(now.pairs[n++]);
            ++b;
        }
    }
    for (std::uint32_t i : begins_) Fire(now.contacts[i], Phase::Begin);
    for (std::uint32_t i : continues_) Fire(now.contacts[i], Phase::Continue);
    // These indices belong to the previous step, the only one that holds the ended contacts.
    for (std::uint32_t i : ends_) Fire(before.contacts[i], Phase::End);
    // This step becomes the one to compare with, and the next Gather overwrites the older one.
    current_ = 1 - current_;
}

// The low side hears first, then the high side. A contact is dropped when either collider no
// longer resolves.
void ContactTracker::Fire(const Contact& contact, Phase phase) {
    BoxCollider* low = contact.lowSide.collider.Get();
    BoxCollider* high = contact.highSide.collider.Get();
    if (!low || !high) return;
    // A contact that ends because a collider is destroyed ends without hooks: the hook could not name it.
    if (phase == Phase::End && (low->IsBeingDestroyed() || high->IsBeingDestroyed())) return;
    const Component::ContactHook hook = HookOf(contact.trigger, phase);
    // False means a hook ran and may have destroyed either collider, so both pointers are fetched
    // again before the high side is told.
    if (!FireSide(*low, contact.lowSide, *high, contact.highSide, contact, phase, hook)) {
        low = contact.lowSide.collider.Get();
        high = contact.highSide.collider.Get();
        if (!low || !high) return;
    }
    FireSide(*high, contact.highSide, *low, contact.lowSide, contact, phase, hook);
}

Component::ContactHook ContactTracker::HookOf(bool trigger, Phase phase) {
    switch (phase) {
        case Phase::Begin:
            return trigger ? Component::kTriggerBegin : Component::kCollisionBegin;
        case Phase::Continue:
            return trigger ? Component::kTriggerContinue : Component::kCollisionContinue;
        case Phase::End:
            break;
    }
    return trigger ? Component::kTriggerEnd : Component::kCollisionEnd;
}

// Slot and generation are compared together, so a component that has taken over a freed slot is
// not mistaken for the side's own box or body.
bool ContactTracker::Hears(const Component& component, const Side& self, Component::ContactHook hook) {
    // A hook known to be the empty default would do nothing; nor would the side's own box and body,
    // which have no contact hooks.
    if (component.ContactHookIsSilent(hook)) return false;
    const std::pair slot{component.SlotIndex(), component.SlotGeneration()};
    return slot != self.collider.Raw() && slot != self.body.Raw();
}

// Whether a component takes part is not asked here, since an earlier hook may change that;
// CallTargets asks just before each call.
void ContactTracker::AddTargets(const ComponentList& components, std::size_t from, const Side& self,
                                Component::ContactHook hook) {
    for (std::size_t i = from; i < components.size(); ++i)
        if (Hears(*components[i], self, hook)) targets_.emplace_back(components[i].get());
}

// Tells the components on the collider's object, then those on its body's object if that is
// another one. Returns true when no hook was called, so the caller's pointers still hold.
bool ContactTracker::FireSide(BoxCollider& selfCollider, const Side& self, BoxCollider& otherCollider,
                              const Side& other, const Contact& contact, Phase phase, Component::ContactHook hook) {
    const GameObject* bodyObject = self.bodyObject.Get();
    const ComponentList* lists[] = {&selfCollider.gameObject().Components(),
                                    bodyObject ? &bodyObject->Components() : nullptr};
    // Until the first hook runs nothing can change, so the components are read where they are.
    for (std::size_t list = 0; list < 2; ++list) {
        if (!lists[list]) continue;
        const ComponentList& components = *lists[list];
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component& component = *components[i];
            if (!Hears(component, self, hook) || !TakesPart(component)) continue;
            // The hooks may add, remove or destroy anything, so the components after this one are kept as
            // handles before it is called.
            targets_.clear();
            if (i + 1 < components.size()) AddTargets(components, i + 1, self, hook);
            // While in the first list, the body object's components are still to come. In the
            // second, the first list has been passed without finding a listener.
            if (list == 0 && lists[1]) AddTargets(*lists[1], 0, self, hook);
            CallHook(component, otherCollider, contact, phase);
            if (!targets_.empty()) CallTargets(self, other, contact, phase);
            // The lists may have changed during the hooks, so they are not read again.
            return false;
        }
    }
    return true;
}

void ContactTracker::CallTargets(const Side& self, const Side& other, const Contact& contact, Phase phase) {
    for (const Handle<Component>& target : targets_) {
        BoxCollider* otherCollider = other.collider.Get();
        // Losing either collider ends the whole side, while a target that is gone or no longer
        // takes part is merely skipped.
        if (!otherCollider || !self.collider.IsAlive()) return;
        Component* component = target.Get();
        if (!component || !TakesPart(*component)) continue;
        CallHook(*component, *otherCollider, contact, phase);
    }
}

void ContactTracker::CallHook(Component& component, BoxCollider& otherCollider, const Contact& contact,
                              Phase phase) {
    if (contact.trigger) {
        switch (phase) {
            case Phase::Begin:
                Engine::Guard(component, "OnTriggerBegin", [&] { component.OnTriggerBegin(otherCollider); });
                break;
            case Phase::Continue:
                Engine::Guard(component, "OnTriggerContinue",
                              [&] { component.OnTriggerContinue(otherCollider); });
                break;
            case Phase::End:
                Engine::Guard(component, "OnTriggerEnd", [&] { component.OnTriggerEnd(otherCollider); });
                break;
        }
        return;
    }
    Collision collision;
    collision.collider = Handle<Collider>(&otherCollider);
    collision.gameObject = Handle<GameObject>(otherCollider.gameObject());
    // An ended contact's points come from the step before, so they are not handed on.
    if (phase != Phase::End) {
        collision.points = contact.points;
        // Entries past this count may be left over from an earlier use of the slot.
        collision.pointCount = contact.pointCount;
    }
    switch (phase) {
        case Phase::Begin:
            Engine::Guard(component, "OnCollisionBegin", [&] { component.OnCollisionBegin(collision); });
            break;
        case Phase::Continue:
            Engine::Guard(component, "OnCollisionContinue",
                          [&] { component.OnCollisionContinue(collision); });
            break;
        case Phase::End:
            Engine::Guard(component, "OnCollisionEnd", [&] { component.OnCollisionEnd(collision); });
            break;
    }
}

}  // namespace platform::physics_detail
