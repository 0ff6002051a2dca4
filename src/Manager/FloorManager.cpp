/*
 * Shows the top dialog and clears the run flags when the scene starts, then extends and trims the
 * floor by number. Bases are found by tag and numbered name: createBase counts upward at the far
 * end through baseLineNum, while deleteBase works through the numbers from 1 with its own counter.
 * Rows are hidden and kept instead of destroyed, so they must leave a base before it is removed.
 */
#include "Manager/FloorManager.h"

#include <vector>

#include "AppUtil.h"
#include "Manager/DialogManager.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Kelvra::Manager {
namespace {

// The first active object with that tag and name, or nullptr.
platform::GameObject* FindTagged(const char* tag, const std::string& name) {
    return platform::FindWithTagAndName(tag, name);
}

}  // namespace

void FloorManager::OnStart() {
    blockRowCount = 1;
    baseCount = 1;
    if (DialogManager* dialogs = DialogManager::Instance()) {
        dialogs->Show(Dialogs::DialogId::TopDialog);
    } else {
        platform::Log::Error("the scene has no dialog manager; the top dialog is not shown");
    }
    // createBase numbers onward from this count, so bases already in the scene keep their numbers.
    baseLineNum = static_cast<std::int32_t>(platform::FindAllWithTag(BASE_TAG).size());
    AppUtil::IS_GAMEOVER = false;
    AppUtil::IS_PLAYING = false;
}

void FloorManager::createBase(std::int32_t createNum) {
    if (createNum <= 0) return;
    auto source = baseLine.Empty() ? nullptr : platform::Resources::LoadTemplate(baseLine.path);
    if (!source) {
        platform::Log::Error("the floor manager has no floor base template ('{}'); no base is created",
                             baseLine.path);
        return;
    }
    std::int64_t i = baseLineNum == 0 ? 1 : baseLineNum;
    // Fixed before the loop, because baseLineNum grows inside it. With one base counted and
    // createNum 2, i takes 1 and 2: the suffixes are _2 at z = 100 and _3 at z = 200, and the
    // count ends at 3.
    const std::int64_t end = static_cast<std::int64_t>(baseLineNum) + createNum;
    while (i < end) {
        platform::GameObject* base = platform::Instantiate(*source);
        // The count is raised once per base made, so stopping here leaves it matching what was
        // created.
        if (!base) return;
        const float z = static_cast<float>(i) * ADD_POSITION_Z;
        base->transform().SetPosition({0, 0, z});
        base->transform().SetRotation({1, 0, 0, 0});
        base->SetName(source->root.name + "_" + std::to_string(i + 1));
        platform::EventLog::Emit("floor_base_created", [&] {
            return platform::Json{{"name", base->Name()}, {"z", z}};
        });
        ++i;
        ++baseLineNum;
    }
}

// Hiding a row takes it out of the search for active objects, so it is not found again until it is
// reactivated. When no active row has the next number, the search restarts at 1 and the counter
// goes on from 2.
void FloorManager::deleteBlockRow() {
    platform::GameObject* row = FindTagged(ROW_TAG, ROW_NAME + std::to_string(blockRowCount));
    if (!row) {
        // Wrap to the first row only when there is one; otherwise the counter stays.
        row = FindTagged(ROW_TAG, std::string(ROW_NAME) + "1");
        if (!row) return;
        blockRowCount = 1;
    }
    row->SetActive(false);
    ++blockRowCount;
    platform::EventLog::Emit("floor_row_returned", [&] { return platform::Json{{"name", row->Name()}}; });
}

void FloorManager::deleteBase() {
    const std::string baseName = BASE_NAME + std::to_string(baseCount);
    const std::string checkpointName = CHECKPOINT_NAME + std::to_string(baseCount);
    platform::GameObject* base = FindTagged(BASE_TAG, baseName);
    platform::GameObject* checkpoint = platform::Find(checkpointName);
    // Noted before the destroy calls, because the event at the end must not read objects that are
    // gone by then.
    const bool hadBase = base != nullptr;
    const bool hadCheckpoint = checkpoint != nullptr;
    if (base) {
        // The rows hanging on the base belong to the pool: they go back to it instead of dying with the base.
        std::vector<platform::GameObject*> rows;
        // The rows are collected first, since detaching one changes the child list this loop walks
        // by index.
        for (std::size_t i = 0; i < base->ChildCount(); ++i)
            if (base->Child(i).CompareTag(ROW_TAG)) rows.push_back(&base->Child(i));
        for (platform::GameObject* row : rows) {
            row->SetActive(false);
            row->SetParent(nullptr, true);
        }
        platform::DestroyImmediate(*base);
    } else {
        platform::Log::Warn("there is no floor base '{}' to delete", baseName);
    }
    // The checkpoint is looked up separately from the base, so it is removed even when the base is
    // missing.
    if (checkpoint) platform::DestroyImmediate(*checkpoint);
    // Advances even if nothing was found, so one missing number does not block the removal of
    // later bases.
    ++baseCount;
    platform::EventLog::Emit("floor_base_deleted", [&] {
        return platform::Json{
            {"name", hadBase ? platform::Json(baseName) : platform::Json(nullptr)},
            {"checkpoint", hadCheckpoint ? platform::Json(checkpointName) : platform::Json(nullptr)}};
    });
}

}  // namespace Kelvra::Manager
