/*
 * Shows a popup list of options cloned from a template, and keeps the chosen index and its caption
 * in step. Show prepares the template if needed, clones it, clones its item once per option, sizes
 * and places the result, and lays a transparent button under it that catches clicks elsewhere.
 * Picking an item sets the value and closes the list, while the blocker, a cancel or disabling
 * closes it without changing the value. The template needs a child with a Toggle, and replacing
 * the template or its item parts has it prepared again at the next Show. The reference to the open
 * list doubles as the open state.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"

YUVO_REGISTER(engine::ui::DropdownItem) {
    type.Field("text", &DropdownItem::text).Field("image", &DropdownItem::image).Field("toggle", &DropdownItem::toggle);
}

YUVO_REGISTER_RECORD(engine::ui::Dropdown::OptionData) {
    type.Field("text", &Dropdown::OptionData::text).Field("image", &Dropdown::OptionData::image);
}

YUVO_REGISTER(engine::ui::Dropdown) {
    type.Field("template", &Dropdown::template_)
        .Field("captionText", &Dropdown::captionText_)
        .Field("captionImage", &Dropdown::captionImage_)
        .Field("itemText", &Dropdown::itemText_)
        .Field("itemImage", &Dropdown::itemImage_)
        .Field("options", &Dropdown::options_)
        .Field("value", &Dropdown::value_)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Method("SetValue", &Dropdown::SetValue)
        .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide)
        .Method("RefreshShownValue", &Dropdown::RefreshShownValue);
}

namespace engine::ui {

// Hovering moves the event system's selection, so pointer and keyboard navigation share one
// current item.
void DropdownItem::OnPointerEnter(PointerEventData&) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

// While the list is open the selection can sit on an item, which then receives the cancel. The
// dropdown is found by walking up the parents, so the template has to live below it.
void DropdownItem::OnCancel(BaseEventData&) {
    if (Dropdown* d = GetComponentInParent<Dropdown>()) d->Hide();
}

void Dropdown::SetTemplate(RectTransform* t) {
    template_ = Ref<RectTransform>(t);
    validTemplate_ = false;
}

void Dropdown::SetCaptionText(Text* t) {
    captionText_ = Ref<Text>(t);
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* i) {
    captionImage_ = Ref<Image>(i);
    RefreshShownValue();
}

void Dropdown::SetItemText(Text* t) {
    itemText_ = Ref<Text>(t);
    validTemplate_ = false;
}

void Dropdown::SetItemImage(Image* i) {
    itemImage_ = Ref<Image>(i);
    validTemplate_ = false;
}

void Dropdown::SetOptions(std::vector<OptionData> o) {
    options_ = std::move(o);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.emplace_back(t);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& o) {
    options_.insert(options_.end(), o.begin(), o.end());
    RefreshShownValue();
}

// The value returns to 0 without raising onValueChanged.
void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool sendCallback) {
    // An empty list gives last = 0, so the value becomes 0. With three options a request for 7
    // becomes 2, and if 2 is already held nothing is refreshed or raised.
    int last = std::max(0, static_cast<int>(options_.size()) - 1);
    v = std::clamp(v, 0, last);
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    if (sendCallback) onValueChanged.Invoke(Value(value_));
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    OptionData data;
    // The index is clamped for reading because SetOptions may have brought a shorter list; value_
    // itself is not changed here. Without options the empty data blanks the caption and disables
    // its image.
    if (!options_.empty()) data = options_[std::clamp(value_, 0, static_cast<int>(options_.size()) - 1)];
    if (Text* t = captionText_.get()) t->SetText(data.text);
    if (Image* i = captionImage_.get()) {
        i->SetSprite(data.image);
        i->SetEnabled(data.image != nullptr);
    }
}

void Dropdown::Start() {
    if (template_) template_->gameObject()->SetActive(false);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

// Checks the template and adds the parts that clones need. It is made active for the work and
// inactive again whether or not the checks pass. Only success sets validTemplate_, so a broken
// template is checked and logged again at the next Show.
bool Dropdown::SetupTemplate() {
    validTemplate_ = false;
    RectTransform* t = template_.get();
    if (!t) {
        Log::Error("[Dropdown] " + DebugPath() + ": the dropdown template is not assigned");
        return false;
    }
    GameObject* tgo = t->gameObject();
    tgo->SetActive(true);
    Toggle* itemToggle = tgo->GetComponentInChildren<Toggle>();
    bool ok = true;
    // A Toggle on the template's root does not count: the item is cloned inside the list, so it
    // must be a separate child.
    if (!itemToggle || itemToggle->transform() == t) {
        Log::Error("[Dropdown] " + DebugPath() + ": the template needs a child with a Toggle to serve as the item");
        ok = false;
    } else if (itemText_ && !itemText_->transform()->IsChildOf(itemToggle->transform())) {
        Log::Error("[Dropdown] " + DebugPath() + ": the item text must sit inside the template's item");
        ok = false;
    } else if (itemImage_ && !itemImage_->transform()->IsChildOf(itemToggle->transform())) {
        Log::Error("[Dropdown] " + DebugPath() + ": the item image must sit inside the template's item");
        ok = false;
    }
    if (ok) {
        DropdownItem* item = itemToggle->GetComponent<DropdownItem>();
        if (!item) item = itemToggle->gameObject()->AddComponent<DropdownItem>();
        // Show reads these references from the clones to fill in each option, so they must be set
        // on the template's item before it is cloned.
        item->text = itemText_;
        item->image = itemImage_;
        item->toggle = Ref<Toggle>(itemToggle);
        Canvas* popup = tgo->GetComponent<Canvas>();
        if (!popup) popup = tgo->AddComponent<Canvas>();
        popup->SetOverrideSorting(true);
        popup->SetSortingOrder(30000);
        if (!tgo->GetComponent<GraphicRaycaster>()) tgo->AddComponent<GraphicRaycaster>();
        if (!tgo->GetComponent<CanvasGroup>()) tgo->AddComponent<CanvasGroup>();
    }
    tgo->SetActive(false);
    validTemplate_ = ok;
    return ok;
}

// Makes a root-level button stretched over the whole root canvas. Its canvas sorts one below the
// list, so with the list at 30000 it takes 29999 and the list's items still get their own clicks.
// The clear image gives the button something to hit without showing anything.
GameObject* Dropdown::CreateBlocker(Canvas* rootCanvas, int sortingOrder) {
    GameObject* b = GameObject::Create("Blocker", rootCanvas->transform());
    auto* rt = b->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    auto* c = b->AddComponent<Canvas>();
    c->SetOverrideSorting(true);
    c->SetSortingOrder(sortingOrder - 1);
    auto* img = b->AddComponent<Image>();
    img->SetColor(Color::clear());
    auto* button = b->AddComponent<Button>();
    button->SetTransition(Selectable::Transition::None);
    // A Ref rather than a bare this, so a click that comes after the dropdown is gone finds null
    // and does nothing.
    Ref<Dropdown> self(this);
    button->onClick.AddListener([self] {
        if (Dropdown* d = self.get()) d->Hide();
    });
    return b;
}

void Dropdown::Show() {
    // A list that is already open makes this a no-op, so a second click or submit does not stack
    // another one.
    if (!isActiveAndEnabled() || !IsInteractable() || list_) return;
    Canvas* parentCanvas = GetComponentInParent<Canvas>();
    if (!parentCanvas) return;
    Canvas* root = parentCanvas->rootCanvas();
    if (!validTemplate_ && !SetupTemplate()) return;
    RectTransform* t = template_.get();
    // The template is active only while it is cloned; the clone is what the user sees.
    t->gameObject()->SetActive(true);
    GameObject* list = Instantiate(t->gameObject(), t->parent(), false);
    t->gameObject()->SetActive(false);
    list->SetName("Dropdown List");
    list->SetActive(true);
    auto* listRect = AsRect(list->transform());
    // The list sits where the template does.
    listRect->SetAnchors(t->anchorMin(), t->anchorMax());
    listRect->SetPivot(t->pivot());
    listRect->SetSizeDelta(t->sizeDelta());
    listRect->SetAnchoredPosition(t->anchoredPosition());

    DropdownItem* prototype = list->GetComponentInChildren<DropdownItem>(true);
    if (!prototype) {
        Destroy(list);
        return;
    }
    prototype->gameObject()->SetActive(true);
    RectTransform* protoRect = prototype->rectTransform();
    RectTransform* content = AsRect(protoRect->parent());
    Rect contentRect = content->rect();
    Rect itemRect = protoRect->rect();
    Vector2 lp{protoRect->localPosition().x, protoRect->localPosition().y};
    // These offsets hold the padding between the item and its content. Say the content spans y -28
    // to 0, and the item, 20 high with a centred pivot, sits at y -14: offsetMin.y is -10 + 28 -
    // 14 = 4 at the bottom, and offsetMax.y is 10 - 0 - 14 = -4 at the top.
    Vector2 offsetMin = itemRect.min() - contentRect.min() + lp;
    Vector2 offsetMax = itemRect.max() - contentRect.max() + lp;
    Vector2 itemSize = itemRect.size();

    items_.clear();
    for (size_t i = 0; i < options_.size(); ++i) {
        const OptionData& o = options_[i];
        GameObject* go = Instantiate(prototype->gameObject(), content, false);
        go->SetName("Item " + std::to_string(i) + ": " + o.text);
        go->SetActive(true);
        DropdownItem* item = go->GetComponent<DropdownItem>();
        if (Text* txt = item->text.get()) txt->SetText(o.text);
        if (Image* img = item->image.get()) {
            img->SetSprite(o.image);
            img->SetEnabled(o.image != nullptr);
        }
        if (Toggle* tg = item->toggle.get()) {
            // Set silently and before the listener is added, so marking the current option is not
            // taken for a pick.
            tg->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
            Ref<Dropdown> self(this);
            Ref<Toggle> tref(tg);
            tg->onValueChanged.AddListener([self, tref] {
                if (self && tref) self->OnSelectItem(tref.get());
            });
            // Selecting the current option lets keyboard navigation start from it.
            if (static_cast<int>(i) == value_) tg->Select();
        }
        items_.emplace_back(item);
    }
    // The prototype was needed active for measuring and cloning; now it is hidden, and it is not
    // in items_.
    prototype->gameObject()->SetActive(false);

    // Content as tall as the items; the list shrinks when they need less.
    Vector2 sd = content->sizeDelta();
    // offsetMax.y is negative for padding at the top, so subtracting it adds space: three items of
    // 20 with 4 above and below give 60 + 4 + 4 = 68.
    sd.y = itemSize.y * static_cast<float>(items_.size()) + offsetMin.y - offsetMax.y;
    content->SetSizeDelta(sd);
    // A list 150 high over content of 68 loses the spare 82. Taller content makes this negative,
    // and the list keeps the template's height.
    float extra = listRect->rect().height - content->rect().height;
    if (extra > 0) listRect->SetSizeDelta({listRect->sizeDelta().x, listRect->sizeDelta().y - extra});
    int n = static_cast<int>(items_.size());
    // Items are anchored to the content's bottom edge and counted from there, so the first option
    // gets the highest place. With three items of 20, a bottom padding of 4 and centred pivots,
    // option 0 sits at 4 + 40 + 10 = 54 and option 2 at 14.
    for (int i = 0; i < n; ++i) {
        RectTransform* r = items_[i]->rectTransform();
        r->SetAnchors({r->anchorMin().x, 0}, {r->anchorMax().x, 0});
        r->SetAnchoredPosition({r->anchoredPosition().x,
                                offsetMin.y + itemSize.y * static_cast<float>(n - 1 - i) + itemSize.y * r->pivot().y});
        r->SetSizeDelta({r->sizeDelta().x, itemSize.y});
    }

    // A list that would leave the screen at the bottom opens upwards instead.
    Vector3 corners[4];
    listRect->GetWorldCorners(corners);
    RectTransform* rootRect = root->rectTransform();
    Rect rootArea = rootRect->rect();
    // corners[0] is the bottom-left corner, brought into the root canvas's space to compare with
    // its rect.
    Vector3 low = rootRect->InverseTransformPoint(corners[0]);
    if (low.y < rootArea.yMin()) {
        Vector2 amin = listRect->anchorMin(), amax = listRect->anchorMax(), pv = listRect->pivot();
        // Mirrors anchors, pivot and offset vertically about the parent. A list hanging from the
        // parent's bottom edge, with anchors at 0, pivot 1 and offset -2, gets anchors at 1, pivot
        // 0 and offset 2, and so stands on the top edge.
        listRect->SetAnchors({amin.x, 1 - amax.y}, {amax.x, 1 - amin.y});
        listRect->SetPivot({pv.x, 1 - pv.y});
        Vector2 ap = listRect->anchoredPosition();
        listRect->SetAnchoredPosition({ap.x, -ap.y});
    }

    Canvas* listCanvas = list->GetComponent<Canvas>();
    blocker_ = Ref<GameObject>(CreateBlocker(root, listCanvas ? listCanvas->sortingOrder() : 30000));
    // Set last, so the dropdown counts as open only once the list and blocker both exist.
    list_ = Ref<GameObject>(list);
}

// Also runs when nothing is open, from OnDisable or a cancel, and then has nothing to destroy.
// Clearing list_ is what allows the next Show.
void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Destroy(l);
    if (GameObject* b = blocker_.get()) Destroy(b);
    bool wasOpen = static_cast<bool>(list_);
    list_.reset();
    blocker_.reset();
    items_.clear();
    // Selection returns to the dropdown only if a list was open and the dropdown is still active.
    if (wasOpen && isActiveAndEnabled()) Select();
}

void Dropdown::OnSelectItem(Toggle* toggle) {
    // Clicking the option already chosen switches its toggle off, which also arrives here. It is
    // switched back on silently and handled as a pick: the value stays the same, so no callback is
    // raised, but the list closes.
    if (!toggle->isOn()) toggle->SetIsOnWithoutNotify(true);
    int index = -1;
    // The option's index is the position of its toggle in items_, which Show filled in option
    // order.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] && items_[i]->toggle.get() == toggle) index = static_cast<int>(i);
    if (index < 0) return;
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

}  // namespace engine::ui
