#pragma once

#include "Model/Player.h"
#include "Util/Singleton.h"
#include "platform/core/Object.h"

namespace platform {
class ComponentRegistry;
}

namespace Kelvra::Manager {

// Owner of the player record; its scene object survives scene loads. Other code reaches the record
// as PlayerDataManager::Instance()->Player().
class PlayerDataManager : public Util::Singleton<PlayerDataManager> {
public:
    void OnCreate() override;

    // The record set in the scene; using it after it is gone is a checked error.
    Model::Player& Player() const { return player.Checked(); }

    template <class B>
    static void Reflect(B& type) {
        type.Field("player", &PlayerDataManager::player);
    }

    platform::Handle<Model::Player> player;
};

}  // namespace Kelvra::Manager
