#pragma once

// Gathers the call stacks of the allocations made between BeginFrame and EndFrame, for a benchmark
// that prints who allocates. Include it after AllocationCounter.h, in one source file.

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where the allocations of one frame came from: their call stacks, kept in fixed storage since the
// allocator itself must not allocate.
class AllocationSampler {
public:
    static constexpr int kDepth = 24;
    static constexpr int kPerFrame = 4096;

    static AllocationSampler& Instance() {
        static AllocationSampler sampler;
        return sampler;
    }
    void Install() {
        void* warm[1];
        ::backtrace(warm, 1);  // loads the unwinder now rather than inside an allocation
        allocationHook = [] { Instance().Capture(); };
    }
    void BeginFrame() {
        count_ = 0;
        active_ = true;
    }
    // Keeps the frame's stacks when it was quiet; the folding allocates, so sampling pauses meanwhile.
    void EndFrame(bool keep) {
        active_ = false;
        if (!keep) return;
        for (int i = 0; i < std::min(count_, kPerFrame); ++i) {
            const Stack& stack = stacks_[i];
            ++folded_[std::vector<void*>(stack.frames + kSkipped, stack.frames + stack.depth)];
        }
    }
    void Print(int top) const {
        std::vector<std::pair<std::size_t, const std::vector<void*>*>> order;
        for (const auto& [frames, count] : folded_) order.emplace_back(count, &frames);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("allocation stacks in quiet frames (%zu distinct):\n", order.size());
        for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
            std::printf("  %zu allocations from:\n", order[i].first);
            const std::vector<void*>& frames = *order[i].second;
            char** names = ::backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
            for (std::size_t f = 0; f < frames.size() && names; ++f) std::printf("    %s\n", Demangled(names[f]).c_str());
            std::free(names);
        }
    }

private:
    static constexpr int kSkipped = 2;  // the sampler and the allocation hook
    struct Stack {
        void* frames[kDepth];
        int depth = 0;
    };
    void Capture() {
        if (!active_) return;
        if (count_ < kPerFrame) {
            Stack& stack = stacks_[count_];
            stack.depth = std::max(kSkipped, ::backtrace(stack.frames, kDepth));
        }
        ++count_;
    }
    // "binary(mangled+0x12) [0x...]" becomes "demangled+0x12".
    static std::string Demangled(const char* line) {
        std::string text(line);
        const std::size_t open = text.find('(');
        const std::size_t plus = text.find('+', open);
        if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
        const std::string mangled = text.substr(open + 1, plus - open - 1);
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        std::string result = status == 0 && plain ? plain : mangled;
        std::free(plain);
        return result + text.substr(plus, text.find(')', plus) - plus);
    }

    Stack stacks_[kPerFrame];
    int count_ = 0;
    bool active_ = false;
    std::map<std::vector<void*>, std::size_t> folded_;
};

}  // namespace
