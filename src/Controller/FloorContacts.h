#pragma once

#include <vector>

#include "platform/core/Collider.h"
#include "platform/core/Object.h"

namespace Kelvra::Controller {

// The floor pieces a body is touching. Floors are laid in pieces that overlap at their seams, so the
// next piece is touched before the previous one is left: a landing is the first floor touched and a
// take-off the last one left, never a seam.
class FloorContacts {
public:
    // Room for the floors a body touches at once, so landing in play does not allocate.
    FloorContacts() { touching_.reserve(8); }

    // Records a floor touched; true when no other floor was touched before (the body has landed).
    bool Begin(const platform::Collision& collision);
    // Forgets a floor left; true when it was the last one touched (the body is in the air).
    bool End(const platform::Collision& collision);
    int Count();

private:
    // A floor destroyed while touched ends its contact without a hook; it no longer holds anyone up.
    void ForgetDestroyed();

    std::vector<platform::Handle<platform::Collider>> touching_;
};

}  // namespace Kelvra::Controller
