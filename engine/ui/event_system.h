#pragma once
// Pointer and keyboard events for the UI. The current event system reads
// the mouse (pointer ids -1 left, -2 right, -3 middle) and every touch (its
// finger id) once a frame, finds the top-most graphic under each pointer
// (canvas sorting order, then draw order; canvas groups that do not block
// are passed through) and sends events to the first object up the hierarchy
// that handles them. Components receive events by implementing the handler
// interfaces below. Keyboard: the selected object gets every frame an
// update-selected event (input fields read keys there), Enter a submit,
// Escape a cancel, arrows a move, and Tab moves the selection to the next
// selectable (Shift+Tab: the previous one).

#include <map>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

class EventSystem;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    void Use() { used = true; }
    void Reset() { used = false; }
    GameObject* selectedObject() const;
};

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels, origin lower left
    Vector2 delta;          // movement since the last event
    Vector2 pressPosition;
    Vector2 scrollDelta;    // wheel notches this frame (y: up is positive)
    float clickTime = 0;    // real time of the last press
    int clickCount = 0;     // presses in a row on the same object, each within 0.3 s
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    Ref<GameObject> pointerEnter;     // top-most object the pointer is over
    Ref<GameObject> pointerPress;     // the object that took the press (or will take the click)
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;  // the object under the pointer at the press
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }
    // The camera of the canvas under the pointer (none on screen-space canvases).
    const ICanvasCamera* enterEventCamera() const;
    const ICanvasCamera* pressEventCamera() const;
};

// ---- handler interfaces ----

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
public:
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IMoveHandler : public virtual IEventSystemHandler {
public:
    virtual void OnMove(AxisEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
public:
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

// ---- sending ----

namespace ExecuteEvents {

// Components of target that implement H and are live (enabled behaviours on active objects).
template <class H>
void Handlers(GameObject* target, std::vector<Ref<Component>>& out) {
    out.clear();
    if (!target || !target->IsAlive()) return;
    for (auto& c : target->components()) {
        if (c->IsPendingDestroy() || !dynamic_cast<H*>(c.get())) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        out.emplace_back(c.get());
    }
}

// Sends the event to every handler on target; false when none handles it.
template <class H, class D>
bool Execute(GameObject* target, D& data, void (H::*fn)(D&)) {
    std::vector<Ref<Component>> handlers;
    Handlers<H>(target, handlers);
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c) continue;
        H* h = dynamic_cast<H*>(c);
        World::Get().Guard(c, "UI event", [&] { (h->*fn)(data); });
    }
    return !handlers.empty();
}

template <class H>
bool CanHandleEvent(GameObject* go) {
    std::vector<Ref<Component>> handlers;
    Handlers<H>(go, handlers);
    return !handlers.empty();
}

// The first object from root upwards that handles H.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* g = root; g;) {
        if (CanHandleEvent<H>(g)) return g;
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
    return nullptr;
}

// Sends to the first object from root upwards that handles H; returns it.
template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&)) {
    for (GameObject* g = root; g;) {
        if (Execute<H>(g, data, fn)) return g;
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
    return nullptr;
}

}  // namespace ExecuteEvents

class EventSystem : public Behaviour {
    YUVO_COMPONENT(EventSystem, Behaviour)
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    EventSystem() = default;
    ~EventSystem() override;

    // The enabled event system that routes input (the first one enabled).
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    void SetSelectedGameObject(GameObject* go, BaseEventData& data);
    bool alreadySelecting() const { return selecting_; }
    // Selected on enable when nothing is.
    Ref<GameObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;

    // Whether the pointer (default: the mouse) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = kMouseLeftId) const;
    // The state of a pointer (mouse button or finger); none when it is unknown.
    const PointerEventData* GetPointerEventData(int pointerId) const;
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const;

    // One frame of routing; Update runs it on the current event system.
    void Process();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PointerEventData& Pointer(int id, bool& created);
    void ProcessMouse();
    void ProcessTouches();
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
    bool SendUpdateSelected();
    void ProcessKeys(bool used);
    void MoveSelectionByTab(int step);
    RaycastResult TopMost(Vector2 position);

    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    std::vector<RaycastResult> hits_;
};

}  // namespace engine::ui
