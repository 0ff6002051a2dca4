/*
 * Derives landings and take-offs from whether the list of touched floors is empty, dropping
 * destroyed floors before each answer.
 */
#include "Controller/FloorContacts.h"

#include <algorithm>

namespace Kelvra::Controller {

void FloorContacts::ForgetDestroyed() {
    std::erase_if(touching_,
                  [](const platform::Handle<platform::Collider>& floor) { return !floor.IsAlive(); });
}

int FloorContacts::Count() {
    ForgetDestroyed();
    return static_cast<int>(touching_.size());
}

bool FloorContacts::Begin(const platform::Collision& collision) {
    // Must be counted before the push. Going from piece A to B, Begin(B) still finds A and End(A)
    // still leaves B, so both return false.
    const bool wasInAir = Count() == 0;
    touching_.push_back(collision.collider);
    return wasInAir;
}

bool FloorContacts::End(const platform::Collision& collision) {
    ForgetDestroyed();
    auto it = std::find_if(touching_.begin(), touching_.end(),
                           [&](const auto& floor) { return floor.Raw() == collision.collider.Raw(); });
    // A floor never recorded (touched before this body listened) is not a take-off.
    if (it == touching_.end()) return false;
    touching_.erase(it);
    return touching_.empty();
}

}  // namespace Kelvra::Controller
