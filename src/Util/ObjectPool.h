#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Template;
}

namespace Kelvra::Util {

// Copies of one template made ahead of time. A copy is free while inactive; GetObject hands out the
// first free one, active, and makes a new copy when none is free. Copies are never destroyed by the pool.
class ObjectPool : public platform::Component {
public:
    std::vector<platform::Handle<platform::GameObject>> _poolObjList;
    platform::TemplateRef _poolObj;

    template <class B>
    static void Reflect(B&) {}

    // Makes maxCount inactive copies of obj. A pool is made once: a second call is ignored.
    void CreatePool(const platform::TemplateRef& obj, std::int32_t maxCount);
    // A free copy, activated; nullptr when the pool has no template to copy.
    platform::GameObject* GetObject();

    std::size_t Size() const { return _poolObjList.size(); }
    std::size_t ActiveCount() const;
    // Entries whose copy was destroyed by someone else; they keep their place so names stay unique.
    std::size_t DeadCount() const;

private:
    platform::GameObject* CreateNewObject();

    std::shared_ptr<const platform::Template> template_;
    bool created_ = false;
};

}  // namespace Kelvra::Util
