#pragma once
// A radio-style row of options: the children of `content` are the items, and
// the child named "_active" of each marks the selected one.

#include <string>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

namespace VRAX::UI {

class ContentSelector : public engine::Behaviour {
    YUVO_COMPONENT(ContentSelector, engine::Behaviour)
public:
    static constexpr const char* kMarkerName = "_active";
    static constexpr float kDisabledAlpha = 0.4f;

    engine::Ref<engine::Transform> content;
    bool interactable = true;
    int currSelectedElementIndex = 0;
    // Raised with the chosen value when the user selects another item.
    engine::ActionList OnSelectElement;
    engine::Ref<engine::GameObject> itemFab;  // not used by the widget
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    // Only while interactable and for another index than the selected one:
    // selects it and raises OnSelectElement(value). An index outside the items
    // is reported and changes nothing.
    void SelectElement(int elementIndex, int value);
    void SelectElementWithoutNotify(int elementIndex);
    // The first item of that name; none: the selected item stays selected.
    void SelectElementWithoutNotify(const std::string& elementName);

    void Awake() override;
    void Update() override;

private:
    void SetAllMarkers(bool on);
    void SetMarker(int index, bool on);
    int ItemCount() const;
};

// An item of a selector: a click selects it (by its sibling index, or with
// overrideValue as the value) and raises OnClickEvent.
class ContentSelectorItem : public engine::ui::Selectable, public engine::ui::IPointerClickHandler {
    YUVO_COMPONENT(ContentSelectorItem, engine::ui::Selectable)
public:
    engine::Ref<ContentSelector> selector;
    bool overrideValueEnable = false;
    int overrideValue = -1;
    engine::ActionList OnClickEvent;

    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
};

}  // namespace VRAX::UI
