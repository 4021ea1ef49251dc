#pragma once
// Selectable widgets and the plain ones built on them. A selectable has an
// interactable flag (also switched off by a canvas group above it), a
// transition that tints or swaps the sprite of its target graphic for the
// normal, highlighted, pressed, selected and disabled states, and takes the
// selection when pressed. Buttons raise onClick; toggles hold isOn, may sit
// in a toggle group and raise onValueChanged when the value changes.

#include <memory>
#include <vector>

#include "engine/core/action_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace engine::ui {

struct ColorBlock {
    YUVO_RECORD(ColorBlock)
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    YUVO_RECORD(SpriteState)
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

struct Navigation {
    YUVO_RECORD(Navigation)
    // None: never selected by pointer or Tab. The others all take part in Tab order.
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    YUVO_COMPONENT(Selectable, UIBehaviour)
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable() = default;
    ~Selectable() override;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    const SpriteState& spriteState() const { return spriteState_; }
    void SetSpriteState(const SpriteState& s);
    Navigation navigation() const { return navigation_; }
    void SetNavigation(Navigation n) { navigation_ = n; }
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);
    Image* image() const;

    SelectionState currentSelectionState() const;
    bool IsPressed() const { return isPointerDown_ && IsInteractable(); }
    bool IsHighlighted() const { return isPointerInside_ && IsInteractable(); }
    // Makes this the event system's selected object.
    virtual void Select();

    // Enabled selectables, in the order they were enabled.
    static const std::vector<Selectable*>& allSelectables();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RegisterPart(UIParts& parts, bool add) override;

    // ---- engine-internal (the canvas pass) ----
    void SetGroupsAllowInteraction(bool allow) {
        if (allow != groupsAllow_) ChangeGroupsAllowInteraction(allow);
    }
    // Place in the canvas walk: the order Tab moves in.
    int tabOrder = 0;
    const Canvas* tabCanvas = nullptr;

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant = false);
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    SpriteState spriteState_;
    Navigation navigation_;
    Ref<Graphic> targetGraphic_;

private:
    void ChangeGroupsAllowInteraction(bool allow);
    bool groupsAllow_ = true;
    SelectionState lastState_ = SelectionState::Normal;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    YUVO_COMPONENT(Button, Selectable)
public:
    Button() = default;
    ActionList onClick;
    // Raises onClick when active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    YUVO_COMPONENT(Toggle, Selectable)
public:
    enum class ToggleTransition { None = 0, Fade = 1 };
    Toggle() = default;
    ~Toggle() override;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged (argument: the new value) when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleTransition toggleTransition() const { return toggleTransition_; }
    void SetToggleTransition(ToggleTransition t) { toggleTransition_ = t; }

    ActionList onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool sendCallback);
    void InternalToggle();
    void PlayEffect(bool instant);
    void JoinGroup(ToggleGroup* g);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    ToggleGroup* joined_ = nullptr;
};

// At most one of its toggles is on; with allowSwitchOff false exactly one
// (once any is), and turning the on one off does nothing.
class ToggleGroup : public UIBehaviour {
    YUVO_COMPONENT(ToggleGroup, UIBehaviour)
public:
    ToggleGroup() = default;
    ~ToggleGroup() override;
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void EnsureValidState();
    const std::vector<Toggle*>& toggles() const { return toggles_; }
    void Start() override;
    void OnEnable() override;

private:
    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;
};

}  // namespace engine::ui
