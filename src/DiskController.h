#pragma once

#include "platform/core/Collider.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"

// One disk of the course. A loose disk spins; a disk touched by the runner's collector or by another disk
// is collected onto the arm that holds fewer; a carried disk turns solid on a rail and breaks off at a gate.
class DiskController : public platform::Component {
public:
    static constexpr float SPIN_DEGREES_PER_FRAME = 1.5f;
    static constexpr float SLOT_SPACING = 0.7f;
    static constexpr platform::Vec3 STACKED_ROTATION{90, 0, 0};
    static constexpr float BREAK_FORCE_XY = 100.0f;
    static constexpr float BREAK_FORCE_Z_MAX = 50.0f;
    static constexpr double DESTROY_SECONDS = 2.0;
    // A carried disk knocked off at a gate: a lighter shake and flash than a destroyed block.
    static constexpr float GATE_IMPACT = 0.4f;
    static constexpr float GATE_IMPACT_SECONDS = 0.2f;
    static constexpr const char* LEFT_CONTAINER_TAG = "DiskContainerLeft";
    static constexpr const char* RIGHT_CONTAINER_TAG = "DiskContainerRight";

    // Set when the disk is collected; it stays set, also after the disk breaks.
    bool isCorrected = false;

    template <class B>
    static void Reflect(B&) {}

    void OnFrame() override;
    void OnTriggerBegin(platform::Collider& other) override;

    // Collect: onto the arm with fewer disks (ties go right), in the slot given by that arm's count.
    void Corrected();
    // Off the arm: a free body thrown by a random force, destroyed two seconds later.
    void BreakDisk();

private:
    platform::Sequence DestroyObject();
    void TurnSolid();

    bool reportedCannotCollect_ = false;
};
