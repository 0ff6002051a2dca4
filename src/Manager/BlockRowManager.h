#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Manager/FloorManager.h"
#include "Util/CSVReader.h"
#include "Util/ObjectPool.h"
#include "Util/Singleton.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Template;
}

namespace Kelvra::Manager {

// Lays out the course frame when the main scene starts: rows from the pool every 2 units, hung on the
// floor base of their section, a checkpoint area at the end of every 34 rows, and the marker at the
// player's best distance. Blocks carried by rows get their hit points from the grid.
class BlockRowManager : public Util::Singleton<BlockRowManager> {
public:
    static constexpr std::int32_t ROW_COUNT = 34;
    static constexpr float DEFAULT_POSITION_Z = 8.0f;
    static constexpr float ADD_POSITION_Z = 2.0f;
    static constexpr std::int32_t FIRST_CREATE_ROW_COUNT = 2;
    static constexpr std::int32_t BULLET_MAX = 102;
    static constexpr std::int32_t ONE_LOOP_ROW = 680;
    static constexpr std::int32_t ADD_LOOP_BLOCK_HP = 78;
    static constexpr const char* CHECKPOINT_TEMPLATE = "Areas/checkpoint_";
    static constexpr const char* BEST_DISTANCE_TEMPLATE = "best_distance";

    platform::Handle<FloorManager> floorManager;
    platform::TemplateRef blockRow;
    std::vector<platform::Handle<platform::GameObject>> list_blockRow_;
    std::int32_t CheckPointCount = 1;
    std::int32_t loopCount = 1;
    Util::CSVReader::BlockGrid hpGrid;
    platform::Handle<Util::ObjectPool> _pool;
    std::shared_ptr<const platform::Template> bestDistanceTemplate;
    std::int32_t goalCheckpoint = 1;
    static inline std::vector<float> newCheckpointPosZ;
    static inline std::vector<float> checkpointPosZ;

    template <class B>
    static void Reflect(B& type) {
        type.Field("floorManager", &BlockRowManager::floorManager);
        type.Field("blockRow", &BlockRowManager::blockRow);
    }

    void OnCreate() override;
    void OnStart() override;

    // Appends createCount sections after the last one built; nothing for 0 or less.
    void CreateSection(std::int32_t createCount);

    // Gives the children of row r their hit points from the grid, or hides them where it has none.
    void CreateBlockRows(std::int32_t r);
    void CreateBlockRow(platform::GameObject& child, std::int32_t r, std::int32_t k);

    // The area template number of checkpoint c: 1 to 7 in turn up to 28, then always 2.
    static std::int32_t CheckpointTemplateNumber(std::int32_t c);

    platform::GameObject* BestDistanceMarker() const { return bestDistance_.Get(); }

private:
    void CreateBlockRowSection(std::int32_t c);
    void InstantiateBlockRow(std::int32_t r);
    void InstantiateCheckPoint(std::int32_t r);
    void CreateBestDistance();

    platform::Handle<platform::GameObject> bestDistance_;
    std::int32_t missingBaseReported_ = 0;  // the section whose missing floor base was last logged
    std::int32_t missingGridReported_ = 0;  // the section whose missing grid entry was last logged
};

}  // namespace Kelvra::Manager
