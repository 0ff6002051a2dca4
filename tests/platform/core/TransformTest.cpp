/*
 * Compares the world poses that transforms keep between reads with poses recomputed from the local
 * values, down to the last bit. A fixture builds a three-level chain and a second root, then reads
 * the world values so that something is kept before a case writes to it. The first test checks the
 * chain after a write; the second follows the leaf's revision number and watch list, which must
 * move when the leaf or something above it changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

using namespace platform;

namespace {

// The world pose worked out from the local poses alone, with nothing kept.
struct FreshPose {
    Mat4 matrix{1.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

// Recurses up to the root and multiplies back down. The local matrix is translation times rotation
// times scale, so a point is scaled first, then turned, then moved. The tests compare exactly, so
// regrouping these products could change the rounding and fail them.
FreshPose Fresh(const Transform& transform) {
    const Transform* parent = transform.Parent();
    Mat4 local = glm::translate(Mat4(1.0f), transform.LocalPosition());
    local *= glm::mat4_cast(transform.LocalRotation());
    local = glm::scale(local, transform.LocalScale());
    if (!parent) return {local, transform.LocalRotation(), transform.LocalScale()};
    const FreshPose above = Fresh(*parent);
    // Scales multiply component by component, whatever the rotations are: a root of (1, 3, 1) over
    // a mid of (2, 2, 2) gives (2, 6, 2).
    return {above.matrix * local, glm::normalize(above.rotation * transform.LocalRotation()),
            above.scale * transform.LocalScale()};
}

// root > mid > leaf, and a second root to move things under; every world value read once, so the
// transforms hold kept values when a case starts.
struct Hierarchy {
    // Must stay the first member: the references below are initialised in order of declaration,
    // from the engine and from the parent before them.
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    GameObject& mid = engine.CreateObject("mid", &root);
    GameObject& leaf = engine.CreateObject("leaf", &mid);
    GameObject& other = engine.CreateObject("other");

    Hierarchy() {
        root.transform().SetLocalPosition({1, 2, 3});
        root.transform().SetLocalEulerAngles({0, 30, 0});
        mid.transform().SetLocalPosition({0, 1, 0});
        mid.transform().SetLocalScale({2, 2, 2});
        leaf.transform().SetLocalPosition({0, 0, 4});
        leaf.transform().SetLocalEulerAngles({10, 0, 0});
        other.transform().SetLocalPosition({-5, 0, 0});
        other.transform().SetLocalEulerAngles({0, 0, 45});
        ReadAll();
    }
    void ReadAll() {
        for (GameObject* object : {&root, &mid, &leaf, &other}) Read(*object);
    }
    // The results are dropped on purpose; the calls are made so that the transform works out and
    // keeps its values.
    static void Read(GameObject& object) {
        object.transform().LocalToWorld();
        object.transform().Rotation();
        object.transform().LossyScale();
    }
};

void ExpectFresh(GameObject& object) {
    SCOPED_TRACE(object.Name());
    const FreshPose fresh = Fresh(object.transform());
    EXPECT_EQ(object.transform().LocalToWorld(), fresh.matrix);
    EXPECT_EQ(object.transform().Rotation(), fresh.rotation);
    EXPECT_EQ(object.transform().LossyScale(), fresh.scale);
    // GLM matrices are stored by column, so column 3 holds the translation.
    EXPECT_EQ(object.transform().Position(), Vec3(fresh.matrix[3]));
}

struct WriteCase {
    const char* name;
    std::function<void(Hierarchy&)> write;
};

TEST(TransformWorldPose, KeptValuesFollowEveryWriteHereOrAboveToTheBit) {
    const WriteCase cases[] = {
        {"root moves", [](Hierarchy& h) { h.root.transform().SetLocalPosition({7, 0, 0}); }},
        {"root turns", [](Hierarchy& h) { h.root.transform().SetLocalEulerAngles({0, 80, 5}); }},
        {"root grows", [](Hierarchy& h) { h.root.transform().SetLocalScale({1, 3, 1}); }},
        {"mid turns by world rotation", [](Hierarchy& h) { h.mid.transform().SetRotation(Quat(0.5f, 0.5f, 0.5f, 0.5f)); }},
        {"mid moves to a world position", [](Hierarchy& h) { h.mid.transform().SetPosition({3, 3, 3}); }},
        {"leaf turns", [](Hierarchy& h) { h.leaf.transform().Rotate(Vec3(0, 15, 0)); }},
        {"mid goes under another root, local pose kept", [](Hierarchy& h) { h.mid.SetParent(&h.other, false); }},
        {"mid goes under another root, world pose kept", [](Hierarchy& h) { h.mid.SetParent(&h.other, true); }},
        {"leaf goes to the top", [](Hierarchy& h) { h.leaf.SetParent(nullptr, true); }},
        // Nothing read in between: the second notice passes by what the first left unread.
        {"root moves twice, unread",
         [](Hierarchy& h) {
             h.root.transform().SetLocalPosition({7, 0, 0});
             h.root.transform().SetLocalPosition({9, 1, 0});
         }},
        {"root turns, only the mid's rotation read, then root moves",
         [](Hierarchy& h) {
             // Only the rotation is read between the two writes, so the second one meets a mid
             // that was read in part.
             h.root.transform().SetLocalEulerAngles({0, 60, 0});
             h.mid.transform().Rotation();
             h.root.transform().SetLocalPosition({0, 5, 0});
         }},
        {"root moves, the leaf read, then mid turns",
         [](Hierarchy& h) {
             h.root.transform().SetLocalPosition({2, 2, 2});
             Hierarchy::Read(h.leaf);
             h.mid.transform().SetLocalEulerAngles({0, 0, 90});
         }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hierarchy for each case, so writes do not add up and the kept values start out
        // current.
        Hierarchy h;
        c.write(h);
        // The leaf goes first, before the checks read its ancestors directly and could bring them
        // up to date for it.
        ExpectFresh(h.leaf);
        ExpectFresh(h.mid);
        ExpectFresh(h.root);
    }
}

TEST(TransformWorldPose, WorldRevisionAndWatchReportMovesHereOrAboveAndNotTheSameValueAgain) {
    Hierarchy h;
    PoseChanges changes;
    // This capacity is the room for reports: once eight tokens are in, the next report sets the
    // overflow mark instead.
    changes.tokens.reserve(8);
    Transform& leaf = h.leaf.transform();
    leaf.Watch(&changes, 7);
    std::uint32_t revision = leaf.WorldRevision();

    h.root.transform().SetLocalPosition(h.root.transform().LocalPosition());  // the very same value
    EXPECT_EQ(leaf.WorldRevision(), revision);
    EXPECT_TRUE(changes.tokens.empty());

    // A move above reaches the leaf once until its pose is read again, however often the root moves.
    h.root.transform().SetLocalPosition({0, 0, 1});
    h.root.transform().SetLocalPosition({0, 0, 2});
    EXPECT_EQ(changes.tokens, std::vector<std::uint32_t>{7});
    EXPECT_NE(leaf.WorldRevision(), revision);
    // Reading the revision counts as reading the pose, so the next change above is reported again
    // and adds the second 7.
    revision = leaf.WorldRevision();
    h.mid.transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(changes.tokens, (std::vector<std::uint32_t>{7, 7}));
    EXPECT_NE(leaf.WorldRevision(), revision);

    // Past the room made for them, reports only mark the list as overflowed.
    changes.tokens.assign(8, 0);
    leaf.WorldRevision();
    h.root.transform().SetLocalPosition({0, 0, 3});
    EXPECT_TRUE(changes.overflowed);

    leaf.Watch(nullptr, 0);
    changes = {};
    // Without this read the leaf would still be unread since the last move, and the silence would
    // not prove that the watch has ended.
    leaf.WorldRevision();
    h.root.transform().SetLocalPosition({0, 0, 4});
    EXPECT_TRUE(changes.tokens.empty());
    EXPECT_FALSE(changes.overflowed);
}

}  // namespace
