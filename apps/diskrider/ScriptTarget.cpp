/*
 * Turns the path in a script into one active object, or into an error that helps to correct it.
 * The engine's own lookup goes first; if it finds nothing, a walk over the active objects compares
 * names or paths with the clone suffixes removed. The same walk remembers the closest interface
 * object by edit distance, which is used only when nothing matched.
 */
#include "ScriptTarget.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Layout.h"

namespace {

constexpr std::string_view kClone = "(Clone)";

// The path with "(Clone)" taken off the end of every name in it.
std::string WithoutClones(std::string_view path) {
    std::string plain;
    std::size_t at = 0;
    // "<=" lets the last name, even an empty one after a trailing slash, take its turn; at then
    // becomes size + 1 and ends the loop. "Menu(Clone)/Play(Clone)" gives "Menu/Play".
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view name = path.substr(at, slash - at);
        if (name.ends_with(kClone)) name.remove_suffix(kClone.size());
        plain.append(name);
        if (slash < path.size()) plain.push_back('/');
        at = slash + 1;
    }
    return plain;
}

// Levenshtein distance in a single row: after pass i, row[j] is the cost of turning the first i
// letters of a into the first j of b. "Pla" to "Play" costs 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, as the next column needs it as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

ScriptTarget FindScriptTarget(const platform::Engine& engine, const std::string& path) {
    if (platform::GameObject* found = engine.Find(path)) return {found, {}};

    // A name alone matches an object's name, a path the whole path, both without their "(Clone)"s.
    const bool byName = path.find('/') == std::string::npos;
    const std::string wanted = WithoutClones(path);
    // All matches are gathered, because a second one makes the path ambiguous and both are quoted
    // in the error.
    std::vector<platform::GameObject*> matches;
    platform::GameObject* nearest = nullptr;
    std::size_t nearestDistance = 0;
    engine.VisitActive([&](platform::GameObject& object) {
        const std::string objectPath = object.Path();
        if (WithoutClones(byName ? object.Name() : objectPath) == wanted) matches.push_back(&object);
        // Suggestions are the things one clicks: interface objects inside a canvas, not canvases.
        if (object.Parent() && platform::FindRectCentre(object)) {
            // The smaller of the two distances, so that leaving out "(Clone)" does not count as
            // seven wrong letters.
            const std::size_t distance =
                std::min(EditDistance(path, objectPath), EditDistance(wanted, WithoutClones(objectPath)));
            // On a tie the object visited first stays.
            if (!nearest || distance < nearestDistance) {
                nearest = &object;
                nearestDistance = distance;
            }
        }
        return false;
    });
    if (matches.size() == 1) return {matches.front(), {}};
    if (matches.size() > 1)
        return {nullptr, "'" + path + "' fits " + std::to_string(matches.size()) + " objects ('" +
                             matches[0]->Path() + "', '" + matches[1]->Path() + "'" +
                             (matches.size() > 2 ? ", ..." : "") + "); give the whole path"};
    std::string error = "no active object '" + path + "'";
    if (nearest) error += "; the nearest interface object is '" + nearest->Path() + "'";
    return {nullptr, error};
}
