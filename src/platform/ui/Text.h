/*
 * Stores a label's string, font size and alignment on top of what Graphic holds. Code sets them
 * through plain accessors, while Reflect ties the same members to field names for a builder B. A
 * label that is given nothing is empty, 40 in size and centred both ways.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/ui/Graphic.h"

namespace platform {

// A text label drawn inside its rectangle. It does not take presses unless asked to.
class Text : public Graphic {
public:
    // Reflect spells these names out again in its table, so a value added here needs an entry
    // there too.
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };

    Text() : Graphic(false) {}

    const std::string& GetText() const { return text_; }
    // Taken by value and moved, so a temporary string is handed over without a copy.
    void SetText(std::string text) { text_ = std::move(text); }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    Alignment GetAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("text", &Text::text_);
        type.Field("fontSize", &Text::fontSize_);
        type.Enum("alignment", &Text::alignment_,
                  {{"UpperLeft", Alignment::UpperLeft},
                   {"UpperCenter", Alignment::UpperCenter},
                   {"UpperRight", Alignment::UpperRight},
                   {"MiddleLeft", Alignment::MiddleLeft},
                   {"MiddleCenter", Alignment::MiddleCenter},
                   {"MiddleRight", Alignment::MiddleRight},
                   {"LowerLeft", Alignment::LowerLeft},
                   {"LowerCenter", Alignment::LowerCenter},
                   {"LowerRight", Alignment::LowerRight}});
        ReflectGraphic<Text>(type);
    }

private:
    std::string text_;
    int fontSize_ = 40;
    Alignment alignment_ = Alignment::MiddleCenter;
};

}  // namespace platform
