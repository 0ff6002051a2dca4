/*
 * Describes the objects below a root as one flat JSON object keyed by path. The walk goes depth
 * first, passing each child's path down as the prefix for its own children.
 */
#include "platform/ui/InterfaceState.h"

#include <string>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

void DescribeChildren(const GameObject& object, const std::string& prefix, Json& out) {
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        const GameObject& child = object.Child(i);
        // Such an object is left out with its whole subtree, which also frees its name for a later
        // sibling.
        if (child.IsBeingDestroyed()) continue;
        const std::string path = prefix + child.Name();
        // The first holder of a path keeps it; the later one's children are skipped too, so two
        // subtrees never mix under one path.
        if (out.contains(path)) continue;
        const Text* text = child.GetComponent<Text>();
        const Image* image = child.GetComponent<Image>();
        // A label's or an image's own opacity counts too: a faded cost label reads as faded.
        const float alpha = text ? text->DrawColor().a : image ? image->DrawColor().a : EffectiveAlpha(child);
        out[path] = Json{{"active", child.ActiveInHierarchy()},
                         {"text", text ? Json(text->GetText()) : Json(nullptr)},
                         {"alpha", alpha},
                         {"sprite", image ? Json(image->Sprite()) : Json(nullptr)}};
        DescribeChildren(child, path + "/", out);
    }
}

}  // namespace

Json DescribeInterface(const GameObject& root) {
    Json out = Json::object();
    DescribeChildren(root, "", out);
    return out;
}

}  // namespace platform
