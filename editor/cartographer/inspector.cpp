/*
 * Fills the side panel from the selected map element and turns its buttons, text fields and numpad
 * keys into changes of that element. The selection itself lives in the module, and both the panel
 * and its sections read it from there. ShowInspector calls UpdateComponent on the fitting
 * sections, which store in go the object they edit; later handlers write through that reference.
 * The module's selection therefore has to be set before ShowInspector is called, or the sections
 * load the previous element.
 */
#include "editor/cartographer/inspector.h"

#include "editor/cartographer/map_elements.h"
#include "editor/cartographer/module_cartographer.h"
#include "editor/main/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Tavrel::Cartographer {

YUVO_REGISTER(Tavrel::Cartographer::Inspector) {
    type.Field("componentsContent", &Inspector::componentsContent)
        .Field("module", &Inspector::module)
        .Field("contextMenu", &Inspector::contextMenu)
        .Method("HideInspector", &Inspector::HideInspector)
        .Method("ClickRemoveObject", &Inspector::ClickRemoveObject);
}

YUVO_REGISTER(Tavrel::Cartographer::EditorInspectorComponent) {
    type.Field("inspector", &EditorInspectorComponent::inspector)
        .Field("targetComponent", &EditorInspectorComponent::targetComponent)
        .Method("ShowContextMenu", &EditorInspectorComponent::ShowContextMenu);
}

YUVO_REGISTER(Tavrel::Cartographer::InspectorTransform) {
    type.Field("dropdownRoom", &InspectorTransform::dropdownRoom)
        .Method("MoveElement", &InspectorTransform::MoveElement)
        .Method("IncreaseScale", &InspectorTransform::IncreaseScale)
        .Method("DecreaseScale", &InspectorTransform::DecreaseScale)
        .Method("RotateElement", &InspectorTransform::RotateElement)
        .Method("ChangeRoom", &InspectorTransform::ChangeRoom);
}

YUVO_REGISTER(Tavrel::Cartographer::InspectorDoor) {
    type.Field("inputIdent", &InspectorDoor::inputIdent).Method("ChangeText", &InspectorDoor::ChangeText);
}

YUVO_REGISTER(Tavrel::Cartographer::InspectorExtraObject) {
    type.Field("inputIdent", &InspectorExtraObject::inputIdent).Method("ChangeText", &InspectorExtraObject::ChangeText);
}

YUVO_REGISTER(Tavrel::Cartographer::InspectorTextArea) {
    type.Field("inputText", &InspectorTextArea::inputText)
        .Method("ChangeText", &InspectorTextArea::ChangeText)
        .Method("ChangeSizePlus", &InspectorTextArea::ChangeSizePlus)
        .Method("ChangeSizeMinus", &InspectorTextArea::ChangeSizeMinus);
}

namespace {

using engine::Input;
using engine::KeyCode;

// The size of an element is that of its picture, not of its root. Gives null for a null element,
// one without a picture, or a picture whose transform is not a RectTransform, so callers need a
// single check.
engine::ui::RectTransform* PictureRect(MapElement* e) {
    engine::GameObject* p = e ? e->Picture() : nullptr;
    return p ? dynamic_cast<engine::ui::RectTransform*>(p->transform()) : nullptr;
}

}  // namespace

// ---- panel

MapElement* Inspector::Selected() const {
    // Null both when no module is set and when nothing is selected; callers treat the two alike.
    ModuleCartographer* m = module.get();
    return m ? m->_selectedMapElement.get() : nullptr;
}

VRAX::UI::ContextMenu* Inspector::Menu() const {
    // A menu set on the panel wins; the editor-wide one is the fallback. Null when neither exists.
    if (VRAX::UI::ContextMenu* c = contextMenu.get()) return c;
    Engine* e = Engine::Instance();
    return e ? e->contextMenu.get() : nullptr;
}

// Switches the panel between live and dimmed. With raycasts unblocked the dimmed panel also lets
// the pointer through to what lies behind it.
void Inspector::SetUsable(bool on) {
    if (auto* g = gameObject()->GetComponent<engine::ui::CanvasGroup>()) {
        g->SetAlpha(on ? 1.0f : 0.5f);
        g->SetInteractable(on);
        g->SetBlocksRaycasts(on);
    }
    // Set even when the object has no CanvasGroup, because KeysLive reads this flag to decide
    // whether the numpad keys act.
    enabled = on;
}

