/*
 * Turns JSON templates into live objects and checks that the fields arrive in the interface
 * components. The Build helper registers the component types, parses the text and instantiates the
 * result; the tests then look up children by path and read the values back. One test covers
 * explicit values and defaults, the other a value that cannot be understood.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace platform {
namespace {

// Both tests create an Engine before calling this. Registration goes into a shared registry and is
// repeated on each call, so it has to tolerate types that are already known. A template that does
// not parse gives null, which callers must check.
GameObject* Build(const char* json) {
    // Registered separately from the interface types, because the first template has a canvas that
    // refers to a camera.
    ComponentRegistry::Instance().Add<Camera>("Camera");
    RegisterUiComponents(ComponentRegistry::Instance());
    auto parsed = Template::Parse("Prefabs/Dialogs/Test", Json::parse(json));
    return parsed ? Instantiate(*parsed) : nullptr;
}

// Nearly all values differ from the defaults, so a field that is not read shows up. The "plain"
// child gives no fields at all and so pins the defaults.
TEST(UiComponents, TemplateFieldsReachTheComponents) {
    Engine engine;
    GameObject* dialog = Build(R"({
        "name": "Dialog",
        "components": [
            {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "camera": "Cam", "planeDistance": 5,
             "sortingOrder": 3},
            {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false}
        ],
        "children": [
            {"name": "Cam", "components": [{"type": "Camera"}]},
            {"name": "buy", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "pivot": [0, 1],
                 "sizeDelta": [-10, 20]},
                {"type": "Image", "sprite": "Images/upgrade", "color": "#FF000080", "raycastTarget": false},
                {"type": "Button", "interactable": false}
             ],
             "children": [
                {"name": "label", "components": [
                    {"type": "Text", "text": "Buy", "fontSize": 30, "color": [0, 0, 0, 0.6],
                     "alignment": "LowerRight", "raycastTarget": true}]},
                {"name": "plain", "components": [{"type": "Text"}, {"type": "Image"}, {"type": "RectTransform"}]}
             ]}
        ]
    })");
    ASSERT_NE(dialog, nullptr);

    const auto* canvas = dialog->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Mode(), Canvas::RenderMode::ScreenSpaceCamera);
    // The template names the camera by its object, "Cam", which is declared after the canvas; the
    // reference must still end at that child's Camera component.
    EXPECT_EQ(canvas->WorldCamera().Get(), dialog->FindChild("Cam")->GetComponent<Camera>());
    EXPECT_EQ(canvas->PlaneDistance(), 5.0f);
    EXPECT_EQ(canvas->SortingOrder(), 3);
    const auto* group = dialog->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Alpha(), 0.5f);
    EXPECT_FALSE(group->Interactable());
    EXPECT_FALSE(group->BlocksRaycasts());

    GameObject* buy = dialog->FindChild("buy");
    ASSERT_NE(buy, nullptr);
    const auto* rect = buy->GetComponent<RectTransform>();
    EXPECT_EQ(rect->AnchorMax(), Vec2(1, 0.5f));
    EXPECT_EQ(rect->Pivot(), Vec2(0, 1));
    EXPECT_EQ(rect->SizeDelta(), Vec2(-10, 20));
    const auto* image = buy->GetComponent<Image>();
    EXPECT_EQ(image->Sprite(), "Images/upgrade");
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502. The label
    // below gives its color as an array of fractions instead, where 0.6 is taken as it is.
    EXPECT_NEAR(image->GetColor().a, 128 / 255.0f, 1e-6f);
    EXPECT_FALSE(image->RaycastTarget());
    EXPECT_FALSE(buy->GetComponent<Button>()->Interactable());

    const auto* label = dialog->FindChild("buy/label")->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "Buy");
    EXPECT_EQ(label->FontSize(), 30);
    EXPECT_EQ(label->GetAlignment(), Text::Alignment::LowerRight);
    EXPECT_NEAR(label->GetColor().a, 0.6f, 1e-6f);
    EXPECT_TRUE(label->RaycastTarget());

    GameObject* plain = dialog->FindChild("buy/plain");
    EXPECT_FALSE(plain->GetComponent<Text>()->RaycastTarget()) << "labels let presses through by default";
    EXPECT_TRUE(plain->GetComponent<Image>()->RaycastTarget()) << "images take presses by default";
    EXPECT_EQ(plain->GetComponent<RectTransform>()->SizeDelta(), Vec2(100, 100));
}

// A bad value costs only the object that holds it: the dialog is still built, without the label.
TEST(UiComponents, UnknownAlignmentIsReportedWithTheObjectAndField) {
    // Switched on before the build, since the message is written while the template is being
    // processed.
    Log::CaptureForTests(true);
    Log::ClearCaptured();
    Engine engine;
    GameObject* dialog = Build(R"({"name": "Dialog", "components": [{"type": "Canvas"}], "children": [
        {"name": "label", "components": [{"type": "Text", "alignment": "Centre"}]}]})");

    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->FindChild("label"), nullptr) << "the broken object is left out";
    bool reported = false;
    // Path and field name must be in the same line; two separate messages would not tell the
    // reader where to look.
    for (const auto& line : Log::Captured())
        reported |=
            line.find("Dialog/label") != std::string::npos && line.find("alignment") != std::string::npos;
    EXPECT_TRUE(reported);
    // The log is shared by all tests in the process, so capturing must not stay on.
    Log::CaptureForTests(false);
}

}  // namespace
}  // namespace platform
