#pragma once

#include <optional>
#include <vector>

#include "BotView.h"

namespace bot {

// Chooses the arms' tilt for the course just ahead: carried disks clear of every gate, resting on the
// rails where the runner must ride them, through blocks where they can knock cubes off, and otherwise
// where they already are.
class BotPlanner {
public:
    // How far ahead of the runner (in metres, at the least) the course counts, and how far ahead the
    // planner looks for the next piece to get ready for when nothing is that close.
    static constexpr float kNearAhead = 3.0f;
    static constexpr float kNearSeconds = 0.25f;
    static constexpr float kReadyAhead = 14.0f;

    // The tilt in whole degrees from 0 to 90; nothing when the arms should stay as they are (no disks to
    // aim, or the stack riding the rails).
    static std::optional<float> ChooseAngle(const BotView& view);

    // What a tilt would cost against these pieces: broken disks weigh most, then a rail without a disk
    // on it, then a missed block; a small part keeps the arms still.
    static float Cost(const BotView& view, const std::vector<const Obstacle*>& pieces, float angle);

    // The corners of every carried disk with both arms turned to `angle`.
    static std::vector<std::vector<platform::Vec3>> StackAt(const BotView& view, float angle);
};

}  // namespace bot
