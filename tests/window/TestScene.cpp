/*
 * Builds a fixed scene in code for the window tests to draw. The helpers create an object, place
 * it and attach the components that draw it; Build uses them to lay a level out along z, with the
 * runner at the origin and the camera behind, and then puts a canvas with a panel and a button
 * over it. The engine holds what is created, and the references serve just to finish an object or
 * to hang children on it. Positions are constants, so a check can look for a thing at a known
 * place.
 */
#include "TestScene.h"

#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/ShapeRenderer.h"
#include "platform/scene/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace window_test {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Shape;
using platform::Vec2;
using platform::Vec3;

// The position and scale are local, so under a parent they count from the parent; without one they
// are world values. The object is returned so that a caller can still turn it or add children.
GameObject& AddShape(platform::Engine& engine, const char* name, Shape shape, Vec3 position, Vec3 scale,
                     Color color, GameObject* parent = nullptr) {
    GameObject& object = engine.CreateObject(name, parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<platform::ShapeRenderer>();
    renderer.SetShape(shape);
    renderer.SetColor(color);
    return object;
}

// Equal anchors pin the element to one point of its parent, while different ones stretch it
// between two, and the size is then added to that stretch.
GameObject& AddElement(platform::Engine& engine, const char* name, GameObject& parent, Vec2 anchorMin,
                       Vec2 anchorMax, Vec2 position, Vec2 size) {
    GameObject& object = engine.CreateObject(name, &parent);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

// Anchored to the middle of the parent, so the position is an offset from there.
void AddLabel(platform::Engine& engine, const char* name, GameObject& parent, Vec2 position, Vec2 size,
              const char* text, int fontSize, Color color) {
    GameObject& object = AddElement(engine, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& label = object.AddComponent<platform::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
}

}  // namespace

void TestScene::Build(platform::Engine& engine) {
    GameObject& camera = engine.CreateObject("Main Camera");
    camera.transform().SetPosition({0, 7, -11});
    camera.transform().SetEulerAngles({12, 0, 0});
    camera.AddComponent<platform::Camera>().SetFieldOfView(70);

    GameObject& sun = engine.CreateObject("Directional Light");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<platform::Light>();

    // A plane is 10 by 10, so the scale makes this 12 wide and 80 long, from z = -10 to z = 70.
    // The stripes, from z = 4 to z = 67, all lie on it.
    AddShape(engine, "floor", Shape::Plane, {0, 0, 30}, {1.2f, 1, 8}, {0.93f, 0.9f, 0.86f, 1});
    for (int row = 0; row < 8; ++row)
        AddShape(engine, "stripe", Shape::Box, {0, 0.01f, 4.0f + row * 9.0f}, {12, 0.02f, 0.4f},
                 {0.98f, 0.55f, 0.35f, 1});
    for (float side : {-1.0f, 1.0f}) {
        // A cylinder is 2 high, so the scale of 8 makes it 16 long. The turn about x lays it along
        // z, from 16 to 32.
        AddShape(engine, "rail", Shape::Cylinder, {side * 3.2f, 0.9f, 24}, {0.15f, 8, 0.15f},
                 {0.55f, 0.6f, 0.7f, 1})
            .transform()
            .SetEulerAngles({90, 0, 0});
    }

    GameObject& runner = engine.CreateObject("Player");
    auto& animator = runner.AddComponent<platform::Animator>();
    animator.SetTransitions(
        {{"StartRunning", "*", "Run"}, {"InAir", "*", "Air"}, {"StopRunning", "*", "Idle"}});
    animator.SetStates({"Idle", "Run", "Air"}, "Idle");
    AddShape(engine, "Body", Shape::Capsule, {0, 1.5f, 0}, {0.8f, 0.6f, 0.8f}, {0.2f, 0.55f, 0.95f, 1},
             &runner);
    AddShape(engine, "Head", Shape::Sphere, {0, 2.45f, 0}, {0.6f, 0.6f, 0.6f}, {1.0f, 0.83f, 0.68f, 1},
             &runner);
    for (float side : {-1.0f, 1.0f}) {
        // The names matter: the renderer's IsLeg and IsRightSide pick out legs and sides by them.
        GameObject& leg = engine.CreateObject(side < 0 ? "LegLeft" : "LegRight", &runner);
        // The leg's origin is the hip. The shin is 2 * 0.45 = 0.9 long and hangs from it, so
        // turning the leg swings it from the top instead of spinning it about its middle.
        leg.transform().SetLocalPosition({side * 0.2f, 0.95f, 0});
        AddShape(engine, "Shin", Shape::Capsule, {0, -0.45f, 0}, {0.25f, 0.45f, 0.25f},
                 {0.15f, 0.2f, 0.35f, 1}, &leg);
        AddShape(engine, side < 0 ? "ArmLeft" : "ArmRight", Shape::Box, {side * 0.9f, 1.6f, 0},
                 {1.2f, 0.15f, 0.15f}, {1.0f, 0.83f, 0.68f, 1}, &runner);
        // A disk is 2 * 0.07 = 0.14 thick and the step is 0.16, which leaves gaps of 0.02. The
        // lowest begins at 1.68, just above the arm's top at 1.675.
        for (int k = 0; k < 4; ++k)
            AddShape(engine, "Disk", Shape::Cylinder, {side * 1.35f, 1.75f + k * 0.16f, 0},
                     {0.7f, 0.07f, 0.7f}, {1.0f, 0.35f + k * 0.1f, 0.45f, 1}, &runner);
    }
    // Fired after the transitions and states are set, since it needs both to move from Idle to
    // Run.
    animator.SetTrigger("StartRunning");

    GameObject& gate = engine.CreateObject("Gate");
    gate.transform().SetPosition({0, 0, 14});
    for (float side : {-1.0f, 1.0f})
        AddShape(engine, "GatePost", Shape::Box, {side * 4.5f, 1.5f, 0}, {0.4f, 3, 0.4f},
                 {0.98f, 0.3f, 0.35f, 1}, &gate);
    // The width is 2 * 4.5 + 0.4 = 9.4, which brings the bar level with the outer faces of the
    // posts.
    AddShape(engine, "GateBar", Shape::Box, {0, 3.1f, 0}, {9.4f, 0.3f, 0.4f}, {0.98f, 0.3f, 0.35f, 1}, &gate);

    // Fifteen cubes, five across and three high. They stand 1 apart but measure 0.95, so a thin
    // gap keeps them distinct in the picture.
    for (int i = 0; i < 5; ++i)
        for (int level = 0; level < 3; ++level)
            AddShape(engine, "BlockCube", Shape::Box, {-2.0f + i * 1.0f, 0.5f + level, 22},
                     {0.95f, 0.95f, 0.95f}, {0.35f + 0.1f * level, 0.8f, 0.45f, 1});

    GameObject& rival = engine.CreateObject("Enemy");
    // The parts below are local to this point, which stands outside the rails at 3.2 but still on
    // the floor, whose edge is at 6.
    rival.transform().SetPosition({5, 0, 4});
    AddShape(engine, "RivalBody", Shape::Capsule, {0, 1.2f, 0}, {0.7f, 0.6f, 0.7f}, {0.95f, 0.65f, 0.2f, 1},
             &rival);
    AddShape(engine, "Umbrella", Shape::Sphere, {0, 2.8f, 0}, {2.2f, 0.5f, 2.2f}, {0.85f, 0.3f, 0.75f, 1},
             &rival);
    AddShape(engine, "Handle", Shape::Cylinder, {0, 2.1f, 0}, {0.06f, 0.4f, 0.06f}, {0.3f, 0.3f, 0.3f, 1},
             &rival);

    for (int i = 0; i < 4; ++i) {
        GameObject& coin = AddShape(engine, "Coin", Shape::Cylinder, {-1.5f + i, 0.8f, 9},
                                    {0.6f, 0.05f, 0.6f}, {1.0f, 0.82f, 0.2f, 1});
        // Stands the coin on its edge, so that its round face looks along z towards the camera.
        coin.transform().SetEulerAngles({90, 0, 0});
    }
    AddShape(engine, "Fan", Shape::Cylinder, {-5, 0.3f, 16}, {2.5f, 0.15f, 2.5f}, {0.4f, 0.75f, 0.95f, 1});

    GameObject& sparks = engine.CreateObject("GlindEffectLeft");
    sparks.transform().SetPosition({-3.2f, 1, 2});
    // Loop is left alone here, so this is a single burst: a picture has to be taken soon after
    // Build to catch it.
    sparks.AddComponent<platform::ParticleEffect>().Play();

    GameObject& sign = engine.CreateObject("DistanceSign");
    sign.transform().SetPosition({0, 4.5f, 30});
    auto& signText = sign.AddComponent<platform::TextMesh>();
    signText.SetText("BEST 120m");
    signText.SetSize(1.5f);
    signText.SetColor({0.2f, 0.25f, 0.35f, 1});

    // The top dialog: a panel across the top of the screen with money and a Japanese hint.
    GameObject& canvasObject = engine.CreateObject("TopDialog(Clone)");
    canvasObject.AddComponent<platform::Canvas>();
    // The anchors run along the whole top edge, so the -80 narrows the panel by that much instead
    // of being its width.
    GameObject& panel = AddElement(engine, "Panel", canvasObject, {0, 1}, {1, 1}, {0, -220}, {-80, 360});
    panel.AddComponent<platform::Image>().SetColor({0.12f, 0.16f, 0.3f, 0.92f});
    AddLabel(engine, "curent_money", panel, {0, 90}, {900, 120}, "$12,345", 96, {1, 0.86f, 0.3f, 1});
    // The text is UTF-8 written as bytes. The literal breaks in the middle of a character, which
    // does no harm because the compiler joins the pieces; an edit has to keep the three bytes of a
    // character together.
    AddLabel(engine, kJapaneseLabel, panel, {0, -50}, {900, 110},
             "\xE3\x82\xBF\xE3\x83\x83\xE3\x83\x97\xE3\x81\x97\xE3\x81\xA6\xE3\x82\xB9\xE3\x82\xBF\xE3\x83"
             "\xBC\xE3\x83\x88",
             72, {1, 1, 1, 1});
    // This label and the next hold one character each, 420 to either side of the middle, so that a
    // check can look at a single glyph by its object's name.
    AddLabel(engine, kGlyphA, panel, {-420, 90}, {110, 110}, "\xE6\x97\xA5", 80, {1, 1, 1, 1});
    AddLabel(engine, kGlyphB, panel, {420, 90}, {110, 110}, "\xE6\x9C\xAC", 80, {1, 1, 1, 1});

    // Pinned to the middle of the bottom edge and raised by 220, so it keeps its distance from
    // that edge when the canvas changes height.
    GameObject& button =
        AddElement(engine, "ButtonUpgradePower", canvasObject, {0.5f, 0}, {0.5f, 0}, {0, 220}, {560, 160});
    button.AddComponent<platform::Image>().SetColor({0.2f, 0.75f, 0.4f, 1});
    button.AddComponent<platform::Button>();
    AddLabel(engine, "Label", button, {0, 0}, {540, 150}, "POWER UP", 64, {1, 1, 1, 1});
}

}  // namespace window_test
