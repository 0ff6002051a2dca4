/*
 * Keeps a 3D label's text, colour, line height and anchor as data, set through reflection or the
 * setters and read back through the getters.
 */
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class TextAnchor { Left, Center, Right };

// Text standing in the 3D scene, facing along its object's forward axis; size is the line height in units.
class TextMesh : public Component {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Size() const { return size_; }
    void SetSize(float size) { size_ = size; }
    // There is no matching setter: the anchor stays Center unless the reflected "anchor" property
    // changes it.
    TextAnchor Anchor() const { return anchor_; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("text", &TextMesh::text_);
        type.Field("color", &TextMesh::color_);
        type.Field("size", &TextMesh::size_);
        // Bound with a table of words, so a value added to TextAnchor needs an entry here too
        // before it can be named.
        type.Enum("anchor", &TextMesh::anchor_,
                  {{"left", TextAnchor::Left}, {"center", TextAnchor::Center}, {"right", TextAnchor::Right}});
    }

private:
    std::string text_;
    Color color_{1, 1, 1, 1};
    float size_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::Center;
};

}  // namespace platform
