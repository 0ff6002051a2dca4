/*
 * Downloads the font file a language needs into the path where the text renderer's font chain
 * looks for it. Require starts at most one download per path and marks that path pending. The
 * browser later calls Loaded or Failed, and both end in Finish, which clears the pending mark and
 * keeps a successful arrival until TakeArrival collects it.
 */
#include "WebFonts.h"

#include <emscripten.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/FontChain.h"

namespace {

// Where the text renderer's chain opens a face file of that name.
std::string ChainPathOf(const std::string& fileName) {
    for (const auto& face : platform::render::DefaultFontChain().faces)
        for (const auto& file : face.files)
            if (file.filename() == fileName) return file.string();
    return {};
}

}  // namespace

WebFonts::Face WebFonts::FaceFor(const std::string& languageCode) {
    std::string file;
    if (languageCode == "ja" || languageCode == "zh_cn" || languageCode == "zh_tw")
        file = "DroidSansFallbackFull.ttf";
    else if (languageCode == "ko")
        file = "NanumGothicBold.ttf";
    if (file.empty()) return {};
    std::string path = ChainPathOf(file);
    // A face the chain does not list has nowhere to go, so the empty result makes Require do
    // nothing.
    if (path.empty()) return {};
    return {"fonts/" + file, path};
}

void WebFonts::Require(const std::string& languageCode) {
    Face face = FaceFor(languageCode);
    // Paths stay in requested_ even after a failure, so choosing the language again does not
    // repeat the download.
    if (face.path.empty() || requested_.contains(face.path)) return;
    requested_.insert(face.path);
    std::error_code error;
    if (std::filesystem::exists(face.path, error)) return;
    std::filesystem::create_directories(std::filesystem::path(face.path).parent_path(), error);
    pending_.insert(face.path);
    platform::Log::Info("fetching the face {} for the language {}", face.url, languageCode);
    int handle = emscripten_async_wget2(face.url.c_str(), face.path.c_str(), "GET", "", this,
                                        &WebFonts::Loaded, &WebFonts::Failed, nullptr);
    fetches_[static_cast<unsigned>(handle)] = face.path;
}

bool WebFonts::TakeArrival() {
    bool arrived = arrival_;
    arrival_ = false;
    return arrived;
}

void WebFonts::Loaded(unsigned handle, void* self, const char*) {
    auto* fonts = static_cast<WebFonts*>(self);
    // Finish gets a reference into fetches_, so the entry must outlive the call and is erased
    // afterwards.
    fonts->Finish(fonts->fetches_[handle], true);
    fonts->fetches_.erase(handle);
}

void WebFonts::Failed(unsigned handle, void* self, int status) {
    auto* fonts = static_cast<WebFonts*>(self);
    platform::Log::Error(
        "the face {} could not be fetched (HTTP status {}); its text falls back to another face",
        fonts->fetches_[handle], status);
    fonts->Finish(fonts->fetches_[handle], false);
    fonts->fetches_.erase(handle);
}

void WebFonts::Finish(const std::string& path, bool arrived) {
    pending_.erase(path);
    // A failure must not hide an earlier arrival that has not been collected yet.
    arrival_ = arrival_ || arrived;
}
