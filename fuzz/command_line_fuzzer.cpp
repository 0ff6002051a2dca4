// Feeds arbitrary command lines to the option reader: the input is split into arguments at zero bytes.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "diskrider/CommandLine.h"
#include "platform/core/Log.h"

namespace {

constexpr std::size_t kMaxArguments = 24;

// What the reader prints (help, mistakes) goes nowhere: only what it decides matters here.
std::ostringstream sink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    std::cout.rdbuf(sink.rdbuf());
    std::cerr.rdbuf(sink.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"diskrider"};
    std::string word;
    for (std::size_t i = 0; i < size && words.size() < kMaxArguments; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (words.size() < kMaxArguments) words.push_back(word);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const CommandLineResult result =
        ParseCommandLine(static_cast<int>(words.size()), argv.data(), DISKRIDER_ASSET_DIR);
    sink.str({});
    if (result.exitCode) {
        if (*result.exitCode != 0 && *result.exitCode != 2) __builtin_trap();
        return 0;
    }
    // What it accepts is in range.
    const AppOptions& o = result.options;
    if (o.maxFrames < 0 || o.frames < 1 || o.assets.empty()) __builtin_trap();
    if (o.headless && !o.screenshot.empty()) __builtin_trap();
    return 0;
}
