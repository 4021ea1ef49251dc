#pragma once
// Pointer feedback of the editor's interface: a cursor swap over resize
// handles (kept through a drag that leaves the handle, when asked) and a
// highlight image shown while the pointer is over an element.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace Tavrel {

class MouseEnterExitChangeCursor : public engine::Behaviour,
                                   public engine::ui::IPointerEnterHandler,
                                   public engine::ui::IPointerExitHandler,
                                   public engine::ui::IPointerDownHandler,
                                   public engine::ui::IPointerUpHandler {
    YUVO_COMPONENT(MouseEnterExitChangeCursor, engine::Behaviour)
public:
    enum class CursorType : std::int32_t { Default = 0, ChangeSizeVertical = 1, ChangeSizeHorizontal = 2, HandHold = 3 };

    CursorType enterCursor = CursorType::Default;
    CursorType exitCursor = CursorType::Default;
    bool dontChangeOnExitIfHoldClick = false;
    bool _mouseEntered = false;
    bool _clickHold = false;

    // The ident of a type in the cursor table.
    static const char* CursorIdent(CursorType type);
    // The first table entry with the type's ident becomes the system cursor;
    // nothing changes when the table lacks it.
    static void ChangeCursor(CursorType type);

    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
};

class MouseEnterExitHighlight : public engine::Behaviour,
                                public engine::ui::IPointerEnterHandler,
                                public engine::ui::IPointerExitHandler {
    YUVO_COMPONENT(MouseEnterExitHighlight, engine::Behaviour)
public:
    // Fade is left to the image's own animation: the component does nothing then.
    enum class ActivateType : std::int32_t { Instantly = 0, Fade = 1 };

    bool work = true;
    engine::Ref<engine::ui::Image> targetImage;
    ActivateType showType = ActivateType::Instantly;
    ActivateType hideType = ActivateType::Instantly;

    void DisableWork();

    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void ShowTarget(bool on);
};

}  // namespace Tavrel
