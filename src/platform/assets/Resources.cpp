/*
 * Turns resource paths into files, text, JSON and parsed templates, and copies templates or live
 * objects into the scene. ResolveIn confines a path to an asset root before a file is opened.
 * LoadTemplate and LoadPlacedTemplate share one cache; a miss goes through ReadTemplateDocument,
 * ParseJson and the Template parser, which comes back to LoadPlacedTemplate for templates placed
 * inside. Instantiate has TemplateBuilder make a detached tree, names it and hands it to
 * Engine::Adopt.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
std::filesystem::path root = "assets";
// A null entry records a load that failed, so asking again gives nullptr without reading or
// logging until the cache is cleared. The transparent comparison allows lookup by string_view
// without building a string.
std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;

// Compares whole path elements, not characters, so /data/assets2 does not count as inside
// /data/assets. Both paths must be resolved beforehand, as links are not followed here.
bool IsInside(const std::filesystem::path& base, const std::filesystem::path& candidate) {
    auto b = base.begin();
    auto c = candidate.begin();
    for (; b != base.end(); ++b, ++c)
        if (c == candidate.end() || *b != *c) return false;
    return true;
}

// The offset of the first bracket that opens more than limit arrays and objects, or npos.
std::size_t DeeperThan(const std::string& text, int limit) {
    // Brackets inside strings do not count, and a backslash skips the next character so that an
    // escaped quote does not end the string. With limit 2, the text [[[ gives offset 2. Surplus
    // closing brackets stop at depth 0, since a negative depth would hide later nesting; whether
    // brackets match is left to the parser.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

// Line and column (from 1) of an offset into a text.
std::pair<std::size_t, std::size_t> LineAndColumn(const std::string& text, std::size_t at) {
    const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    return {static_cast<std::size_t>(line), at - lineStart + 1};
}

// A check of the text alone, made before the disk is touched. Refusing backslashes and colons
// anywhere rules out Windows separators and drive letters.
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Runs for start equal to the size as well, so a trailing slash yields a last empty part and
    // a/ is refused like a//b.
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
    // The cache is keyed by resource path alone, so entries of the old root would otherwise answer
    // for the new one.
    ClearCache();
}

const std::filesystem::path& Resources::Root() { return root; }

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions) {
    return ResolveIn(root, path, extensions);
}

std::optional<std::filesystem::path> Resources::ResolveIn(const std::filesystem::path& assetRoot, std::string_view path,
                                                          const std::vector<std::string>& extensions) {
    if (!SafeRelative(path)) {
        Log::Error("resource path '{}' is refused: it must stay inside the asset root", path);
        return std::nullopt;
    }
    std::error_code error;
    // The root's real path, worked out once per root: each load otherwise reads every link on the way.
    static std::filesystem::path resolvedFor, resolvedBase;
    // An empty base means the last attempt failed, so it is tried again. A root that does not
    // exist is no error here; the lookups below then find no file.
    if (resolvedFor != assetRoot || resolvedBase.empty()) {
        resolvedBase = std::filesystem::weakly_canonical(assetRoot, error);
        if (error) {
            resolvedBase.clear();
            Log::Error("asset root '{}' cannot be read: {}", assetRoot.string(), error.message());
            return std::nullopt;
        }
        resolvedFor = assetRoot;
    }
    const std::filesystem::path& base = resolvedBase;
    for (const auto& extension : extensions) {
        // The extension is appended, not replaced, so data.v2 with .json becomes data.v2.json. An
        // empty extension tries the path as written. The first match wins, so the order of the
        // list decides between files of the same name.
        const std::filesystem::path candidate = base / (std::string(path) + extension);
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        // Follows links, which SafeRelative cannot see, so that real locations are compared. A
        // link leading out ends the search instead of trying the next extension.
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
    // Binary mode keeps line endings as they are on disk. An empty file gives an empty string, not
    // nullopt.
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("text asset '{}' cannot be read", path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The path serves the messages only; the file is resolved again just when an error has to name it.
std::optional<Json> Resources::ParseJson(std::string_view path, const std::string& text) {
    // Copying, comparing and writing a document recurse on its depth, so a deeper one is refused first.
    if (const std::size_t at = DeeperThan(text, kJsonDepth); at != std::string::npos) {
        const auto [line, column] = LineAndColumn(text, at);
        const auto file = Resolve(path, {".json", ""});
        Log::Error("{}: not read: at line {}, column {} of {} arrays and objects nest more than {} deep (the limit)",
                   path, line, column, file ? file->string() : std::string(path), kJsonDepth);
        return std::nullopt;
    }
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
    } catch (const Json::out_of_range& error) {
        // A number past what a double holds ("1e400"): the library names it but not where it stands.
        std::string_view why = error.what();
        if (auto bracket = why.find("] "); bracket != std::string_view::npos) why.remove_prefix(bracket + 2);
        const std::size_t open = why.find('\'');
        const std::size_t close = why.rfind('\'');
        const std::string number =
            open != std::string_view::npos && close > open ? std::string(why.substr(open + 1, close - open - 1)) : "";
        // The exception carries no offset, so the position reported is the first place where the
        // same text occurs. Without a quoted number the error is logged without a line.
        const std::size_t at = number.empty() ? std::string::npos : text.find(number);
        const auto file = Resolve(path, {".json", ""});
        if (at == std::string::npos) {
            Log::Error("{}: not valid JSON in {}: {}", path, file ? file->string() : std::string(path), why);
        } else {
            const auto [line, column] = LineAndColumn(text, at);
            Log::Error("{}: not valid JSON at line {}, column {} of {}: {}", path, line, column,
                       file ? file->string() : std::string(path), why);
        }
        return std::nullopt;
    }
}

namespace {
// Goes up once the content has been read, even if parsing then fails; cache hits add nothing.
std::size_t templateFilesRead = 0;

// The document of a template file, or nothing with a logged error; a file past a limit of size or
// depth throws TemplateLimitError, as the template it is placed in fails with it.
std::optional<Json> ReadTemplateDocument(std::string_view path) {
    auto file = Resources::Resolve(path, {".json"});
    if (!file) {
        Log::Error("template '{}' was not found: there is no file {}.json in {}", path, path, root.string());
        return std::nullopt;
    }
    std::error_code error;
    // Asked before reading, so a file past the limit is not pulled into memory. If the size cannot
    // be had, the read below decides.
    const auto bytes = std::filesystem::file_size(*file, error);
    if (!error && bytes > TemplateLimits::kFileBytes)
        throw TemplateLimitError("'" + std::string(path) + "' holds " + std::to_string(bytes) + " bytes (" +
                                 file->string() + "), more than the " + std::to_string(TemplateLimits::kFileBytes) +
                                 " a template may hold");
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Copying through rdbuf leaves the state of this stream alone, so what shows up here is a file
    // that could not be opened.
    if (!in && !in.eof()) {
        Log::Error("template '{}' cannot be read from {}", path, file->string());
        return std::nullopt;
    }
    ++templateFilesRead;
    const std::string content = text.str();
    // ParseJson has the same check but logs and returns nothing; throwing here makes the template
    // that places this one fail as a whole.
    if (const std::size_t at = DeeperThan(content, Resources::kJsonDepth); at != std::string::npos) {
        const auto [line, column] = LineAndColumn(content, at);
        throw TemplateLimitError("'" + std::string(path) + "' nests arrays and objects more than " +
                                 std::to_string(Resources::kJsonDepth) + " deep (the limit), at line " +
                                 std::to_string(line) + ", column " + std::to_string(column) + " of " + file->string());
    }
    return Resources::ParseJson(path, content);
}
}  // namespace

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    if (auto cached = templates.find(path); cached != templates.end()) return cached->second;
    std::shared_ptr<const Template> loaded;
    try {
        if (auto document = ReadTemplateDocument(path)) loaded = Template::Parse(std::string(path), *document);
    } catch (const TemplateLimitError& error) {
        Log::Error("{}: {}; the template is not loaded", path, error.what());
    }
    // Stored only after parsing, failures included. A template still being read is therefore not
    // in the cache, and the parser has to notice by itself when one places itself.
    templates.emplace(std::string(path), loaded);
    return loaded;
}

// Parses with ParsePlaced, so depth and object counts go on from the template being read. A
// failure that is not a limit is cached as null, which the reader turns into an error of the
// placing object.
std::shared_ptr<const Template> Resources::LoadPlacedTemplate(std::string_view path) {
    if (auto cached = templates.find(path); cached != templates.end()) return cached->second;
    std::shared_ptr<const Template> loaded;
    // A limit thrown from here leaves nothing cached: whether it is passed depends on where it is placed.
    if (auto document = ReadTemplateDocument(path)) loaded = Template::ParsePlaced(std::string(path), *document);
    templates.emplace(std::string(path), loaded);
    return loaded;
}

std::size_t Resources::TemplateFilesRead() { return templateFilesRead; }

void Resources::ClearCache() { templates.clear(); }

namespace {
std::string BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

GameObject* Instantiate(std::string_view templatePath, GameObject* parent) {
    // Holding the shared pointer keeps the template alive through the build even if the cache is
    // cleared meanwhile.
    auto source = Resources::LoadTemplate(templatePath);
    if (!source) return nullptr;
    return Instantiate(*source, parent);
}

GameObject* Instantiate(const Template& source, GameObject* parent) {
    return Instantiate(source, parent, BaseName(source.path) + "(Clone)");
}

GameObject* Instantiate(const Template& source, GameObject* parent, std::string name) {
    // A scene's root only holds the list of objects, while BuildObject would make an object of it.
    if (source.isScene) {
        Log::Error("{}: a scene cannot be instantiated as an object", source.path);
        return nullptr;
    }
    auto tree = TemplateBuilder::BuildObject(source);
    tree->SetName(std::move(name));
    Handle<GameObject> made(Engine::Current().Adopt(std::move(tree), parent));
    return made.Get();
}

// Describes the live object as a temporary template and builds that like a loaded one. The
// description may end with this function, because the builder pointing into it is gone once
// BuildObject returns.
GameObject* Instantiate(GameObject& original, GameObject* parent) {
    Template copy;
    copy.path = original.Name();
    copy.root = TemplateBuilder::Describe(original);
    auto tree = TemplateBuilder::BuildObject(copy);
    tree->SetName(original.Name() + "(Clone)");
    Handle<GameObject> made(Engine::Current().Adopt(std::move(tree), parent));
    return made.Get();
}

}  // namespace platform
