/*
 * Builds the course in sections of 34 rows and keeps CheckPointCount as the number of the section
 * being built. OnStart creates the floor bases first and then two sections; CreateSection later
 * continues from the same counter. For each row a section takes an object from the pool, hangs it
 * on the section's base, fills its blocks from the hit-point grid and, on the last row, places the
 * checkpoint area. The length of list_blockRow_ decides which row comes next, so entries must only
 * be appended in row order. The checkpoint positions are static and are emptied at each start.
 */
#include "Manager/BlockRowManager.h"

#include <algorithm>
#include <limits>

#include "EncryptedPrefs.h"
#include "Manager/BlockManager.h"
#include "Util/Constants.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Kelvra::Manager {

using KEY = Util::Constants::KEY;

// Finds the pool before OnStart runs, as the rows built there are drawn from it. Without a pool
// the course still gets its empty row entries and checkpoints, but no rows.
void BlockRowManager::OnCreate() {
    // Replaces the single-instance base's creation step: a second generator is not removed.
    _pool = GetComponent<Util::ObjectPool>();
    if (!_pool) {
        platform::Log::Error("the course generator on '{}' has no row pool beside it", gameObject().Path());
        return;
    }
    // 102 rows are three sections of 34, one more than OnStart lays out.
    _pool->CreatePool(blockRow, BULLET_MAX);
}

void BlockRowManager::OnStart() {
    goalCheckpoint = EncryptedPrefs::LoadInt(KEY::GOAL_CHECKPOINT, 1);
    CheckPointCount = 1;
    loopCount = 1;
    hpGrid = Util::CSVReader::LoadBlockSettingsList();
    bestDistanceTemplate = platform::Resources::LoadTemplate(BEST_DISTANCE_TEMPLATE);
    checkpointPosZ = {};
    newCheckpointPosZ = {};
    // The bases must exist before the rows, because InstantiateBlockRow looks up each section's
    // base by name while it builds.
    if (FloorManager* floors = floorManager.Get()) {
        floors->createBase(2);
    } else {
        platform::Log::Error("the course generator has no floor manager; no floor base is created");
    }
    // The list has to be empty here: its size is the number of the next row, so leftover entries
    // would make the first section skip rows.
    list_blockRow_ = {};
    for (std::int32_t i = 0; i < FIRST_CREATE_ROW_COUNT; ++i) {
        CreateBlockRowSection(CheckPointCount);
        // Raised only after the section is complete, since the row and checkpoint steps read this
        // member instead of taking the section number. After the two sections here it stands at 3,
        // the next one to build.
        ++CheckPointCount;
    }
    CreateBestDistance();
    platform::EventLog::Emit("course_built", [&] {
        return platform::Json{{"rows", list_blockRow_.size()}, {"check_point_count", CheckPointCount}};
    });
}

void BlockRowManager::CreateSection(std::int32_t createCount) {
    if (createCount <= 0) return;
    for (std::int32_t i = 0; i < createCount; ++i) {
        CreateBlockRowSection(CheckPointCount);
        ++CheckPointCount;
    }
    platform::EventLog::Emit("course_built", [&] {
        return platform::Json{{"rows", list_blockRow_.size()}, {"check_point_count", CheckPointCount}};
    });
}

// Fills up to the last row of section c instead of adding a fixed count: c = 1 ends at row 33, and
// c = 2 then runs from 34 to 67. If the list already reaches that far, nothing is added. The
// 64-bit product cannot overflow for a large c.
void BlockRowManager::CreateBlockRowSection(std::int32_t c) {
    const std::int64_t last = static_cast<std::int64_t>(ROW_COUNT) * c - 1;
    for (auto r = static_cast<std::int64_t>(list_blockRow_.size()); r <= last; ++r) {
        const auto row = static_cast<std::int32_t>(r);
        InstantiateBlockRow(row);
        CreateBlockRows(row);
        InstantiateCheckPoint(row);
    }
}

void BlockRowManager::InstantiateBlockRow(std::int32_t r) {
    const std::string baseName = std::string(FloorManager::BASE_NAME) + std::to_string(CheckPointCount);
    platform::GameObject* base = platform::FindWithTagAndName(FloorManager::BASE_TAG, baseName);
    platform::GameObject* row = _pool ? _pool->GetObject() : nullptr;
    if (row) {
        // Row 0 stands at z = 8, row 33 at 8 + 2 * 33 = 74 and row 34, the first of section 2, at
        // 76.
        row->transform().SetPosition({0, 0, DEFAULT_POSITION_Z + ADD_POSITION_Z * static_cast<float>(r)});
        row->transform().SetRotation({1, 0, 0, 0});
        if (base) {
            row->SetParent(base, true);
        } else if (missingBaseReported_ != CheckPointCount) {
            missingBaseReported_ = CheckPointCount;
            platform::Log::Warn("there is no floor base '{}'; the rows of section {} stand without one",
                                baseName, CheckPointCount);
        }
    }
    // An empty entry keeps the index of every later row equal to its row number.
    list_blockRow_.emplace_back(row);
}

// An empty entry, left when the pool gave no row, is passed over here. The child's index in the
// row becomes its grid column, so the order of the children matters.
void BlockRowManager::CreateBlockRows(std::int32_t r) {
    if (r < 0 || static_cast<std::size_t>(r) >= list_blockRow_.size()) return;
    platform::GameObject* row = list_blockRow_[static_cast<std::size_t>(r)].Get();
    if (!row) return;
    for (std::size_t k = 0; k < row->ChildCount(); ++k)
        CreateBlockRow(row->Child(k), r, static_cast<std::int32_t>(k));
}

