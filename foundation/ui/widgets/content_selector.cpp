/*
 * Keeps one child of `content` marked as selected and tells listeners when a click changes the
 * choice. A click on an item passes its sibling index and a value to SelectElement, which relies
 * on SelectElementWithoutNotify to check the index and move the marker, and raises the event only
 * if the index really changed. Code that sets the selection itself can call the WithoutNotify
 * forms, which ignore `interactable`.
 */
#include "foundation/ui/widgets/content_selector.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "foundation/ui/common/method_dispatch.h"

YUVO_REGISTER(VRAX::UI::ContentSelector) {
    type.Field("content", &ContentSelector::content)
        .Field("interactable", &ContentSelector::interactable)
        .Field("currSelectedElementIndex", &ContentSelector::currSelectedElementIndex)
        .Field("OnSelectElement", &ContentSelector::OnSelectElement)
        .Field("itemFab", &ContentSelector::itemFab);
    // By index or by name: the argument decides.
    VRAX::detail::AddDispatchedMethod<ContentSelector>(
        "SelectElementWithoutNotify", engine::ValueKind::None, [](ContentSelector& s, const engine::Value& v) {
            // A value of another kind than String is read as an index.
            if (v.kind() == engine::ValueKind::String) s.SelectElementWithoutNotify(v.AsString());
            else s.SelectElementWithoutNotify(v.AsInt());
        });
}

YUVO_REGISTER(VRAX::UI::ContentSelectorItem) {
    type.Field("selector", &ContentSelectorItem::selector)
        .Field("overrideValueEnable", &ContentSelectorItem::overrideValueEnable)
        .Field("overrideValue", &ContentSelectorItem::overrideValue)
        .Field("OnClickEvent", &ContentSelectorItem::OnClickEvent);
}

namespace VRAX::UI {

void ContentSelector::Awake() { canvasGroup = GetComponent<engine::ui::CanvasGroup>(); }

void ContentSelector::Update() {
    // Written on every Update, so an opacity set on this group from elsewhere does not last.
    if (auto* g = canvasGroup.get()) g->SetAlpha(interactable ? 1.0f : kDisabledAlpha);
}

int ContentSelector::ItemCount() const { return content ? content->childCount() : 0; }

// An item with no marker child is passed over; it can still be selected, it just shows nothing.
void ContentSelector::SetMarker(int index, bool on) {
    engine::Transform* item = content ? content->GetChild(index) : nullptr;
    engine::Transform* marker = item ? item->Find(kMarkerName) : nullptr;
    if (marker) marker->gameObject()->SetActive(on);
}

void ContentSelector::SetAllMarkers(bool on) {
    for (int i = 0; i < ItemCount(); ++i) SetMarker(i, on);
}

void ContentSelector::SelectElementWithoutNotify(int elementIndex) {
    // Checked before any marker is touched, so a refused index leaves both the selection and its
    // marker in place. With 3 items, 0 to 2 pass and 3 is reported.
    if (elementIndex < 0 || elementIndex >= ItemCount()) {
        engine::Log::Warning("[ContentSelector] " + gameObject()->Path() + ": no item at index " + std::to_string(elementIndex) +
                             " of " + std::to_string(ItemCount()));
        return;
    }
    SetAllMarkers(false);
    currSelectedElementIndex = elementIndex;
    SetMarker(currSelectedElementIndex, true);
}

void ContentSelector::SelectElementWithoutNotify(const std::string& elementName) {
    SetAllMarkers(false);
    for (int i = 0; i < ItemCount(); ++i)
        if (content->GetChild(i)->gameObject()->name() == elementName) {
            currSelectedElementIndex = i;
            break;
        }
    // Also needed when no name matched: the markers were all cleared above, and this turns the old
    // selection's marker back on.
    SetMarker(currSelectedElementIndex, true);
}

void ContentSelector::SelectElement(int elementIndex, int value) {
    if (!interactable || elementIndex == currSelectedElementIndex) return;
    const int before = currSelectedElementIndex;
    SelectElementWithoutNotify(elementIndex);  // reports an index outside the items
    // A refused index leaves the selection unchanged, which is how the refusal is noticed here.
    // With item 1 of 3 selected, index 2 raises the event and index 5 does not.
    if (currSelectedElementIndex != before) OnSelectElement.Invoke(engine::Value(value));
}

void ContentSelectorItem::OnPointerClick(engine::ui::PointerEventData&) {
    if (!IsInteractable()) return;
    if (ContentSelector* s = selector.get()) {
        // Counts the position under the item's own parent, so it fits the selector only if the
        // item is a direct child of `content`.
        const int index = transform()->GetSiblingIndex();
        s->SelectElement(index, overrideValueEnable ? overrideValue : index);
    }
    // Raised even when the selector is unset, not interactable, or already on this item.
    OnClickEvent.Invoke();
}

}  // namespace VRAX::UI
