#pragma once

#include <map>
#include <set>
#include <string>

// The page carries the Latin face only; a language written with Chinese, Japanese or Korean
// characters has its face fetched when it is chosen, into the path the text renderer opens.
class WebFonts {
public:
    // Starts fetching what the language (a code such as "ja") needs and is not there yet.
    void Require(const std::string& languageCode);
    // Every face asked for has arrived (or failed, logged: the text then falls back to another face).
    bool Settled() const { return pending_.empty(); }
    // True once after a face arrived, so the renderer drops the fallbacks it chose before.
    bool TakeArrival();

    // The file a language needs beyond the Latin face, and where it goes; empty for none.
    struct Face {
        std::string url;
        std::string path;
    };
    static Face FaceFor(const std::string& languageCode);

private:
    static void Loaded(unsigned handle, void* self, const char* file);
    static void Failed(unsigned handle, void* self, int status);
    void Finish(const std::string& path, bool arrived);

    std::set<std::string> requested_;
    std::set<std::string> pending_;
    std::map<unsigned, std::string> fetches_;  // fetch handle -> path
    bool arrival_ = false;
};
