/*
 * Lends out copies of one template, reusing inactive ones before making more. CreatePool has to
 * run first because it loads the template; GetObject then scans the list from the front. There is
 * no call to give a copy back: deactivating it is what makes it available again. The list holds
 * handles, so a copy destroyed elsewhere reads as null.
 */
#include "Util/ObjectPool.h"

#include <string>

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"

namespace Kelvra::Util {

void ObjectPool::CreatePool(const platform::TemplateRef& obj, std::int32_t maxCount) {
    if (created_) {
        platform::Log::Warn("the pool on '{}' already exists; it is not made again", gameObject().Path());
        return;
    }
    // Set before the template is loaded, so a call that fails to load it counts too, and a later
    // call just warns.
    created_ = true;
    _poolObj = obj;
    _poolObjList.clear();
    template_ = obj.Empty() ? nullptr : platform::Resources::LoadTemplate(obj.path);
    if (!template_) {
        platform::Log::Error("the pool on '{}' has no template to copy ('{}'); it stays empty",
                             gameObject().Path(), obj.path);
        return;
    }
    for (std::int32_t i = 0; i < maxCount; ++i) {
        platform::GameObject* copy = CreateNewObject();
        if (!copy) return;
        copy->SetActive(false);
        _poolObjList.emplace_back(copy);
    }
}

platform::GameObject* ObjectPool::CreateNewObject() {
    if (!template_) return nullptr;
    // The number comes from the list size, so with three entries the next copy's name ends in 4.
    // Removing entries from the list would make names repeat.
    return platform::Instantiate(*template_, nullptr, template_->root.name + std::to_string(_poolObjList.size() + 1));
}

platform::GameObject* ObjectPool::GetObject() {
    for (const auto& entry : _poolObjList) {
        platform::GameObject* copy = entry.Get();
        // A copy already marked for destruction may still be reachable through its handle, so it
        // is skipped explicitly.
        if (!copy || copy->IsBeingDestroyed() || copy->ActiveSelf()) continue;
        copy->SetActive(true);
        return copy;
    }
    platform::GameObject* copy = CreateNewObject();
    if (!copy) return nullptr;
    copy->SetActive(true);
    _poolObjList.emplace_back(copy);
    platform::EventLog::Emit("pool_grew", [&] { return platform::Json{{"size", _poolObjList.size()}}; });
    return copy;
}

std::size_t ObjectPool::ActiveCount() const {
    std::size_t count = 0;
    for (const auto& entry : _poolObjList)
        if (const platform::GameObject* copy = entry.Get(); copy && copy->ActiveSelf()) ++count;
    return count;
}

std::size_t ObjectPool::DeadCount() const {
    std::size_t count = 0;
    for (const auto& entry : _poolObjList)
        if (!entry.Get()) ++count;
    return count;
}

}  // namespace Kelvra::Util