// Loads the panel for an element; null leaves the panel as it was. The argument supplies the
// header and decides which sections appear, while the sections read their values from the module's
// selection, so both must be the same element.
void Inspector::ShowInspector(MapElement* element) {
    if (!element) return;
    SetChildText(gameObject(), kHeaderPath, element->gameObject()->name());
    engine::GameObject* sections = componentsContent.get();
    if (sections) {
        engine::Transform* t = sections->transform();
        // Starts at 1: child 0 is the transform section, which applies to every element and is not
        // hidden here. The rest are hidden first, so sections of the previous element do not
        // linger.
        for (int i = 1; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
        for (int i = 0; i < t->childCount(); ++i) {
            auto* s = t->GetChild(i)->gameObject()->GetComponent<EditorInspectorComponent>();
            if (!s) continue;
            if (i == 0) {
                s->UpdateComponent();
                continue;
            }
            // An empty targetComponent never matches, so such a section stays hidden. The section
            // is loaded before it is shown, so it does not appear with the values of another
            // element.
            if (!s->targetComponent.empty() && element->gameObject()->GetComponent(s->targetComponent)) {
                s->UpdateComponent();
                s->gameObject()->SetActive(true);
            }
        }
    }
    SetUsable(true);
}

void Inspector::HideInspector() {
    SetChildText(gameObject(), kHeaderPath, kNoElementText);
    SetUsable(false);
}

// Deletes the selected element and returns the panel to its empty state. Does nothing without a
// module or a selection.
void Inspector::ClickRemoveObject() {
    ModuleCartographer* m = module.get();
    MapElement* e = Selected();
    if (!m || !e) return;
    // The selection is dropped before the object goes, so the module does not keep pointing at it.
    // Detaching it takes it out of its room group at once, whenever Destroy does its work.
    m->_selectedMapElement = nullptr;
    e->transform()->SetParent(nullptr, false);
    engine::Destroy(e->gameObject());
    HideInspector();
}

// ---- section base

EditorInspectorComponent::~EditorInspectorComponent() = default;

// The sections hold no module of their own; they reach it through the inspector, so a section with
// no inspector set gets null here and its handlers do nothing.
ModuleCartographer* EditorInspectorComponent::Module() const {
    Inspector* i = inspector.get();
    return i ? i->module.get() : nullptr;
}

MapElement* EditorInspectorComponent::Selected() const {
    Inspector* i = inspector.get();
    return i ? i->Selected() : nullptr;
}

bool EditorInspectorComponent::KeysLive() const {
    Inspector* i = inspector.get();
    ModuleCartographer* m = Module();
    // Both switches must be on: the panel's flag from SetUsable and the module's own hotkey flag.
    // A missing inspector or module counts as off.
    return i && m && i->enabled && m->hotkeysWork;
}

// Opens a menu holding the section's title and one disabled entry. The menu is placed from the
// head panel, so without that child nothing opens, while a missing name only leaves the title
// empty.
void EditorInspectorComponent::ShowContextMenu() {
    Inspector* i = inspector.get();
    VRAX::UI::ContextMenu* menu = i ? i->Menu() : nullptr;
    engine::GameObject* head = ChildAt(gameObject(), "HeadPanel");
    engine::GameObject* title = ChildAt(gameObject(), "HeadPanel/Name");
    if (!menu || !head) return;
    auto content = VRAX::UI::ContextMenuContent::CreateContextMenuContent(200);
    auto* text = title ? title->GetComponent<engine::ui::Text>() : nullptr;
    content->AddMenuItemTitle(text ? text->text() : std::string(), true);
    content->AddMenuItemEvent("No Available Actions", [] {}, false);
    const engine::Vector3 p = head->transform()->position();
    // Offset from the head panel's position: a head at (800, 600) opens the menu at (470, 570).
    menu->ShowContextMenu({p.x - 330, p.y - 30}, content);
}

void EditorInspectorComponent::OnPointerEnter(engine::ui::PointerEventData&) {
    // Paired with OnPointerExit, which turns the hotkeys back on; a change to one needs the same
    // in the other.
    if (ModuleCartographer* m = Module()) m->SetActiveHotkeys(false);
}

void EditorInspectorComponent::OnPointerExit(engine::ui::PointerEventData&) {
    if (ModuleCartographer* m = Module()) m->SetActiveHotkeys(true);
}

// ---- transform

void InspectorTransform::UpdateComponent() {
    MapElement* e = Selected();
    ModuleCartographer* m = Module();
    if (!e || !m) return;
    // Stored before the dropdown is looked at, so moving and rotating work even when the room list
    // or the map is not set.
    go = e->transform();
    SetChildActive(gameObject(), "Scale/STOP", !e->canScale);
    auto* d = dropdownRoom.get();
    engine::GameObject* map = m->roomsMapContent.get();
    if (!d || !map) return;
    std::vector<std::string> names;
    // Stays 0 when the element's room is not among the map's children, so the first room is then
    // shown as chosen.
    int current = 0;
    // An element hangs two levels below its room, as room, category group, element, so the room is
    // the parent's parent.
    engine::Transform* group = e->transform()->parent();
    engine::Transform* room = group ? group->parent() : nullptr;
    for (int i = 0; i < map->transform()->childCount(); ++i) {
        engine::Transform* r = map->transform()->GetChild(i);
        if (r == room) current = i;
        names.push_back(r->gameObject()->name());
    }
    d->ClearOptions();
    d->AddOptions(names);
    // Set without notifying, so that filling the list does not count as the user picking a room.
    // The index matches because names were collected in child order.
    d->SetValueWithoutNotify(current);
}

// Shifts the element by one grid step, or half a step with left Control held. An unknown direction
// changes nothing.
void InspectorTransform::MoveElement(const std::string& direction) {
    engine::Transform* t = go.get();
    ModuleCartographer* m = Module();
    if (!t || !m || !Selected()) return;
    int step = m->gridScale;
    // Integer division: a grid of 25 gives a half step of 12, so two half steps then fall one
    // short of a full one.
    if (Input::GetKey(KeyCode::LeftControl)) step /= 2;
    const float s = static_cast<float>(step);
    engine::Vector3 d;
    if (direction == "up") d = {0, s, 0};
    else if (direction == "down") d = {0, -s, 0};
    else if (direction == "left") d = {-s, 0, 0};
    else if (direction == "right") d = {s, 0, 0};
    else return;
    // Local position is measured along the parent's axes, so "up" stays the same direction after
    // the element itself has been rotated.
    t->SetLocalPosition(t->localPosition() + d);
}

// Widens the picture by one grid step and leaves its height alone: with a grid of 20, a width of
// 40 becomes 60. There is no upper limit. Elements with canScale off are refused here too, as the
// numpad key calls this directly.
void InspectorTransform::IncreaseScale() {
    MapElement* e = Selected();
    ModuleCartographer* m = Module();
    engine::ui::RectTransform* p = PictureRect(e);
    if (!e || !m || !p || !e->canScale) return;
    engine::Vector2 size = p->sizeDelta();
    p->SetSizeDelta({size.x + static_cast<float>(m->gridScale), size.y});
}

void InspectorTransform::DecreaseScale() {
    MapElement* e = Selected();
    ModuleCartographer* m = Module();
    engine::ui::RectTransform* p = PictureRect(e);
    if (!e || !m || !p || !e->canScale) return;
    engine::Vector2 size = p->sizeDelta();
    // The comparison is strict, so the width cannot reach zero: with a grid of 20, 40 shrinks to
    // 20 and then stays there.
    if (size.x > static_cast<float>(m->gridScale)) p->SetSizeDelta({size.x - static_cast<float>(m->gridScale), size.y});
}

// Turns by a quarter about the z axis, added to the present rotation. Directions other than "left"
// and "right" are ignored.
void InspectorTransform::RotateElement(const std::string& direction) {
    engine::Transform* t = go.get();
    if (!t || !Selected()) return;
    if (direction == "left") t->Rotate({0, 0, 1}, -90);
    else if (direction == "right") t->Rotate({0, 0, 1}, 90);
}

// Moves the element into the room chosen in the dropdown, under the group with the same name as
// its present one, so its category is kept.
void InspectorTransform::ChangeRoom() {
    MapElement* e = Selected();
    ModuleCartographer* m = Module();
    auto* d = dropdownRoom.get();
    if (!e || !m || !d) return;
    const auto& options = d->options();
    // Guards the index below, for instance when the list is empty.
    if (d->value() < 0 || d->value() >= static_cast<int>(options.size())) return;
    engine::Transform* group = e->transform()->parent();
    engine::GameObject* target =
        ModuleCartographer::RoomGroup(m->RoomNode(options[d->value()].text), group ? group->gameObject()->name() : "");
    // Keeps the world position, so the element changes its owner without jumping on the map. If
    // the room has no such group, the element stays where it is.
    if (target) e->transform()->SetParent(target->transform(), true);
}

// GetKeyDown reports a press once, so holding a key does not repeat the step. Left Control is read
// inside MoveElement and halves these steps as well.
void InspectorTransform::Update() {
    if (!KeysLive()) return;
    if (Input::GetKeyDown(KeyCode::Keypad8)) MoveElement("up");
    if (Input::GetKeyDown(KeyCode::Keypad2)) MoveElement("down");
    if (Input::GetKeyDown(KeyCode::Keypad4)) MoveElement("left");
    if (Input::GetKeyDown(KeyCode::Keypad6)) MoveElement("right");
    if (Input::GetKeyDown(KeyCode::KeypadPlus)) IncreaseScale();
    if (Input::GetKeyDown(KeyCode::KeypadMinus)) DecreaseScale();
    if (Input::GetKeyDown(KeyCode::Keypad5)) RotateElement("right");
}

// ---- door and extra marker

void InspectorDoor::UpdateComponent() {
    MapElement* e = Selected();
    // Null when the element is no door; the field is then emptied and ChangeText has nothing to
    // write to.
    go = e ? e->gameObject()->GetComponent<ProjectHalcyra::GameMapElementDoor>() : nullptr;
    // Loading the field without notifying keeps it from being written straight back through
    // ChangeText.
    if (auto* f = inputIdent.get()) f->SetTextWithoutNotify(go.get() ? go->doorIdent : std::string());
}

void InspectorDoor::ChangeText(const std::string& text) {
    if (auto* d = go.get()) d->doorIdent = text;
}

// Works as the door section does, but on the marker's ident: go follows the selection and turns
// null for other elements.
void InspectorExtraObject::UpdateComponent() {
    MapElement* e = Selected();
    go = e ? e->gameObject()->GetComponent<ProjectHalcyra::GameMapElementExtraObject>() : nullptr;
    if (auto* f = inputIdent.get()) f->SetTextWithoutNotify(go.get() ? go->ident : std::string());
}

void InspectorExtraObject::ChangeText(const std::string& text) {
    if (auto* x = go.get()) x->ident = text;
}

// ---- text label

void InspectorTextArea::UpdateComponent() {
    // Loads text and size together; for an element without a label the field is empty and the size
    // reads 0.
    MapElement* e = Selected();
    go = e ? e->gameObject()->GetComponent<ProjectHalcyra::GameMapElementTextArea>() : nullptr;
    if (auto* f = inputText.get()) f->SetTextWithoutNotify(go.get() ? go->text : std::string());
    ShowSize();
}

void InspectorTextArea::ShowSize() {
    ProjectHalcyra::GameMapElementTextArea* a = go.get();
    engine::ui::Text* t = a ? a->textComponent.get() : nullptr;
    // Reads the size from the visible Text rather than a stored number, so the display follows
    // what is really drawn.
    SetChildText(gameObject(), "Size/_value", std::to_string(t ? t->fontSize() : 0));
}

void InspectorTextArea::ChangeText(const std::string& text) {
    ProjectHalcyra::GameMapElementTextArea* a = go.get();
    if (!a) return;
    // The label's own text is set first and does not depend on a visible Text; where there is one,
    // it is brought in line.
    a->text = text;
    if (engine::ui::Text* t = a->textComponent.get()) t->SetText(text);
}

void InspectorTextArea::ChangeSizePlus() {
    ProjectHalcyra::GameMapElementTextArea* a = go.get();
    engine::ui::Text* t = a ? a->textComponent.get() : nullptr;
    if (!t) return;
    // Steps by one up to kMaxSize: 17 becomes 18, and 18 stays. A label already above the limit is
    // left as it is, not pulled down.
    if (t->fontSize() < kMaxSize) t->SetFontSize(t->fontSize() + 1);
    ShowSize();
}

void InspectorTextArea::ChangeSizeMinus() {
    ProjectHalcyra::GameMapElementTextArea* a = go.get();
    engine::ui::Text* t = a ? a->textComponent.get() : nullptr;
    if (!t) return;
    // Stops at kMinSize: 11 becomes 10, and 10 stays.
    if (t->fontSize() > kMinSize) t->SetFontSize(t->fontSize() - 1);
    ShowSize();
}

void InspectorTextArea::Update() {
    // Tests the panel and hotkeys but not the label; the two size methods return by themselves
    // when go is null or has no Text.
    if (!KeysLive()) return;
    if (Input::GetKeyDown(KeyCode::KeypadPlus)) ChangeSizePlus();
    if (Input::GetKeyDown(KeyCode::KeypadMinus)) ChangeSizeMinus();
}

}  // namespace Tavrel::Cartographer
