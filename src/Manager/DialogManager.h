#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Dialogs/DialogId.h"
#include "Util/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace Kelvra::Manager {

// Opens and closes the dialogs, at most one per identifier; the last one shown that is still open is current.
class DialogManager : public Util::Singleton<DialogManager> {
public:
    using DialogId = Dialogs::DialogId;

    void OnCreate() override;
    void OnDestroyed() override;

    // The open dialog of that identifier, created and registered when none is open; nullptr when its
    // template cannot be loaded.
    platform::GameObject* Show(DialogId id);
    void Hide(DialogId id);
    void Hide(const platform::GameObject* dialog);

    platform::GameObject* GetDialog(DialogId id);
    platform::GameObject* GetCurrentDialog();
    // Empty when no dialog is open.
    std::optional<DialogId> GetCurrentDialogId();
    bool isCurrentDialogId(DialogId id);
    bool isCurrentDialog(const platform::GameObject* dialog);
    std::int32_t GetDialogCount();
    void Clear();

    // The open identifiers, oldest first.
    std::vector<DialogId> OpenDialogIds();

private:
    using Entry = std::pair<DialogId, platform::Handle<platform::GameObject>>;

    platform::GameObject* CreateDialog(DialogId id);
    void DestroyDialog(DialogId id);
    void DropVanishedEntries();

    std::vector<Entry> dialogs;
};

}  // namespace Kelvra::Manager
