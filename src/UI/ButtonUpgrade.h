#pragma once

#include <cstdint>
#include <string_view>

#include "UI/ButtonBase.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Kelvra::Model {
class Player;
}

namespace Kelvra::UI {

// What the power, speed and earning buttons share: each buys one level of its stat with money, at the
// cost of the current level, up to level 999, and shows the next cost and whether it is affordable.
class ButtonUpgrade : public ButtonBase {
public:
    // The last level that can still be bought from.
    static constexpr std::int32_t LAST_BUYABLE_LEVEL = 998;
    static constexpr std::int64_t VIBRATION_MILLISECONDS = 25;

    platform::Handle<platform::Text> textCost;
    platform::Handle<platform::Image> buttonCommon;
    platform::Handle<platform::Image> buttonUpgrade;

    void OnCreate() override;

    void UpdateTextCost();
    void UpdateDisabuleButton();
    void Levelup();
    void Vibrate();

protected:
    template <class T, class B>
    static void ReflectUpgrade(B& type) {
        type.Field("textCost", static_cast<platform::Handle<platform::Text> T::*>(&ButtonUpgrade::textCost));
        type.Field("buttonCommon",
                   static_cast<platform::Handle<platform::Image> T::*>(&ButtonUpgrade::buttonCommon));
        type.Field("buttonUpgrade",
                   static_cast<platform::Handle<platform::Image> T::*>(&ButtonUpgrade::buttonUpgrade));
    }

    // The stat this button raises.
    virtual std::int32_t Level(const Model::Player& player) const = 0;
    virtual void SetLevel(Model::Player& player, std::int32_t level) const = 0;
    virtual platform::ReactiveProperty<std::int32_t>& ObservableLevel(Model::Player& player) const = 0;
    // Its preference key and class name, for the event log.
    virtual std::string_view LevelKey() const = 0;
    virtual std::string_view ButtonName() const = 0;
    // The scene object whose particle effect plays on a purchase.
    virtual std::string_view ParticleName() const = 0;
    // The button's own step after a purchase.
    virtual void AfterLevelup(Model::Player&) {}
};

}  // namespace Kelvra::UI
