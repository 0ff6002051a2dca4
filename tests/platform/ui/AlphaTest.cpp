/*
 * Checks how opacity is gathered on the way from a label up to its canvas. Each case builds a
 * small object tree with a group on the panel and another on the label, then compares the combined
 * group alpha and the colour the text is drawn with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

struct AlphaCase {
    const char* name;
    // Values outside 0 to 1 may be given. With 1.5 and 0.5 the first is held at 1, so the result
    // is 0.5 and not 0.75.
    float outer, inner;  // group alphas on the panel and on the label's own object
    bool innerEnabled;
    float labelAlpha;  // the label colour's own alpha
    float expected;    // the drawn alpha
};

class UiAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(UiAlpha, NestedGroupsMultiply) {
    const AlphaCase& c = GetParam();
    Engine engine;
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = engine.CreateObject("panel", &canvas);
    panel.AddComponent<CanvasGroup>().SetAlpha(c.outer);
    GameObject& middle = engine.CreateObject("middle", &panel);  // no group: passes the alpha on
    GameObject& label = engine.CreateObject("label", &middle);
    auto& group = label.AddComponent<CanvasGroup>();
    group.SetAlpha(c.inner);
    // A disabled group must count as 1 and not as its stored alpha: with 0.5 outside and a
    // disabled 0.1 inside, the result stays 0.5 instead of 0.05.
    group.SetEnabled(c.innerEnabled);
    auto& text = label.AddComponent<Text>();
    text.SetColor({1, 1, 1, c.labelAlpha});

    // The groups' product leaves out the label colour's own alpha, so that factor is divided out:
    // 0.24 / 0.6 = 0.4, which is 0.5 * 0.8. A case must therefore never use a label alpha of zero.
    EXPECT_NEAR(EffectiveAlpha(label), c.expected / c.labelAlpha, 1e-6f);
    const Color drawn = text.DrawColor();
    EXPECT_NEAR(drawn.a, c.expected, 1e-6f);
    EXPECT_EQ(drawn.r, 1.0f) << "only the alpha changes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiAlpha,
    ::testing::Values(AlphaCase{"Opaque", 1, 1, true, 1, 1},
                      AlphaCase{"TwoHalves", 0.5f, 0.5f, true, 1, 0.25f},
                      AlphaCase{"WithTheLabelsOwnAlpha", 0.5f, 0.8f, true, 0.6f, 0.24f},
                      AlphaCase{"FadedOutParentHidesAll", 0, 1, true, 1, 0},
                      AlphaCase{"DisabledGroupCountsForNothing", 0.5f, 0.1f, false, 1, 0.5f},
                      AlphaCase{"OutOfRangeIsClamped", 1.5f, 0.5f, true, 1, 0.5f}),
    [](const ::testing::TestParamInfo<AlphaCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
