#include "platform/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
std::filesystem::path root = "assets";
std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;

bool IsInside(const std::filesystem::path& base, const std::filesystem::path& candidate) {
    auto b = base.begin();
    auto c = candidate.begin();
    for (; b != base.end(); ++b, ++c)
        if (c == candidate.end() || *b != *c) return false;
    return true;
}

bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part == ".." || part == "." || part.empty()) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}
}  // namespace

void Resources::SetRoot(std::filesystem::path value) {
    root = std::move(value);
    ClearCache();
}

const std::filesystem::path& Resources::Root() { return root; }

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions) {
    if (!SafeRelative(path)) {
        Log::Error("resource path '{}' is refused: it must stay inside the asset root", path);
        return std::nullopt;
    }
    std::error_code error;
    // The root's real path, worked out once per root: each load otherwise reads every link on the way.
    static std::filesystem::path resolvedFor, resolvedBase;
    if (resolvedFor != root || resolvedBase.empty()) {
        resolvedBase = std::filesystem::weakly_canonical(root, error);
        if (error) {
            resolvedBase.clear();
            Log::Error("asset root '{}' cannot be read: {}", root.string(), error.message());
            return std::nullopt;
        }
        resolvedFor = root;
    }
    const std::filesystem::path& base = resolvedBase;
    for (const auto& extension : extensions) {
        const std::filesystem::path candidate = base / (std::string(path) + extension);
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        const std::filesystem::path real = std::filesystem::canonical(candidate, error);
        if (error) continue;
        if (!IsInside(base, real)) {
            Log::Error("resource path '{}' is refused: it leads outside the asset root", path);
            return std::nullopt;
        }
        return real;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Resolve(path, {".txt", ".csv", ".tsv", ".json", ""});
    if (!file) {
        Log::Error("text asset '{}' was not found: there is no file {}.txt, .csv, .tsv or .json in {}", path, path,
                   root.string());
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("text asset '{}' cannot be read", path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<Json> Resources::ParseJson(std::string_view path, const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // error.byte counts from 1 and points at the character where the text stopped making sense.
        const std::size_t at = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
        const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
        // The library's own text reads "[json.exception.parse_error.101] parse error at line 3, column 6:
        // syntax error while ..."; its reason is the part after the position.
        std::string_view why = error.what();
        if (auto colon = why.find(": "); colon != std::string_view::npos) why.remove_prefix(colon + 2);
        const auto file = Resolve(path, {".json", ""});
        Log::Error("{}: not valid JSON at line {}, column {} of {}: {}", path, line, at - lineStart + 1,
                   file ? file->string() : std::string(path), why);
        return std::nullopt;
    }
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    if (auto cached = templates.find(path); cached != templates.end()) return cached->second;
    std::shared_ptr<const Template> loaded;
    if (auto file = Resolve(path, {".json"})) {
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (auto document = ParseJson(path, text.str())) loaded = Template::Parse(std::string(path), *document);
    } else {
        Log::Error("template '{}' was not found: there is no file {}.json in {}", path, path, root.string());
    }
    templates.emplace(std::string(path), loaded);
    return loaded;
}

void Resources::ClearCache() { templates.clear(); }

namespace {
std::string BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

GameObject* Instantiate(std::string_view templatePath, GameObject* parent) {
    auto source = Resources::LoadTemplate(templatePath);
    if (!source) return nullptr;
    return Instantiate(*source, parent);
}

GameObject* Instantiate(const Template& source, GameObject* parent) {
    if (source.isScene) {
        Log::Error("{}: a scene cannot be instantiated as an object", source.path);
        return nullptr;
    }
    auto trees = TemplateBuilder::Build(source);
    if (trees.empty()) return nullptr;
    trees.front()->SetName(BaseName(source.path) + "(Clone)");
    Handle<GameObject> made(Engine::Current().Adopt(std::move(trees.front()), parent));
    return made.Get();
}

GameObject* Instantiate(GameObject& original, GameObject* parent) {
    Template copy;
    copy.path = original.Name();
    copy.root = TemplateBuilder::Describe(original);
    auto trees = TemplateBuilder::Build(copy);
    if (trees.empty()) return nullptr;
    trees.front()->SetName(original.Name() + "(Clone)");
    Handle<GameObject> made(Engine::Current().Adopt(std::move(trees.front()), parent));
    return made.Get();
}

}  // namespace platform
