/*
 * Keeps the open dialogs in a list in the order they were added, the last one being the current
 * dialog. Showing a dialog creates it from the template named after its id and appends an entry;
 * hiding removes the entry and destroys the object. The list holds handles and does not keep
 * dialogs alive, so the lookups first drop entries whose object has gone. Shown and hidden dialogs
 * are reported to the event log.
 */
#include "Manager/DialogManager.h"

#include <algorithm>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Kelvra::Manager {
namespace {

// A dialog whose destruction has begun counts as gone, even while its handle still resolves.
bool Exists(const platform::Handle<platform::GameObject>& dialog) {
    const platform::GameObject* object = dialog.Get();
    return object && !object->IsBeingDestroyed();
}

void EmitDialogEvent(const char* event, Dialogs::DialogId id) {
    platform::EventLog::Emit(event, [&] {
        return platform::Json{{"id", std::string(Dialogs::DialogName(id))}};
    });
}

}  // namespace

void DialogManager::OnCreate() {
    Singleton::OnCreate();
    // Only the copy that became the instance is kept across scene loads.
    if (Instance() == this) platform::DontDestroyOnLoad(gameObject());
}

void DialogManager::OnDestroyed() {
    Clear();
}

// An id that is already open returns its existing object and keeps its place in the list; it does
// not become the current dialog.
platform::GameObject* DialogManager::Show(DialogId id) {
    if (platform::GameObject* open = GetDialog(id)) return open;
    return CreateDialog(id);
}

platform::GameObject* DialogManager::CreateDialog(DialogId id) {
    const std::string path = "Prefabs/Dialogs/" + std::string(Dialogs::DialogName(id));
    // The dialog's own components are created inside Instantiate, before the entry below exists.
    platform::GameObject* dialog = platform::Instantiate(path, nullptr);
    if (!dialog) {
        platform::Log::Error("dialog {} not shown: template '{}' could not be instantiated",
                             Dialogs::DialogName(id), path);
        return nullptr;
    }
    // Added at the end, which makes it the current dialog. A dialog shown through this manager
    // during the Instantiate call is already listed and so ends up below this one.
    dialogs.emplace_back(id, platform::Handle<platform::GameObject>(dialog));
    EmitDialogEvent("dialog_shown", id);
    return dialog;
}

void DialogManager::Hide(DialogId id) {
    if (GetDialog(id)) DestroyDialog(id);
}

void DialogManager::Hide(const platform::GameObject* dialog) {
    if (!dialog) return;
    DropVanishedEntries();
    auto it = std::find_if(dialogs.begin(), dialogs.end(),
                           [&](const Entry& e) { return e.second.Get() == dialog; });
    if (it != dialogs.end()) DestroyDialog(it->first);
}

void DialogManager::DestroyDialog(DialogId id) {
    auto it = std::find_if(dialogs.begin(), dialogs.end(), [&](const Entry& e) { return e.first == id; });
    if (it == dialogs.end()) return;
    // The handle is copied because erase invalidates the iterator. The entry goes before the
    // object, so code that runs during destruction no longer finds this dialog open.
    platform::Handle<platform::GameObject> dialog = it->second;
    dialogs.erase(it);
    if (platform::GameObject* object = dialog.Get()) platform::Destroy(*object);
    EmitDialogEvent("dialog_hidden", id);
}

platform::GameObject* DialogManager::GetDialog(DialogId id) {
    DropVanishedEntries();
    for (const Entry& entry : dialogs)
        if (entry.first == id) return entry.second.Get();
    return nullptr;
}

platform::GameObject* DialogManager::GetCurrentDialog() {
    DropVanishedEntries();
    return dialogs.empty() ? nullptr : dialogs.back().second.Get();
}

std::optional<Dialogs::DialogId> DialogManager::GetCurrentDialogId() {
    DropVanishedEntries();
    if (dialogs.empty()) return std::nullopt;
    return dialogs.back().first;
}

bool DialogManager::isCurrentDialogId(DialogId id) {
    // With no dialog open the left side is empty, and an empty optional never equals an id.
    return GetCurrentDialogId() == id;
}

bool DialogManager::isCurrentDialog(const platform::GameObject* dialog) {
    const platform::GameObject* current = GetCurrentDialog();
    // The null test keeps a null argument from matching when no dialog is open.
    return current && current == dialog;
}

std::int32_t DialogManager::GetDialogCount() {
    DropVanishedEntries();
    return static_cast<std::int32_t>(dialogs.size());
}

void DialogManager::Clear() {
    // The entries are moved out first, so a call back into the manager during destruction sees an
    // empty list and cannot disturb this loop.
    std::vector<Entry> closing = std::move(dialogs);
    dialogs.clear();
    for (const Entry& entry : closing) {
        if (platform::GameObject* object = entry.second.Get()) {
            // An object already on its way out is not destroyed twice, but its hidden event is
            // still sent below.
            if (!object->IsBeingDestroyed()) platform::Destroy(*object);
        }
        EmitDialogEvent("dialog_hidden", entry.first);
    }
}

// Lists the ids from the oldest entry to the current dialog, which comes last.
std::vector<Dialogs::DialogId> DialogManager::OpenDialogIds() {
    DropVanishedEntries();
    std::vector<DialogId> ids;
    for (const Entry& entry : dialogs) ids.push_back(entry.first);
    return ids;
}

// Changes the list, so even plain queries such as GetDialogCount can shorten it. Dropped entries
// are logged as a warning and send no dialog_hidden event.
void DialogManager::DropVanishedEntries() {
    // A dialog destroyed behind the manager's back (a scene load while it was open) is no longer open.
    std::erase_if(dialogs, [](const Entry& entry) {
        if (Exists(entry.second)) return false;
        platform::Log::Warn("dialog {} was destroyed without being hidden; its entry is dropped",
                            Dialogs::DialogName(entry.first));
        return true;
    });
}

}  // namespace Kelvra::Manager
