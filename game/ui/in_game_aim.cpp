/*
 * Selects a crosshair by name and keeps it fed with the concentration value. EnableAim makes one
 * child the current aim, SetConcentration stores a value and passes it on through the virtual
 * call, and Update passes the stored value again each frame. The handgun aim turns the value into
 * line positions, while DisableAim hides everything and forgets the current aim.
 */
#include "game/ui/in_game_aim.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace ProjectHalcyra {

namespace {
// Interpolates from a at t = 0 to b at t = 1: with a.y 10, b.y 50 and t 0.25 the line lands at y
// 20. It also switches the line back on, since full concentration hides it.
void Place(engine::ui::RectTransform* line, engine::Vector2 a, engine::Vector2 b, float t) {
    if (!line) return;
    line->gameObject()->SetActive(true);
    line->SetAnchoredPosition({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
}
void Hide(engine::ui::RectTransform* line) {
    if (line) line->gameObject()->SetActive(false);
}
}  // namespace

void WeaponUiAimHandgun::SetConcentration(float value) {
    // Update repeats the stored value each frame, so an unchanged one must cost nothing.
    if (value == concentration) return;
    concentration = value;
    if (value >= 1) {
        if (auto* c = centerImage.get()) c->SetActive(true);
        Hide(topImage.get());
        Hide(leftImage.get());
        Hide(rightImage.get());
        Hide(bottomImage.get());
        return;
    }
    if (auto* c = centerImage.get()) c->SetActive(false);
    // Values of 1 and more have already returned above; the clamp matters for negative ones, which
    // place the lines at their Min positions.
    float t = std::min(1.0f, std::max(0.0f, value));
    Place(topImage.get(), topMinDistancePosition, topMaxDistancePosition, t);
    Place(leftImage.get(), leftMinDistancePosition, leftMaxDistancePosition, t);
    Place(rightImage.get(), rightMinDistancePosition, rightMaxDistancePosition, t);
    Place(bottomImage.get(), bottomMinDistancePosition, bottomMaxDistancePosition, t);
}

// Only direct children are searched. The aim shown before is forgotten but its object is not
// hidden here; DisableAim does that.
void InGameAim::EnableAim(const std::string& aimType) {
    currAim.reset();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (child->name() != aimType) continue;
        if (auto* aim = child->GetComponent<WeaponUiAim>()) {
            currAim = aim;
            child->SetActive(true);
            gameObject()->SetActive(true);
        }
        // The first child with the name ends the search, even if it has no WeaponUiAim; then
        // currAim stays empty and nothing is switched on.
        return;
    }
}

void InGameAim::DisableAim() {
    gameObject()->SetActive(false);
    if (auto* a = currAim.get()) a->gameObject()->SetActive(false);
    currAim.reset();
}

// Without a current aim the value is dropped, not kept for the next one.
void InGameAim::SetConcentration(float value) {
    auto* a = currAim.get();
    if (!a) return;
    concentration = value;
    a->SetConcentration(value);
}

// EnableAim does not pass on the concentration, so this is how a newly enabled aim receives the
// stored value.
void InGameAim::Update() {
    if (auto* a = currAim.get()) a->SetConcentration(concentration);
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::WeaponUiAim) {
    type.Field("concentration", &ProjectHalcyra::WeaponUiAim::concentration);
}
YUVO_REGISTER(ProjectHalcyra::WeaponUiAimHandgun) {
    using A = ProjectHalcyra::WeaponUiAimHandgun;
    type.Field("centerImage", &A::centerImage)
        .Field("topImage", &A::topImage)
        .Field("leftImage", &A::leftImage)
        .Field("rightImage", &A::rightImage)
        .Field("bottomImage", &A::bottomImage)
        .Field("topMinDistancePosition", &A::topMinDistancePosition)
        .Field("topMaxDistancePosition", &A::topMaxDistancePosition)
        .Field("leftMinDistancePosition", &A::leftMinDistancePosition)
        .Field("leftMaxDistancePosition", &A::leftMaxDistancePosition)
        .Field("rightMinDistancePosition", &A::rightMinDistancePosition)
        .Field("rightMaxDistancePosition", &A::rightMaxDistancePosition)
        .Field("bottomMinDistancePosition", &A::bottomMinDistancePosition)
        .Field("bottomMaxDistancePosition", &A::bottomMaxDistancePosition);
}
YUVO_REGISTER(ProjectHalcyra::WeaponUiAimMelee) {
    type.Field("centerImage", &ProjectHalcyra::WeaponUiAimMelee::centerImage);
}
YUVO_REGISTER(ProjectHalcyra::InGameAim) {
    using A = ProjectHalcyra::InGameAim;
    type.Field("concentration", &A::concentration)
        .Field("currAim", &A::currAim)
        .Method("EnableAim", &A::EnableAim)
        .Method("DisableAim", &A::DisableAim)
        .Method("SetConcentration", &A::SetConcentration);
}
