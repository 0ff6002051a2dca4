// A mutator for template and scene inputs that makes the shapes plain byte mutations never reach in a
// few million tries: objects and arrays nested hundreds deep and templates placed many times over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace fuzzshape {

inline std::size_t Store(const std::string& text, std::uint8_t* data, std::size_t size, std::size_t maxSize) {
    if (text.size() > maxSize) return size;
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

// Half the time a plain mutation; otherwise the input is wrapped in objects or arrays, or placements
// of one of the given templates are put into it (or, when it has no list to hold them, around it).
// Within 4 KB this reaches every limit of the reader: depth by wrapping, object counts by placing
// templates that place others.
// A template the mutator places, with the fewest copies it places at once.
struct Placeable {
    std::string path;
    int fewest = 1;
};

inline std::size_t Mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                          const std::vector<Placeable>& placeable) {
    std::minstd_rand random(seed);
    const unsigned choice = random() % 4;
    if (choice < 2 || placeable.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    std::string text(reinterpret_cast<const char*>(data), size);
    if (choice == 2) {
        // Objects around the limit of 128 levels, or bare arrays around the reader's 512.
        const bool objects = random() % 2 == 0;
        const int levels = objects ? 100 + static_cast<int>(random() % 60) : 480 + static_cast<int>(random() % 60);
        std::string open;
        std::string close;
        for (int i = 0; i < levels; ++i) {
            open += objects ? R"({"children":[)" : "[";
            close += objects ? "]}" : "]";
        }
        return Store(open + (text.empty() ? "{}" : text) + close, data, size, maxSize);
    }
    // Copies side by side, as content places them, each of the given templates.
    const Placeable& what = placeable[random() % placeable.size()];
    const int copies = what.fewest + static_cast<int>(random() % (random() % 4 == 0 ? 60 : 20));
    std::string placements;
    for (int i = 0; i < copies; ++i)
        placements += R"({"template":")" + what.path + R"(","transform":{"position":[)" + std::to_string(i * 1000) + ",0,0]}},";
    const std::size_t list = text.find("\"children\":[");
    if (list != std::string::npos) {
        text.insert(list + 12, placements);
        return Store(text, data, size, maxSize);
    }
    placements.pop_back();
    return Store(R"({"name":"p","children":[)" + placements + "]}", data, size, maxSize);
}

}  // namespace fuzzshape
