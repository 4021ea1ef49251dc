#pragma once
// The crosshair. `InGameAim` shows the aim of the held weapon's aim type (its
// child of that name) and passes it the player's concentration; the handgun
// aim shows a dot at full concentration and otherwise four lines placed
// between their near and far positions by the concentration.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"

namespace ProjectHalcyra {

class WeaponUiAim : public engine::Behaviour {
    YUVO_COMPONENT(WeaponUiAim, engine::Behaviour)
public:
    float concentration = 1;
    virtual void SetConcentration(float) {}
};

class WeaponUiAimHandgun : public WeaponUiAim {
    YUVO_COMPONENT(WeaponUiAimHandgun, WeaponUiAim)
public:
    engine::Ref<engine::GameObject> centerImage;
    engine::Ref<engine::ui::RectTransform> topImage, leftImage, rightImage, bottomImage;
    engine::Vector2 topMinDistancePosition, topMaxDistancePosition;
    engine::Vector2 leftMinDistancePosition, leftMaxDistancePosition;
    engine::Vector2 rightMinDistancePosition, rightMaxDistancePosition;
    engine::Vector2 bottomMinDistancePosition, bottomMaxDistancePosition;

    void SetConcentration(float value) override;
};

class WeaponUiAimMelee : public WeaponUiAim {
    YUVO_COMPONENT(WeaponUiAimMelee, WeaponUiAim)
public:
    engine::Ref<engine::GameObject> centerImage;
    void SetConcentration(float value) override { concentration = value; }
};

class InGameAim : public engine::Behaviour {
    YUVO_COMPONENT(InGameAim, engine::Behaviour)
public:
    float concentration = 1;
    engine::Ref<WeaponUiAim> currAim;

    void EnableAim(const std::string& aimType);
    void DisableAim();
    void SetConcentration(float value);

    void Update() override;
};

}  // namespace ProjectHalcyra
