/*
 * Checks which shared libraries the headless executable depends on, both those linked in and those
 * loaded while it plays. Output captures what ldd or the loader prints, WindowLibrariesIn picks
 * the listed names out of that text, and the tests expect none for the headless build and SDL2 for
 * the window build.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The libraries of windows, drawing, sound, fonts and pictures; a headless run needs none of them.
const std::vector<std::string> kWindowLibraries = {
    "libSDL2",   "libGL",       "libEGL",      "libGLES",    "libgbm",    "libdrm",      "libX11",
    "libxcb",    "libXext",     "libwayland",  "libxkbcommon", "libdecor", "libasound",  "libpulse",
    "libpipewire", "libjack",   "libsndio",    "libmpg123",  "libvorbis", "libogg",      "libopus",
    "libFLAC",   "libmodplug",  "libxmp",      "libfluidsynth", "libfreetype", "libharfbuzz",
    "libfontconfig", "libpng",  "libjpeg",     "libtiff",    "libwebp",   "libavif",     "libicu",
    "libdbus",   "libudev",
};

// What a shell command printed on stdout and stderr.
std::string Output(const std::string& command) {
    // The command's exit status is dropped, so callers must look for a known text to be sure that
    // it worked.
    std::string output;
    // The loader writes its LD_DEBUG trace to stderr, hence the redirect. pclose runs on each way
    // out.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), read);
    return output;
}

// Matches the start of a file name, so "/libSDL2-2.0.so.0" counts as libSDL2, and a libGLES file
// reports libGL as well.
std::vector<std::string> WindowLibrariesIn(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& library : kWindowLibraries)
        if (text.find("/" + library) != std::string::npos || text.find(" " + library) != std::string::npos ||
            text.find("[" + library) != std::string::npos)
            found.push_back(library);
    return found;
}

// Comparing this with "" makes a failure print the offending names.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
}

TEST(HeadlessExecutable, LinksNoWindowSoundFontOrPictureLibrary) {
    const std::string needed = Output("ldd " + std::string(DISKRIDER_EXE));
    // A failed ldd would list no window library either and pass the check below.
    ASSERT_NE(needed.find("libc.so"), std::string::npos) << needed;
    EXPECT_EQ(Joined(WindowLibrariesIn(needed)), "") << needed;
}

TEST(HeadlessExecutable, LoadsNoneOfThemWhilePlaying) {
    // The loader names every library it starts; a library opened on demand would show here too.
    const std::string loaded = Output("LD_DEBUG=libs " + std::string(DISKRIDER_EXE) +
                                      " --headless --bot --max-frames 120 --assets " DISKRIDER_ASSET_DIR);
    // Proves that the trace was really printed before its lack of names is trusted.
    ASSERT_NE(loaded.find("calling init:"), std::string::npos) << loaded;
    EXPECT_EQ(Joined(WindowLibrariesIn(loaded)), "") << loaded;
}

TEST(HeadlessExecutable, TheWindowFrontEndBesideItCarriesThem) {
    // Guards the list above: the window's executable is where those libraries went.
    const auto window = std::filesystem::path(DISKRIDER_EXE).parent_path() / "diskrider_window";
    if (!std::filesystem::exists(window)) GTEST_SKIP() << "built without the window";
    const std::string needed = Output("ldd " + window.string());
    const std::vector<std::string> found = WindowLibrariesIn(needed);
    EXPECT_NE(std::find(found.begin(), found.end(), "libSDL2"), found.end()) << needed;
}

}  // namespace
