#pragma once
// What the player can use in a level: `InteractObject` is the base of every
// usable object (doors, documents, items, quest objects). The detectors give
// it focus, the HUD's interact button shows its label and calls OnInteract,
// and whatever it opened calls OnEndInteract when it closes. `InteractMarker`
// sits on the floating world marker most interactables carry.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "foundation/records/component_records.h"
#include "game/player/detectors.h"
#include "game/ui/game_ui.h"

namespace ProjectHalcyra {

class InteractMarker : public engine::Behaviour, public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(InteractMarker, engine::Behaviour)
public:
    bool work = true;
    bool fixPositionAfterImport = true;

    // Stops the marker for good: its object is switched off.
    void StopWorking();
    // Stands the marker upright at its parent's position shifted by its old
    // local position in world axes.
    void EventAfterImport() override;

    void Awake() override;
};

class InteractObject : public engine::Behaviour, public YuvoPlayer::FocusTarget, public HudInteractTarget {
    YUVO_COMPONENT(InteractObject, engine::Behaviour)
public:
    // The label's key when nothing else is set; the text table has it in
    // every language.
    static constexpr const char* kDefaultActivateText = "Осмотреть";
    static constexpr int kCantInteractWhenCombatTextId = 217;

    // Registered as "canInteract"; the C++ name leaves canInteract() to the
    // detectors' interface.
    bool canInteract_ = true;
    std::string activateText = kDefaultActivateText;
    engine::Vector3 focusMarkerPosOffset;
    engine::Ref<engine::Transform> focusMarkerPoint;
    engine::Ref<engine::GameObject> markerUI;
    bool _alreadyUsed = false;

    virtual void PrepareObject() {}
    void OnFocus() override {}
    void OnUnfocus() override {}
    void OnInteract() override {}
    virtual void OnEndInteract() {}
    virtual void SetUsed() {}

    // The localizer's text for `activateText` (the key itself when the table
    // has no such record).
    std::string GetActivateText() const override;
    // The red toast at the top: not now, an enemy is hunting.
    static void ShowCantInteractWhenCombatText();

    Kind focusKind() const override { return Kind::Interactable; }
    bool canInteract() const override { return canInteract_; }

protected:
    // The marker hidden or shown again (focus conventions).
    void SetMarkerShown(bool shown);
};

}  // namespace ProjectHalcyra