void BlockRowManager::CreateBlockRow(platform::GameObject& child, std::int32_t r, std::int32_t k) {
    // The grid repeats every 680 rows: row 700 reads grid row 20 on pass 2, and each pass after
    // the first adds 78 hit points. A grid value of 5 therefore becomes 5 + 78 * 1 = 83 there.
    const std::int32_t g = r % ONE_LOOP_ROW;
    const std::int32_t pass = r / ONE_LOOP_ROW + 1;
    if (r >= ONE_LOOP_ROW) loopCount = pass;
    std::int32_t v = 0;
    bool found = false;
    if (g >= 0 && static_cast<std::size_t>(g) < hpGrid.size()) {
        const auto& columns = hpGrid[static_cast<std::size_t>(g)];
        found = k >= 0 && static_cast<std::size_t>(k) < columns.size();
        if (found) v = columns[static_cast<std::size_t>(k)];
    }
    // A missing entry leaves v at 0, so the block is hidden below just like one whose grid value
    // is 0; only the missing entry is logged, once per section.
    if (!found) {
        const std::int32_t section = r / ROW_COUNT + 1;
        if (missingGridReported_ != section) {
            missingGridReported_ = section;
            platform::Log::Warn(
                "the hit-point grid has no entry for row {} column {}; the blocks of section {} "
                "without one are hidden",
                g, k, section);
        }
    }
    if (v <= 0) {
        child.SetActive(false);
        return;
    }
    // A row that has been used before may carry children hidden by its former place, so a block
    // with hit points is switched on explicitly.
    child.SetActive(true);
    auto* block = child.GetComponent<BlockManager>();
    if (!block) return;
    const std::int64_t hp =
        static_cast<std::int64_t>(v) + static_cast<std::int64_t>(ADD_LOOP_BLOCK_HP) * (pass - 1);
    // The sum is formed in 64 bits and capped before narrowing, so a very distant pass cannot wrap
    // to negative hit points.
    block->SetBlockHp(
        static_cast<std::int32_t>(std::min<std::int64_t>(hp, std::numeric_limits<std::int32_t>::max())));
    // Blocks store row and column counted from 1, while the grid and list_blockRow_ count from 0.
    block->SetRow(r + 1);
    block->SetCol(k + 1);
}

std::int32_t BlockRowManager::CheckpointTemplateNumber(std::int32_t c) {
    // Checkpoint 7 gives 6 % 7 + 1 = 7 and checkpoint 8 starts over with 7 % 7 + 1 = 1. Numbers
    // below 1 also get 2.
    if (c >= 1 && c <= 28) return (c - 1) % 7 + 1;
    return 2;
}

void BlockRowManager::InstantiateCheckPoint(std::int32_t r) {
    const std::int32_t c = CheckPointCount;
    // Called for every row but acts only on the section's last: row 33 for section 1, row 67 for
    // section 2.
    if (static_cast<std::int64_t>(r) + 1 != static_cast<std::int64_t>(ROW_COUNT) * c) return;
    const std::int32_t t = CheckpointTemplateNumber(c);
    const std::string path = CHECKPOINT_TEMPLATE + std::to_string(t);
    auto source = platform::Resources::LoadTemplate(path);
    platform::GameObject* checkpoint = source ? platform::Instantiate(*source) : nullptr;
    if (!checkpoint) {
        platform::Log::Error("checkpoint {} is left out: its area template '{}' cannot be placed", c, path);
        return;
    }
    const float z = DEFAULT_POSITION_Z + ADD_POSITION_Z * static_cast<float>(r);
    checkpoint->transform().SetPosition({0, 0, z});
    checkpoint->transform().SetRotation({1, 0, 0, 0});
    // The suffix is the checkpoint's number, not the template's, because the templates repeat and
    // their numbers would not be unique.
    checkpoint->SetName(source->root.name + "_" + std::to_string(c));
    checkpointPosZ.push_back(z);
    // Only checkpoints from the stored goal onward enter this second list; checkpointPosZ receives
    // every one that was placed.
    if (c >= goalCheckpoint) newCheckpointPosZ.push_back(checkpoint->transform().Position().z);
    platform::EventLog::Emit("course_checkpoint", [&] {
        return platform::Json{{"number", c}, {"template", path}, {"name", checkpoint->Name()}, {"z", z}};
    });
}

void BlockRowManager::CreateBestDistance() {
    const std::int32_t b = EncryptedPrefs::LoadInt(KEY::MAX_POSITION, 0);
    // A stored 0, also the default when nothing is saved, means there is no best distance to mark.
    // This comes before the template check, so a missing template is reported only when a marker
    // is needed.
    if (b == 0) return;
    if (!bestDistanceTemplate) {
        platform::Log::Error("the best-distance marker '{}' cannot be placed", BEST_DISTANCE_TEMPLATE);
        return;
    }
    platform::GameObject* marker = platform::Instantiate(*bestDistanceTemplate);
    if (!marker) return;
    // The saved distance is used directly as the z coordinate, in the same units as the rows.
    marker->transform().SetPosition({0, 0.5f, static_cast<float>(b)});
    marker->transform().SetRotation({1, 0, 0, 0});
    bestDistance_ = marker;
}

}  // namespace Kelvra::Manager
