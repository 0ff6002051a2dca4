#include "Manager/FloorManager.h"

#include "AppUtil.h"
#include "Manager/DialogManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Kelvra::Manager {

void FloorManager::OnStart() {
    blockRowCount = 1;
    baseCount = 1;
    if (DialogManager* dialogs = DialogManager::Instance()) {
        dialogs->Show(Dialogs::DialogId::TopDialog);
    } else {
        platform::Log::Error("the scene has no dialog manager; the top dialog is not shown");
    }
    baseLineNum = static_cast<std::int32_t>(platform::FindAllWithTag("base").size());
    AppUtil::IS_GAMEOVER = false;
    AppUtil::IS_PLAYING = false;
}

}  // namespace Kelvra::Manager
