/*
 * Walks the canvases in draw order and turns each enabled image or text component into calls on
 * the painter. Element rectangles are laid out in canvas units and converted to screen pixels by
 * one scaling computed per Draw; the same scale sizes fonts, corner radii and shadows. DrawImage
 * picks between a sprite and a plain panel and applies the button look, while DrawLabel decides
 * whether a text gets a border. Nothing is kept between frames.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Painter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceTree.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace platform::render {
namespace {

constexpr float kPressedShade = 0.78f;
constexpr float kPressedShrink = 0.03f;
constexpr float kOutlinedAbove = 0.55f;  // luminance
constexpr int kSmallestOutlined = 10;    // pixels
constexpr float kOutlineShare = 0.07f;   // of the font size
constexpr Color kOutlineColor{0.07f, 0.09f, 0.2f, 0.6f};

Color Shade(Color color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

// Takes half of the fraction off each side, so the centre stays put: 0.03 of a 200 pixel width
// removes 3 pixels left and right and leaves 194.
Rect Shrink(const Rect& rect, float fraction) {
    Vec2 inset = rect.Size() * (fraction * 0.5f);
    return {rect.min + inset, rect.max - inset};
}

// The centre column falls to the default, as does the middle row in Vertical.
TextAlign Horizontal(Text::Alignment alignment) {
    switch (alignment) {
        case Text::Alignment::UpperLeft:
        case Text::Alignment::MiddleLeft:
        case Text::Alignment::LowerLeft:
            return TextAlign::Left;
        case Text::Alignment::UpperRight:
        case Text::Alignment::MiddleRight:
        case Text::Alignment::LowerRight:
            return TextAlign::Right;
        default:
            return TextAlign::Center;
    }
}

VerticalAlign Vertical(Text::Alignment alignment) {
    switch (alignment) {
        case Text::Alignment::UpperLeft:
        case Text::Alignment::UpperCenter:
        case Text::Alignment::UpperRight:
            return VerticalAlign::Top;
        case Text::Alignment::LowerLeft:
        case Text::Alignment::LowerCenter:
        case Text::Alignment::LowerRight:
            return VerticalAlign::Bottom;
        default:
            return VerticalAlign::Middle;
    }
}

void DrawImage(const Image& image, const Rect& screen, float scale, Vec2 area, Painter& painter) {
    Color color = image.DrawColor();
    const Button* button = image.GetComponent<Button>();
    Rect rect = screen;
    if (button) {
        // Tested before the pressed state, so a disabled button is dimmed and faded but never
        // shrinks.
        if (!button->IsInteractable()) {
            color = Shade(color, kPressedShade);
            color.a *= 0.6f;
        } else if (button->IsPressed()) {
            color = Shade(color, kPressedShade);
            rect = Shrink(rect, kPressedShrink);
        }
    }
    if (color.a <= 0.001f) return;
    // A sprite that the painter reports as drawn ends here, without shadow or rounded corners.
    // When Image returns false, the element falls through to a plain panel in the same colour.
    if (!image.Sprite().empty() && painter.Image(rect, image.Sprite(), color, image.SourceRect())) return;
    // Plain panels and buttons get rounded corners; full-screen backdrops stay square to the edges.
    bool backdrop = rect.Size().x >= area.x * 0.95f && rect.Size().y >= area.y * 0.95f;
    // A quarter of the shorter side, capped at 28 scaled pixels: at scale 1 a 200 x 80 panel gets
    // min(28, 20) = 20, and a 400 x 300 one gets 28.
    float radius = backdrop ? 0.0f : std::min(28.0f * scale, std::min(rect.Size().x, rect.Size().y) * 0.25f);
    if (button && !button->IsPressed()) {
        // The shadow goes down before the face so that the face covers it. Screen y grows upwards
        // here, hence the negative offset. With scale 1 and radius 20 the strip of an opaque
        // button is at most 3 * 20 + 2 * 6 = 72 pixels high; a translucent button needs the whole
        // shadow, as it shows through.
        float lift = 6 * scale;
        Rect drop{rect.min + Vec2(0, -lift), rect.max + Vec2(0, -lift)};
        // An opaque button hides all of its shadow but the rim below it: only that strip is drawn.
        if (color.a > 0.99f) drop.max.y = std::min(drop.max.y, drop.min.y + 3 * radius + 2 * lift);
        painter.FillRounded(drop, radius, Color{0, 0, 0, 0.22f * color.a});
    }
    if (radius > 0.5f)
        painter.FillRounded(rect, radius, color);
    else
        painter.Fill(rect, color);
}

// Light labels get a dark border dropped a little below them, so they read over a white floor as
// well as over a dark panel; dark labels sit on light panels and stay plain.
void DrawLabel(const Text& text, const Rect& screen, int pixels, const Color& color, Painter& painter) {
    TextAlign align = Horizontal(text.GetAlignment());
    VerticalAlign vertical = Vertical(text.GetAlignment());
    // Rec. 709 weights: white gives 1 and gets a border, while a mid grey of 0.5 stays below
    // kOutlinedAbove and is drawn plain.
    float luminance = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
    if (luminance < kOutlinedAbove || pixels < kSmallestOutlined) {
        painter.Text(screen, text.GetText(), pixels, align, vertical, color);
        return;
    }
    // At least one pixel, so small labels keep a border, and at most 8: 24 pixels give 1.68,
    // rounded to 2, and 200 pixels give 14, cut to 8.
    int outline = std::clamp(static_cast<int>(std::lround(pixels * kOutlineShare)), 1, 8);
    // The border's alpha follows the label's, so both fade together.
    Color border{kOutlineColor.r, kOutlineColor.g, kOutlineColor.b, kOutlineColor.a * color.a};
    painter.OutlinedText(screen, text.GetText(), pixels, align, vertical, color, outline, border,
                         static_cast<float>(outline) * 0.75f);
}

}  // namespace

void UiRenderer::Draw(Engine& engine, Painter& painter) {
    Vec2 area = painter.AreaSize();
    CanvasScaling scaling = CanvasScaling::ForScreen(area);
    for (Canvas* canvas : CanvasesInDrawOrder(engine)) {
        VisitInDrawOrder(*canvas, [&](GameObject& object, const ElementFrame& frame) {
            Rect screen = scaling.ToScreen(frame.CanvasRect());
            // Components draw in the order the object holds them, so an image listed before a text
            // on the same object lies behind it.
            for (const auto& component : object.Components()) {
                if (!component->Enabled() || component->IsComponentBeingDestroyed()) continue;
                if (auto* image = dynamic_cast<const Image*>(component.get())) {
                    DrawImage(*image, screen, scaling.scale, area, painter);
                } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
                    Color color = text->DrawColor();
                    if (color.a <= 0.001f || text->GetText().empty()) continue;
                    // The element's own scale (tweened pops) scales its font too.
                    float size = static_cast<float>(text->FontSize()) * scaling.scale * frame.scale.y;
                    // A font size of 24 at canvas scale 1.5 and element scale 0.5 gives 18 pixels.
                    // The floor of 1 keeps a label shrunk to nothing from asking for size 0.
                    int pixels = std::max(1, static_cast<int>(std::lround(size)));
                    DrawLabel(*text, screen, pixels, color, painter);
                }
            }
        });
    }
}

}  // namespace platform::render
