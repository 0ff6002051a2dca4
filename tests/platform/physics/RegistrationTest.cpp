/*
 * Checks how physics components come into a program: through the registry that templates use, and
 * through the engine telling the physics world about them. The first test builds a body from its
 * registered type, the second runs the same small scene with the world joining before and after
 * the objects are made.
 */
#include <gtest/gtest.h>

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// Finds no object and no path. That is enough here, since the only value read is a number.
struct NoObjects : platform::BindContext {
    GameObject* ResolveObject(std::string_view) const override { return nullptr; }
    std::optional<std::string> RelativePath(const GameObject&) const override { return std::nullopt; }
};

TEST(PhysicsRegistration, TemplatesNameTheBodyAndBoxFields) {
    platform::ComponentRegistry registry;
    platform::RegisterPhysicsComponents(registry);
    const platform::ComponentType* body = registry.Find("RigidBody");
    const platform::ComponentType* box = registry.Find("BoxCollider");
    // These checks must stop the test, as both pointers are used below.
    ASSERT_NE(body, nullptr);
    ASSERT_NE(box, nullptr);
    for (const char* field :
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotation", "constraints"})
        EXPECT_NE(body->FindField(field), nullptr) << field;
    for (const char* field : {"center", "size", "isTrigger"})
        EXPECT_NE(box->FindField(field), nullptr) << field;

    // A template value of zero is raised when the body comes into being, naming the object.
    PhysicsScene scene;
    GameObject& crate = scene.Object("crate", Vec3(0));
    auto made = body->create();
    // The component belongs to no object yet, so the zero can be reported under the crate's name
    // only once AddComponent attaches it.
    body->FindField("mass")->read(*made, platform::Json(0.0), NoObjects());
    auto& added = static_cast<RigidBody&>(crate.AddComponent(std::move(made)));
    EXPECT_EQ(added.Mass(), RigidBody::kMinimumMass);
    EXPECT_TRUE(scene.LoggedWith("'crate'"));
}

}  // namespace
}  // namespace physics_test

namespace {

// The engine tells its physics world of every collider and body: those made after it was added, and
// those already there when it was.
TEST(PhysicsRegistration, TheEngineTellsTheWorldOfBodiesAndBoxesBeforeAndAfterItJoins) {
    for (const bool worldFirst : {true, false}) {
        SCOPED_TRACE(worldFirst ? "world added first" : "world added last");
        platform::Engine engine;
        platform::PhysicsWorld world;
        if (worldFirst) engine.AddModule(world);
        platform::GameObject& ball = engine.CreateObject("ball");
        ball.AddComponent<platform::RigidBody>().SetUseGravity(true);
        ball.AddComponent<platform::BoxCollider>();
        platform::GameObject& floor = engine.CreateObject("floor");
        // The floor is 0.2 thick, so its top lies at -0.6 + 0.1 = -0.5.
        floor.transform().SetPosition({0, -0.6f, 0});
        floor.AddComponent<platform::BoxCollider>().SetSize({10, 0.2f, 10});
        if (!worldFirst) engine.AddModule(world);
        // In this one second a body with no floor would fall about five units, so a height near
        // zero shows that both boxes reached the world.
        for (int i = 0; i < 50; ++i) engine.Frame(platform::Time::kFixedDeltaTime);
        // One touching pair exists only if the world knows both colliders, in whichever order it
        // joined.
        EXPECT_EQ(world.ContactCount(), 1u);
        EXPECT_NEAR(ball.transform().Position().y, 0.0f, 0.05f) << "it fell onto the floor and rests there";
    }
}

}  // namespace
