/*
 * Turns pointer, selection and canvas group changes into one visual state per widget, and builds
 * buttons, toggles and toggle groups on top of that. The event handlers set a flag and call
 * EvaluateAndTransition, which works the state out afresh from the flags and passes it to
 * DoStateTransition for the tint or sprite. Group membership is stored on both sides, as a pointer
 * in the toggle and a list in the group, and the two must stay in step. Setting a toggle goes
 * through Toggle::Set, where an active group can refuse a switch-off and turns the other toggles
 * off.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/ui/canvas.h"

// The field names are strings, separate from the C++ members, so renaming a member does not change
// the name registered here.
YUVO_REGISTER_RECORD(engine::ui::ColorBlock) {
    type.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}

YUVO_REGISTER_RECORD(engine::ui::SpriteState) {
    type.Field("highlightedSprite", &SpriteState::highlightedSprite)
        .Field("pressedSprite", &SpriteState::pressedSprite)
        .Field("selectedSprite", &SpriteState::selectedSprite)
        .Field("disabledSprite", &SpriteState::disabledSprite);
}

YUVO_REGISTER_RECORD(engine::ui::Navigation) { type.Field("mode", &Navigation::mode); }

// The fields bind to the data members and not to the setters, so a write through a field does not
// run the setter's EvaluateAndTransition.
YUVO_REGISTER(engine::ui::Selectable) {
    type.Field("interactable", &Selectable::interactable_)
        .Field("transition", &Selectable::transition_)
        .Field("colors", &Selectable::colors_)
        .Field("spriteState", &Selectable::spriteState_)
        .Field("navigation", &Selectable::navigation_)
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Method("SetInteractable", &Selectable::SetInteractable)
        .Method("Select", &Selectable::Select);
}

YUVO_REGISTER(engine::ui::Button) {
    type.Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

YUVO_REGISTER(engine::ui::Toggle) {
    type.Field("isOn", &Toggle::isOn_)
        .Field("group", &Toggle::group_)
        .Field("graphic", &Toggle::graphic_)
        .Field("toggleTransition", &Toggle::toggleTransition_)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

YUVO_REGISTER(engine::ui::ToggleGroup) {
    type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff_).Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

namespace engine::ui {

namespace {
// The list sits inside a function so that it is built on the first call, independent of the order
// in which static objects are initialized. It holds plain pointers, so an object has to leave it
// before it dies.
std::vector<Selectable*>& All() {
    static std::vector<Selectable*> all;
    return all;
}
}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() { return All(); }

// Covers an object destroyed without OnDisable, which would leave a dangling pointer in the list.
// Erasing an absent entry does nothing.
Selectable::~Selectable() { std::erase(All(), this); }

void Selectable::SetInteractable(bool on) {
    if (on == interactable_) return;
    // Stored before the selection is dropped, so a handler that runs during the deselection
    // already sees this widget as disabled.
    interactable_ = on;
    if (!on) {
        // A selectable that turns off drops the selection.
        EventSystem* es = EventSystem::current();
        // The alreadySelecting test avoids starting a second selection change inside one that is
        // still running.
        if (es && es->currentSelectedGameObject() == gameObject() && !es->alreadySelecting())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition();
}

// Walks from this object up to the root. Transforms that are not rects are stepped over and do not
// end the walk. For example, a switched-off outer group has no effect when an inner group is
// interactable and ignores its parents, because the walk stops at the inner one.
bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    for (Transform* t = transform(); t; t = t->parent()) {
        const RectTransform* rt = AsRect(t);
        if (!rt) continue;
        if (CanvasGroup* g = rt->parts().group) {
            // Tested before ignoreParentGroups, so a group that ignores its parents can still
            // switch off what lies under it.
            if (!g->interactable()) return false;
            if (g->ignoreParentGroups()) break;
        }
    }
    return true;
}

// This setter and the three after it reapply the current state with instant set, so the new look
// shows without a fade. On a disabled widget the value is only stored, and OnEnable applies it.
void Selectable::SetTransition(Transition t) {
    transition_ = t;
    EvaluateAndTransition(true);
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    EvaluateAndTransition(true);
}

void Selectable::SetSpriteState(const SpriteState& s) {
    spriteState_ = s;
    EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = Ref<Graphic>(g);
    EvaluateAndTransition(true);
}

// Null when the target is unset or is another kind of graphic, in which case SpriteSwap shows
// nothing.
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

// The order of the tests is the priority. A selected widget under the pointer reads as Selected,
// not Highlighted, and while it is held down it reads as Pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject()->activeInHierarchy()) return;
    Color tint;
    std::shared_ptr<Sprite> sprite;
    switch (state) {
        // The sprite stays null here, so SpriteSwap passes the same null that OnDisable uses to
        // take the override away.
        case SelectionState::Normal: tint = colors_.normalColor; break;
        case SelectionState::Highlighted:
            tint = colors_.highlightedColor;
            sprite = spriteState_.highlightedSprite;
            break;
        case SelectionState::Pressed:
            tint = colors_.pressedColor;
            sprite = spriteState_.pressedSprite;
            break;
        case SelectionState::Selected:
            tint = colors_.selectedColor;
            sprite = spriteState_.selectedSprite;
            break;
        case SelectionState::Disabled:
            tint = colors_.disabledColor;
            sprite = spriteState_.disabledSprite;
            break;
    }
    Graphic* g = targetGraphic_.get();
    switch (transition_) {
        case Transition::ColorTint:
            // The multiplier scales the tint before the fade: a red channel of 0.4 with a
            // multiplier of 2 is sent as 0.8.
            if (g) g->CrossFadeColor(tint * colors_.colorMultiplier, instant ? 0 : colors_.fadeDuration, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* img = image()) img->SetOverrideSprite(sprite);
            break;
        case Transition::None:
        case Transition::Animation:  // animator triggers belong to the animation layer
            break;
    }
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    SelectionState s = currentSelectionState();
    lastState_ = s;
    DoStateTransition(s, instant);
}

// Reached through SetGroupsAllowInteraction when the value differs from groupsAllow_. That flag
// only serves to notice a change; the state itself comes from IsInteractable, which walks the
// groups again, so they must already hold their new values.
void Selectable::ChangeGroupsAllowInteraction(bool allow) {
    groupsAllow_ = allow;
    if (!allow) {
        EventSystem* es = EventSystem::current();
        if (es && es->currentSelectedGameObject() == gameObject() && !es->alreadySelecting())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    if (IsInteractable() && navigation_.mode != Navigation::Mode::None && EventSystem::current())
        EventSystem::current()->SetSelectedGameObject(gameObject(), e);
    // Recorded even when the widget is not interactable. Disabled is tested first, so the press
    // shows only if the widget becomes interactable while still held.
    isPointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    isPointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransition();
}

void Selectable::Awake() {
    UIBehaviour::Awake();
    // A target that is already set is kept. With no graphic on the object either, the widget still
    // works but shows no transitions.
    if (!targetGraphic_) targetGraphic_ = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    UIBehaviour::OnEnable();
    // The search keeps a single entry per object even if OnEnable runs again without an OnDisable
    // in between.
    if (std::find(All().begin(), All().end(), this) == All().end()) All().push_back(this);
    isPointerDown_ = false;
    EventSystem* es = EventSystem::current();
    // OnDisable cleared the flag, yet this object may still be the event system's selection, so
    // the answer is read from there.
    hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
    // Starting from true means that a later SetGroupsAllowInteraction(false) counts as a change
    // and is acted on.
    groupsAllow_ = true;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    std::erase(All(), this);
    isPointerInside_ = isPointerDown_ = hasSelection_ = false;
    // The graphic can remain visible when only this component is disabled, so its tint or override
    // sprite is taken off here.
    if (Graphic* g = targetGraphic_.get(); g && transition_ == Transition::ColorTint) g->SetRendererColor(Color::white());
    if (Image* img = image(); img && transition_ == Transition::SpriteSwap) img->SetOverrideSprite(nullptr);
    UIBehaviour::OnDisable();
}

void Selectable::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.selectable, this, add); }

// ---- button ----

void Button::Press() {
    // Clicks, submits and direct calls all reach onClick through this test.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

// ---- toggle ----

Toggle::~Toggle() {
    // The group's destructor clears joined_, so a non-null pointer here means the group still
    // exists.
    if (joined_) joined_->UnregisterToggle(this);
}

// Leaves the old group before entering the new one; null only leaves. joined_ is the actual
// membership and can differ from group_: it is null while the toggle is disabled, though group_
// still names the group.
void Toggle::JoinGroup(ToggleGroup* g) {
    if (g == joined_) return;
    if (joined_) joined_->UnregisterToggle(this);
    joined_ = g;
    if (g) g->RegisterToggle(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    group_ = Ref<ToggleGroup>(g);
    if (!isActiveAndEnabled()) return;
    JoinGroup(g);
    // A toggle that arrives already on wins, and the others in the group are switched off with
    // callbacks.
    if (g && isOn_) g->NotifyToggleOn(this);
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = Ref<Graphic>(g);
    PlayEffect(true);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool sendCallback) {
    if (isOn_ == on) return;
    bool before = isOn_;
    // Must be stored before the group is told. Say A is on and B is switched on: NotifyToggleOn
    // calls Set(false) on A, which goes off because AnyTogglesOn finds B. If B were not yet on, A
    // would count as the last one and turn itself back on.
    isOn_ = on;
    ToggleGroup* g = group_.get();
    // With the group or the toggle inactive the group rule is skipped, and the value is taken as
    // given.
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The last toggle on in a group that needs one stays on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition_ == ToggleTransition::None);
    // Compared with the value on entry, so a refused switch-off, which ends where it began, raises
    // nothing.
    if (sendCallback && isOn_ != before) onValueChanged.Invoke(Value(isOn_));
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    JoinGroup(group_.get());
    // Joining comes first so that AnyTogglesOn counts this toggle while the others are switched
    // off; otherwise the last of them would refuse. No callbacks are raised for this.
    if (ToggleGroup* g = group_.get(); g && isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(this, false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    // Takes the toggle out of the group's list, so it no longer counts as the one that is on.
    // group_ is kept for the next OnEnable.
    JoinGroup(nullptr);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

// ---- toggle group ----

ToggleGroup::~ToggleGroup() {
    // Toggles can outlive the group, and without this they would later call UnregisterToggle on a
    // destroyed object.
    for (Toggle* t : toggles_) t->joined_ = nullptr;
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) { std::erase(toggles_, t); }

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // A copy, because a callback raised in the loop may add or remove toggles, which would
    // invalidate iterators into toggles_.
    std::vector<Toggle*> others = toggles_;
    for (Toggle* t : others) {
        if (t == toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff_;
    // Lifted for the length of the loop. With it false, Toggle::Set would turn the last toggle
    // back on.
    allowSwitchOff_ = true;
    std::vector<Toggle*> all = toggles_;
    for (Toggle* t : all) {
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        NotifyToggleOn(toggles_.front());
    }
    // With several on, the earliest registered one is kept: if A, B and C are registered in that
    // order and B and C are on, C goes off. The list is a separate copy, so callbacks do not
    // disturb the loop.
    std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* first = GetFirstActiveToggle();
        for (Toggle* t : on)
            if (t != first) t->SetIsOn(false);
    }
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::OnEnable() {
    UIBehaviour::OnEnable();
    // Toggles changed while the group was inactive skipped its rule in Toggle::Set, so the state
    // is checked again here.
    EnsureValidState();
}

}  // namespace engine::ui
