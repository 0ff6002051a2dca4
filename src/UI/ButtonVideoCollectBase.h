#pragma once

#include <string_view>

#include "UI/ButtonCollectBase.h"

namespace Kelvra::UI {

// What the two video collect buttons share: the reward is paid at once, when no advert is ready or
// there is nothing to multiply, or once the advert has been watched; either way in one save.
class ButtonVideoCollectBase : public ButtonCollectBase {
public:
    // Pays the button's amount and moves on as its dialog does.
    virtual void GetMoney() = 0;
    void VideoGetMoney() { GetMoney(); }
    // Pays the reward and logs how it came ("direct" or "advert"); always true, as a grant always pays.
    bool Grant(std::string_view via);
};

}  // namespace Kelvra::UI
