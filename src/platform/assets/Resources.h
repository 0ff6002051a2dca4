#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace platform {

class Template;
class GameObject;

// Content loaded by resource path ("Stage/Stage_1", "MasterData/parameter") from one asset root.
class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // The file behind a resource path, trying the given extensions in order. Paths that leave the
    // root ("..", absolute paths, links pointing outside) are refused with a logged error.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions);
    // The same inside another asset root, for what is read before the root is set (the settings).
    static std::optional<std::filesystem::path> ResolveIn(const std::filesystem::path& base, std::string_view path,
                                                          const std::vector<std::string>& extensions);

    // A text asset (".txt", ".csv", ".tsv", ".json" or no extension), or nothing with a logged error.
    static std::optional<std::string> LoadText(std::string_view path);

    // The JSON document of a text asset; nothing when it is not valid JSON or nests arrays and objects
    // deeper than kJsonDepth, logged with the resource path, its file, and the line and column where
    // the text goes wrong.
    static constexpr int kJsonDepth = 512;
    static std::optional<Json> ParseJson(std::string_view path, const std::string& text);

    // A template (".json"), read and parsed once per asset root and reused from its parsed form (the
    // main scene, a stage and everything they place are read once, however often they are loaded);
    // nullptr with a logged error when it cannot be loaded or passes a limit of TemplateLimits.
    static std::shared_ptr<const Template> LoadTemplate(std::string_view path);
    // The same for a template placed inside the template being read (the reader's own use): a passed
    // limit is thrown on as TemplateLimitError, for the outermost template to name.
    static std::shared_ptr<const Template> LoadPlacedTemplate(std::string_view path);
    // Template files read from disk since the process started, for checking that nothing is read twice.
    static std::size_t TemplateFilesRead();

    static void ClearCache();
};

// Copies a template into the scene under parent (nullptr: a root); the copy's root is named after the
// template with "(Clone)". Returns nullptr when the template is missing or broken.
GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr);
GameObject* Instantiate(const Template& source, GameObject* parent = nullptr);
// The same with the copy's root named `name` from the start (its creation hooks see that name), for a
// pool that numbers its copies.
GameObject* Instantiate(const Template& source, GameObject* parent, std::string name);
// Copies a live object and everything below it, named after it with "(Clone)".
GameObject* Instantiate(GameObject& original, GameObject* parent = nullptr);

}  // namespace platform
