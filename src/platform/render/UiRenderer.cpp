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

Color Shade(Color color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

Rect Shrink(const Rect& rect, float fraction) {
    Vec2 inset = rect.Size() * (fraction * 0.5f);
    return {rect.min + inset, rect.max - inset};
}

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
        if (!button->IsInteractable()) {
            color = Shade(color, kPressedShade);
            color.a *= 0.6f;
        } else if (button->IsPressed()) {
            color = Shade(color, kPressedShade);
            rect = Shrink(rect, kPressedShrink);
        }
    }
    if (color.a <= 0.001f) return;
    if (!image.Sprite().empty() && painter.Image(rect, image.Sprite(), color)) return;
    // Plain panels and buttons get rounded corners; full-screen backdrops stay square to the edges.
    bool backdrop = rect.Size().x >= area.x * 0.95f && rect.Size().y >= area.y * 0.95f;
    float radius = backdrop ? 0.0f : std::min(28.0f * scale, std::min(rect.Size().x, rect.Size().y) * 0.25f);
    if (button && !button->IsPressed()) {
        Rect drop{rect.min + Vec2(0, -6 * scale), rect.max + Vec2(0, -6 * scale)};
        painter.FillRounded(drop, radius, Color{0, 0, 0, 0.22f * color.a});
    }
    if (radius > 0.5f)
        painter.FillRounded(rect, radius, color);
    else
        painter.Fill(rect, color);
}

}  // namespace

void UiRenderer::Draw(Engine& engine, Painter& painter) {
    Vec2 area = painter.AreaSize();
    CanvasScaling scaling = CanvasScaling::ForScreen(area);
    for (Canvas* canvas : CanvasesInDrawOrder(engine)) {
        VisitInDrawOrder(*canvas, [&](GameObject& object, const ElementFrame& frame) {
            Rect screen = scaling.ToScreen(frame.CanvasRect());
            for (const auto& component : object.Components()) {
                if (!component->Enabled() || component->IsMarkedForDestroy()) continue;
                if (auto* image = dynamic_cast<const Image*>(component.get())) {
                    DrawImage(*image, screen, scaling.scale, area, painter);
                } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
                    Color color = text->DrawColor();
                    if (color.a <= 0.001f || text->GetText().empty()) continue;
                    // The element's own scale (tweened pops) scales its font too.
                    float size = static_cast<float>(text->FontSize()) * scaling.scale * frame.scale.y;
                    int pixels = std::max(1, static_cast<int>(std::lround(size)));
                    painter.Text(screen, text->GetText(), pixels, Horizontal(text->GetAlignment()),
                                 Vertical(text->GetAlignment()), color);
                }
            }
        });
    }
}

}  // namespace platform::render
