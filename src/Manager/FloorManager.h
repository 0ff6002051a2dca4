#pragma once

#include <cstdint>
#include <string>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Component.h"

namespace Kelvra::Manager {

// Opens the main scene's interface and resets the run flags when the scene starts; creates the floor
// bases ahead that the course's rows hang on, and removes bases and rows behind the runner.
class FloorManager : public platform::Component {
public:
    static constexpr float DEFAULT_POSITION_Z = 0.0f;
    static constexpr float ADD_POSITION_Z = 100.0f;
    static constexpr const char* BASE_TAG = "base";
    static constexpr const char* BASE_NAME = "base_line_";
    static constexpr const char* ROW_TAG = "block_row";
    static constexpr const char* ROW_NAME = "block_row";
    static constexpr const char* CHECKPOINT_NAME = "checkpoint_";

    platform::TemplateRef baseLine;
    std::int32_t baseLineNum = 0;
    std::int32_t blockRowCount = 1;
    std::int32_t baseCount = 1;

    template <class B>
    static void Reflect(B& type) {
        type.Field("baseLine", &FloorManager::baseLine);
    }

    void OnStart() override;

    // Creates createNum floor bases after the last one known.
    void createBase(std::int32_t createNum);
    // Returns the row with the next pool number to the pool.
    void deleteBlockRow();
    // Destroys the floor base with the next number and the checkpoint of that number.
    void deleteBase();
};

}  // namespace Kelvra::Manager
