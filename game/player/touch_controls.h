#pragma once
// The HUD's two touch controls. `JoystickArea` turns a finger's offset from
// the joystick centre into a movement value (fixed at a home position or
// floating where the finger lands); `SlidingArea` passes every drag of a
// finger on it to its subscribers as a pixel delta. A finger on either one
// makes the touch controls the player's controller.

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace ProjectHalcyra::YuvoPlayer {

class JoystickArea : public engine::Behaviour,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IPointerUpHandler {
    YUVO_COMPONENT(JoystickArea, engine::Behaviour)
public:
    enum class Type { Dynamic = 0, Fixed = 1 };
    enum class Direction { Horizontal_Vertical = 0, Horizontal = 1, Vertical = 2 };

    Type type = Type::Dynamic;
    Direction direction = Direction::Horizontal_Vertical;
    float deadZone = 0.2f;
    engine::Vector2 fixedTypePos{150, 150};
    engine::Ref<engine::ui::RectTransform> area;
    engine::Ref<engine::ui::RectTransform> joystick;
    engine::Ref<engine::ui::RectTransform> handle;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::ActionList clickEvent;

    bool _work = false;
    engine::Vector3 value;
    float horizontalHandleLimit = 0;
    float verticalHandleLimit = 0;
    engine::Vector2 _startingAreaSize;
    engine::Vector2 _startingAreaPos;

    void SwitchType(Type t);
    void SwitchTypeNamed(int t) { SwitchType(static_cast<Type>(t)); }
    void ClampHandlePosition();
    void ClearInput();
    // Each axis in -1..1; zero without a finger or inside the dead zone.
    engine::Vector2 GetValue();
    void EnableJoysticArea();
    void DisableJoysticArea();

    void Awake() override;
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
};

class SlidingArea : public engine::Behaviour,
                    public engine::ui::IPointerDownHandler,
                    public engine::ui::IDragHandler,
                    public engine::ui::IPointerUpHandler {
    YUVO_COMPONENT(SlidingArea, engine::Behaviour)
public:
    engine::ActionList clickEvent;
    bool _work = false;
    // The pointer's movement since its previous event, in screen pixels.
    engine::Event<engine::Vector2> onAreaDrag;

    void ClearInput() { _work = false; }

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
};

}  // namespace ProjectHalcyra::YuvoPlayer
