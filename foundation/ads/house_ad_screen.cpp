/*
 * Copies the house ad's view state onto scene objects every frame: the screen, its close button
 * and the countdown label. It keeps no ad state of its own, and without a house ad service
 * everything counts as hidden.
 */
#include "foundation/ads/house_ad_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/house_ads.h"

namespace VRAX {

engine::HouseAdsProvider* HouseAdScreen::House() const {
    // Service() creates the default service if none is set. Any other kind of service fails the
    // cast and gives null.
    MorvexAds* b = binding.get();
    return b ? dynamic_cast<engine::HouseAdsProvider*>(&b->Service()) : nullptr;
}

void HouseAdScreen::Start() {
    if (!binding) binding = MorvexAds::Instance();
}

void HouseAdScreen::ClickClose() {
    if (engine::HouseAdsProvider* h = House()) h->Close();
}

std::string HouseAdScreen::CountdownText() const {
    engine::HouseAdsProvider* h = House();
    if (!h || !h->view().visible) return {};
    // Rounded up and held at zero: 4.2 shows "5", 0.3 shows "1" and -0.1 shows "0".
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, h->view().secondsLeft))));
}

void HouseAdScreen::LateUpdate() {
    engine::HouseAdsProvider* h = House();
    const bool visible = h && h->view().visible;
    const bool closable = visible && (h->view().closeButton || h->view().skippable);
    // Switched only on a change, not every frame.
    if (engine::GameObject* s = screen.get(); s && s->activeSelf() != visible) s->SetActive(visible);
    if (engine::GameObject* c = closeButton.get(); c && c->activeSelf() != closable) c->SetActive(closable);
    if (engine::GameObject* label = countdownLabel.get()) {
        for (const auto& c : label->components()) {
            const engine::FieldInfo* f = c->GetType().FindField("text");
            if (f && f->typeName == "String") {
                // Once the ad ends the text is empty, which clears the label.
                f->set(c.get(), engine::Value(CountdownText()));
                break;
            }
        }
    }
}

}  // namespace VRAX

YUVO_REGISTER(VRAX::HouseAdScreen) {
    using VRAX::HouseAdScreen;
    type.Field("binding", &HouseAdScreen::binding)
        .Field("screen", &HouseAdScreen::screen)
        .Field("closeButton", &HouseAdScreen::closeButton)
        .Field("countdownLabel", &HouseAdScreen::countdownLabel)
        .Method("ClickClose", &HouseAdScreen::ClickClose);
}
