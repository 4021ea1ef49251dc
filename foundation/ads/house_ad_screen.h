#pragma once
// The full-screen placeholder of the desktop house ads: shows `screen` while
// an ad plays and `closeButton` once it may be closed; "ClickClose" closes it.
// Both are plain objects (switched on and off), so the screen works before any
// widget is attached; put this component on an object that stays active.
// The countdown goes to the first component of `countdownLabel` that has a
// registered string field "text" (a label of whatever widget kind).

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "foundation/ads/morvex_ads.h"

namespace engine {
class HouseAdsProvider;
}

namespace VRAX {

class HouseAdScreen : public engine::Behaviour {
    YUVO_COMPONENT(HouseAdScreen, engine::Behaviour)
public:
    engine::Ref<MorvexAds> binding;  // none: the registered binding, taken at Start
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::GameObject> closeButton;
    // Shows CountdownText() (any component of it with a text field).
    engine::Ref<engine::GameObject> countdownLabel;

    void ClickClose();
    // Whole seconds left of the countdown ("" while no ad plays).
    std::string CountdownText() const;

    void Start() override;
    void LateUpdate() override;

private:
    engine::HouseAdsProvider* House() const;
};

}  // namespace VRAX
