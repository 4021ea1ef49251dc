/*
 * Turns pointer events into a cursor change or a highlight. The cursor component tracks hover and
 * press in two flags, so that a drag can put off the return to the exit cursor until release. The
 * highlight component switches its image on and off, subject to its work switch and its show and
 * hide types.
 */
#include "editor/misc/mouse_enter_exit.h"

#include "editor/main/bd.h"
#include "engine/render/render_settings.h"

namespace Tavrel {

YUVO_REGISTER(Tavrel::MouseEnterExitChangeCursor) {
    type.Field("enterCursor", &MouseEnterExitChangeCursor::enterCursor)
        .Field("exitCursor", &MouseEnterExitChangeCursor::exitCursor)
        .Field("dontChangeOnExitIfHoldClick", &MouseEnterExitChangeCursor::dontChangeOnExitIfHoldClick)
        .Field("_mouseEntered", &MouseEnterExitChangeCursor::_mouseEntered)
        .Field("_clickHold", &MouseEnterExitChangeCursor::_clickHold);
}

YUVO_REGISTER(Tavrel::MouseEnterExitHighlight) {
    type.Field("work", &MouseEnterExitHighlight::work)
        .Field("targetImage", &MouseEnterExitHighlight::targetImage)
        .Field("showType", &MouseEnterExitHighlight::showType)
        .Field("hideType", &MouseEnterExitHighlight::hideType)
        .Method("DisableWork", &MouseEnterExitHighlight::DisableWork);
}

// HandHold has no case of its own and gets the "default" ident.
const char* MouseEnterExitChangeCursor::CursorIdent(CursorType type) {
    switch (type) {
        case CursorType::ChangeSizeHorizontal: return "change_size_horizontal";
        case CursorType::ChangeSizeVertical: return "change_size_vertical";
        default: return "default";
    }
}

// A missing BD instance is treated like a missing entry: the current cursor stays.
void MouseEnterExitChangeCursor::ChangeCursor(CursorType type) {
    BD* bd = BD::Instance();
    const CursorTexture* entry = bd ? bd->FindCursor(CursorIdent(type)) : nullptr;
    if (!entry) return;
    engine::Cursor::SetCursor(entry->cursorTexture.get(), entry->hotSpot, engine::CursorMode::Auto);
}

void MouseEnterExitChangeCursor::OnPointerEnter(engine::ui::PointerEventData&) {
    _mouseEntered = true;
    ChangeCursor(enterCursor);
}

// A drag that leaves a resize handle keeps the resize cursor until release.
void MouseEnterExitChangeCursor::OnPointerExit(engine::ui::PointerEventData&) {
    _mouseEntered = false;
    if (dontChangeOnExitIfHoldClick && _clickHold) return;
    ChangeCursor(exitCursor);
}

void MouseEnterExitChangeCursor::OnPointerDown(engine::ui::PointerEventData&) { _clickHold = true; }

// Makes up for the change that OnPointerExit skipped during a hold. With the pointer still inside,
// the enter cursor stays.
void MouseEnterExitChangeCursor::OnPointerUp(engine::ui::PointerEventData&) {
    _clickHold = false;
    if (!_mouseEntered) ChangeCursor(exitCursor);
}

void MouseEnterExitHighlight::ShowTarget(bool on) {
    if (engine::ui::Image* image = targetImage.get()) image->gameObject()->SetActive(on);
}

// Hides the image directly, whatever hideType says, because the exit handler does nothing once
// work is off.
void MouseEnterExitHighlight::DisableWork() {
    work = false;
    ShowTarget(false);
}

void MouseEnterExitHighlight::OnPointerEnter(engine::ui::PointerEventData&) {
    if (work && showType == ActivateType::Instantly) ShowTarget(true);
}

void MouseEnterExitHighlight::OnPointerExit(engine::ui::PointerEventData&) {
    if (work && hideType == ActivateType::Instantly) ShowTarget(false);
}

// Disabling the component under the pointer would otherwise leave the highlight showing.
void MouseEnterExitHighlight::OnDisable() { ShowTarget(false); }

}  // namespace Tavrel
