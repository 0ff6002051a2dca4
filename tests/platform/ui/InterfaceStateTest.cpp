/*
 * Builds a small dialog and compares its complete JSON description, so an extra or missing object
 * fails as well. Keys are paths relative to the root, which gets no entry itself, and a property
 * without a matching component is null.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InterfaceState.h"

namespace {

using platform::Json;

TEST(InterfaceState, DescribesEveryObjectBelowTheRootByPath) {
    platform::test::UiScene scene;
    platform::GameObject& dialog = scene.engine.CreateObject("TopDialog(Clone)");
    platform::GameObject& canvas = scene.AddCanvas("Canvas");
    canvas.SetParent(&dialog);
    // Set on the canvas only, yet expected as 0.5 on all its descendants.
    canvas.AddComponent<platform::CanvasGroup>().SetAlpha(0.5f);
    scene.AddImage(canvas, "Coin", {0, 0}, {10, 10})
        .GetComponent<platform::Image>()
        ->SetSprite("Images/coin");
    platform::GameObject& label = scene.engine.CreateObject("curent_money", &canvas);
    label.AddComponent<platform::Text>().SetText("120");
    scene.engine.CreateObject("Hidden", &label).SetActive(false);
    // Repeats an existing path; the first object keeps the entry, so "second" must not appear.
    scene.engine.CreateObject("curent_money", &canvas).AddComponent<platform::Text>().SetText("second");

    const Json state = platform::DescribeInterface(dialog);
    EXPECT_EQ(state, Json::parse(R"({
        "Canvas": {"active": true, "text": null, "alpha": 0.5, "sprite": null},
        "Canvas/Coin": {"active": true, "text": null, "alpha": 0.5, "sprite": "Images/coin"},
        "Canvas/curent_money": {"active": true, "text": "120", "alpha": 0.5, "sprite": null},
        "Canvas/curent_money/Hidden": {"active": false, "text": null, "alpha": 0.5, "sprite": null}
    })"))
        << state.dump(2);
}

}  // namespace
