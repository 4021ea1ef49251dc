/*
 * Turns pointer events on the map, the palette and the grid into placing, selecting and erasing
 * elements. The module holds the shared state: the current tool, the selected element, the active
 * room and the brush. A palette button hands its template to the brush and switches the tool; grid
 * tiles then pull the brush along and, on a click, have it put a copy into the active room. Placed
 * elements react to the eraser and selector tools instead.
 */
#include "editor/cartographer/map_elements.h"

#include "editor/cartographer/inspector.h"
#include "editor/cartographer/module_cartographer.h"
#include "editor/main/engine.h"
#include "editor/misc/notifications.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"

namespace Tavrel::Cartographer {

YUVO_REGISTER(Tavrel::Cartographer::MapElement) {
    type.Field("categoryInMap", &MapElement::categoryInMap)
        .Field("canScale", &MapElement::canScale)
        .Field("module", &MapElement::module)
        .Field("outlineComponent", &MapElement::outlineComponent)
        .Field("selectedColor", &MapElement::selectedColor)
        .Field("highlightedForSelectColor", &MapElement::highlightedForSelectColor)
        .Field("highlightedForEraseColor", &MapElement::highlightedForEraseColor);
}

YUVO_REGISTER(Tavrel::Cartographer::ObjectForBrush) {
    type.Field("targetObject", &ObjectForBrush::targetObject)
        .Field("module", &ObjectForBrush::module)
        .Method("Click", &ObjectForBrush::Click);
}

YUVO_REGISTER(Tavrel::Cartographer::Brush) {
    type.Field("module", &Brush::module).Method("ClearBrush", &Brush::ClearBrush);
}

YUVO_REGISTER(Tavrel::Cartographer::GridTile) { type.Field("module", &GridTile::module); }

namespace {

using Tool = ModuleCartographer::ToolType;

// The module above an object, for copies whose field was not set.
ModuleCartographer* ModuleAbove(const engine::GameObject* g, const engine::Ref<ModuleCartographer>& field) {
    // A set field wins. Otherwise the search starts at the object itself and climbs to the root,
    // giving null when no module is found.
    if (ModuleCartographer* m = field.get()) return m;
    for (engine::Transform* t = g->transform(); t; t = t->parent())
        if (auto* m = t->gameObject()->GetComponent<ModuleCartographer>()) return m;
    return nullptr;
}

}  // namespace

// ---- element

engine::GameObject* MapElement::Picture() const {
    // By convention the first child is the picture; it carries the outline and the size that the
    // inspector changes.
    return transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
}

ModuleCartographer* MapElement::Module() const { return ModuleAbove(gameObject(), module); }

void MapElement::Outline(engine::Color c, bool on) {
    engine::ui::Outline* o = outlineComponent.get();
    // An outline set on the element is preferred, with the one on the picture as fallback.
    // RemoveHighlight looks it up in the same way, so both act on the same outline.
    if (!o)
        if (engine::GameObject* p = Picture()) o = p->GetComponent<engine::ui::Outline>();
    if (!o) return;
    o->SetEffectColor(c);
    o->SetEnabled(on);
}

void MapElement::HighlightIsSelected() { Outline(selectedColor, true); }

void MapElement::RemoveHighlight() {
    engine::ui::Outline* o = outlineComponent.get();
    if (!o)
        if (engine::GameObject* p = Picture()) o = p->GetComponent<engine::ui::Outline>();
    if (o) o->SetEnabled(false);
}

void MapElement::OnPointerClick(engine::ui::PointerEventData&) {
    ModuleCartographer* m = Module();
    // A disabled element ignores the pointer; the brush relies on this for its preview, which is a
    // full copy of an element.
    if (!m || !enabled()) return;
    if (m->currTool == Tool::Eraser) {
        // Clears the selection while this object still exists, so the module is not left with an
        // erased element. Erasing another element leaves the selection alone.
        if (m->_selectedMapElement.get() == this) m->ClearSelectionElement();
        transform()->SetParent(nullptr, false);
        engine::Destroy(gameObject());
    } else if (m->currTool == Tool::Selector) {
        m->SelectElement(this);
    }
}

void MapElement::OnPointerEnter(engine::ui::PointerEventData&) {
    ModuleCartographer* m = Module();
    // The selected element keeps its selection colour: hovering does not repaint it, and the same
    // test in OnPointerExit keeps its outline from being switched off.
    if (!m || !enabled() || m->_selectedMapElement.get() == this) return;
    if (m->currTool == Tool::Eraser) Outline(highlightedForEraseColor, true);
    else if (m->currTool == Tool::Selector) Outline(highlightedForSelectColor, true);
}

void MapElement::OnPointerExit(engine::ui::PointerEventData&) {
    ModuleCartographer* m = Module();
    if (!m || !enabled() || m->_selectedMapElement.get() == this) return;
    if (m->currTool == Tool::Eraser || m->currTool == Tool::Selector) RemoveHighlight();
}

// ---- brush button

void ObjectForBrush::OnPointerClick(engine::ui::PointerEventData&) { Click(); }

// Picks this button's object for the brush. The brush is loaded before the tool is switched, so it
// already has its template when the Brush tool starts.
void ObjectForBrush::Click() {
    ModuleCartographer* m = ModuleAbove(gameObject(), module);
    if (!m) return;
    // A placed copy goes into a group of the active room, so without one the choice is refused
    // with a notice and the tool stays as it was.
    if (!m->_activeRoomOnMap.get()) {
        Notifications::Show(ModuleCartographer::kChooseRoomToast, Notifications::redColor);
        return;
    }
    if (Brush* b = m->brush.get()) b->SetObjectForBrush(this);
    m->SwitchActiveTool("Brush");
}

// ---- brush

engine::GameObject* Brush::Preview() const {
    // The preview is found purely as the brush's first child, so nothing else may be placed before
    // it.
    return transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
}

void Brush::DropPreview() {
    if (engine::GameObject* p = Preview()) {
        // Detached before it is destroyed: if it remained a child, a new preview would come second
        // and Preview() would still return the old one.
        p->transform()->SetParent(nullptr, false);
        engine::Destroy(p);
    }
}

// Makes a palette button the active one and builds its preview under the brush. Choosing the same
// button again also works: its marker goes off and on, and a fresh preview drops the turns made
// with Space.
void Brush::SetObjectForBrush(ObjectForBrush* target) {
    if (!target) return;
    if (ObjectForBrush* before = activeObjectForBrush.get()) {
        SetChildActive(before->gameObject(), "active", false);
        DropPreview();
    }
    activeObjectForBrush = target;
    SetChildActive(target->gameObject(), "active", true);
    if (engine::GameObject* templ = target->targetObject.get()) {
        engine::GameObject* preview = engine::Instantiate(templ, transform());
        // Gives the preview the template's name in place of whatever name the copy received.
        preview->SetName(templ->name());
        preview->transform()->SetLocalPosition({0, 0, 0});
        preview->SetActive(true);
        // The preview shows where a click lands; the tiles below it take the click.
        for (auto* g : preview->GetComponentsInChildren<engine::ui::Graphic>(true)) g->SetRaycastTarget(false);
        if (auto* e = preview->GetComponent<MapElement>()) {
            // Disabled so that the preview does not answer clicks or hovering as a placed element
            // would.
            e->SetEnabled(false);
            if (engine::GameObject* pic = e->Picture())
                if (auto* o = pic->GetComponent<engine::ui::Outline>()) {
                    o->SetEffectColor(kPreviewOutline);
                    o->SetEnabled(true);
                }
        }
    }
    gameObject()->SetActive(true);
    // Lets Update react to the rotation key; ClearBrush turns it off again.
    work = true;
}

// Takes the brush out of use: the button's marker and the preview go, and the brush is hidden. It
// may be called with nothing chosen.
void Brush::ClearBrush() {
    if (ObjectForBrush* before = activeObjectForBrush.get()) {
        SetChildActive(before->gameObject(), "active", false);
        activeObjectForBrush = nullptr;
        DropPreview();
    }
    gameObject()->SetActive(false);
    work = false;
}

// Places a copy of the chosen template at the brush and returns it. Returns null when no template,
// module, MapElement on the template or matching group in the active room is found, and then
// nothing is created.
engine::GameObject* Brush::CreateObjectOnWorkspace() {
    ObjectForBrush* chosen = activeObjectForBrush.get();
    ModuleCartographer* m = ModuleAbove(gameObject(), module);
    engine::GameObject* templ = chosen ? chosen->targetObject.get() : nullptr;
    if (!templ || !m) return nullptr;
    auto* kind = templ->GetComponent<MapElement>();
    engine::GameObject* group = kind ? ModuleCartographer::RoomGroup(m->_activeRoomOnMap.get(), kind->categoryInMap) : nullptr;
    if (!group) return nullptr;
    engine::GameObject* copy = engine::Instantiate(templ, group->transform());
    copy->SetName(templ->name());
    // The position comes from the brush, so callers must move it first, while the rotation comes
    // from the preview, so the copy lands turned as it was shown.
    copy->transform()->SetPosition(transform()->position());
    if (engine::GameObject* p = Preview()) copy->transform()->SetRotation(p->transform()->rotation());
    copy->SetActive(true);
    // Set directly, so the copy need not search its parents for the module.
    if (auto* e = copy->GetComponent<MapElement>()) e->module = m;
    return copy;
}

void Brush::Update() {
    if (!work || !engine::Input::GetKeyDown(engine::KeyCode::Space)) return;
    // A quarter turn per press; the turn stays on the preview and so applies to further copies
    // too. Four presses bring it back to the start.
    if (engine::GameObject* p = Preview()) p->transform()->Rotate({0, 0, 1}, 90);
}

// ---- tile

void GridTile::OnPointerClick(engine::ui::PointerEventData&) { Click(); }
void GridTile::OnPointerEnter(engine::ui::PointerEventData&) { Enter(); }

void GridTile::Click() {
    ModuleCartographer* m = ModuleAbove(gameObject(), module);
    if (!m) return;
    if (m->currTool == Tool::Brush) {
        if (Brush* b = m->brush.get()) {
            // Moved here as well as in Enter, so the copy lands on the clicked tile even if no
            // hover event came while the Brush tool was on.
            b->transform()->SetPosition(transform()->position());
            b->CreateObjectOnWorkspace();
        }
    } else if (m->currTool == Tool::Anchor) {
        m->SetNewAnchorPointForScene(transform()->position());
    }
}

void GridTile::Enter() {
    ModuleCartographer* m = ModuleAbove(gameObject(), module);
    // With other tools the brush is left where it is. With the Brush tool it jumps from tile to
    // tile, which keeps the preview on the grid.
    if (!m || m->currTool != Tool::Brush) return;
    if (Brush* b = m->brush.get()) b->transform()->SetPosition(transform()->position());
}

}  // namespace Tavrel::Cartographer
