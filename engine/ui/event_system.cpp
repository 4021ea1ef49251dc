/*
 * Routes mouse, touch and keyboard input to UI objects, one frame at a time, from the first
 * enabled system in a shared list. A frame brings the canvas tree up to date, sends the selected
 * object its update, handles the pointers and then the keys. Each pointer keeps its state between
 * frames in a map keyed by id, which is how a release finds the press it belongs to and a move
 * finds the objects it must leave. Selection is a single object shared by the pointer and key
 * paths, and changes to it go through SetSelectedGameObject.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

YUVO_REGISTER(engine::ui::EventSystem) {
    type.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

namespace engine::ui {

namespace {
// Enabled systems in the order they were enabled. The front one is current; when it is disabled,
// the next takes over.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}
constexpr float kMultiClickTime = 0.3f;

const ICanvasCamera* CameraOf(const RaycastResult& r) { return r.canvas ? r.eventCamera : nullptr; }
}  // namespace

GameObject* BaseEventData::selectedObject() const {
    return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

const ICanvasCamera* PointerEventData::enterEventCamera() const { return CameraOf(pointerCurrentRaycast); }
const ICanvasCamera* PointerEventData::pressEventCamera() const { return CameraOf(pointerPressRaycast); }

// OnDisable also takes the system off the list; erasing here as well means no dangling pointer is
// left if the object dies while still listed. Erasing an absent entry does nothing.
EventSystem::~EventSystem() { std::erase(Systems(), this); }

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().front(); }

void EventSystem::OnEnable() {
    if (std::find(Systems().begin(), Systems().end(), this) == Systems().end()) Systems().push_back(this);
    if (!selected_ && firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.get());
}

// The handlers run while this system is still on the list and its pointers still exist. The
// selection is not cleared, so enabling again keeps it and firstSelectedGameObject is not applied
// over it.
void EventSystem::OnDisable() {
    // Pointers leave what they were over; nothing stays pressed or dragged.
    for (auto& [id, data] : pointers_) {
        // The press ends with an up event but no click, and a drag ends without a drop.
        if (data->pointerPress) ExecuteEvents::Execute(data->pointerPress.get(), *data, &IPointerUpHandler::OnPointerUp);
        if (data->pointerDrag && data->dragging)
            ExecuteEvents::Execute(data->pointerDrag.get(), *data, &IEndDragHandler::OnEndDrag);
        HandlePointerExitAndEnter(*data, nullptr);
    }
    pointers_.clear();
    std::erase(Systems(), this);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    BaseEventData data(this);
    SetSelectedGameObject(go, data);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
    // Set while OnDeselect and OnSelect run. A handler that tries to change the selection from
    // inside them is logged and ignored, which prevents recursion and a half-made change.
    if (selecting_) {
        Log::Error("[EventSystem] attempting to select " + (go ? go->Path() : std::string("nothing")) +
                   " while already selecting an object");
        return;
    }
    selecting_ = true;
    GameObject* old = selected_.get();
    if (go == old) {
        selecting_ = false;
        return;
    }
    // OnDeselect runs while selected_ still holds the old object, OnSelect once it holds the new
    // one. Both receive the same event data.
    if (old) ExecuteEvents::Execute(old, data, &IDeselectHandler::OnDeselect);
    selected_ = Ref<GameObject>(go);
    if (go) ExecuteEvents::Execute(go, data, &ISelectHandler::OnSelect);
    selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second->pointerEnter;
}

// The result points into the pointer map: it is gone once the finger lifts or the system is
// disabled, so do not keep it across frames.
const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const {
    UISystem::Get().RaycastAll(data.position, out);
}

RaycastResult EventSystem::TopMost(Vector2 position) {
    UISystem::Get().RaycastAll(position, hits_);
    return hits_.empty() ? RaycastResult{} : hits_.front();
}

// Finds or makes the state for a pointer id. The created flag tells the caller that there is no
// earlier position to measure movement from. The reference stays valid while other pointers come
// and go.
PointerEventData& EventSystem::Pointer(int id, bool& created) {
    auto& slot = pointers_[id];
    created = !slot;
    if (!slot) {
        slot = std::make_unique<PointerEventData>(this);
        slot->pointerId = id;
    }
    return *slot;
}

void EventSystem::Update() {
    if (current() != this) return;
    Process();
}

void EventSystem::Process() {
    // Presses need the tree as it is now: a frame with a press, a release, a
    // wheel turn or a finger landing or lifting runs the canvas pass first (it
    // catches changes the UI is not told of, such as a new sibling order).
    // Other frames hit the tree as the last pass left it, unless something was marked.
    bool edge = Input::mouseScrollDelta().sqrMagnitude() > 0;
    for (int b = 0; b < 3; ++b) edge = edge || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b);
    for (const Touch& t : Input::touches())
        edge = edge || t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (edge)
        UISystem::Get().Update();
    else
        UISystem::Get().UpdateIfDirty();
    // Sent before the pointers, so a press in this frame cannot take the selection away first. The
    // result makes ProcessKeys leave out submit, cancel and move when the selected object has used
    // the event.
    bool used = SendUpdateSelected();
    if (Input::touchCount() > 0)
        ProcessTouches();
    else
        ProcessMouse();
    if (sendNavigationEvents) ProcessKeys(used);
}

bool EventSystem::SendUpdateSelected() {
    GameObject* go = selected_.get();
    if (!go) return false;
    BaseEventData data(this);
    ExecuteEvents::Execute(go, data, &IUpdateSelectedHandler::OnUpdateSelected);
    return data.used;
}

// ---- pointers ----

void EventSystem::ProcessMouse() {
    Vector3 mp = Input::mousePosition();
    Vector2 pos{mp.x, mp.y};
    RaycastResult hit = TopMost(pos);
    static constexpr int kIds[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
    // All three button pointers are brought up to this frame before any event goes out. They share
    // one raycast, since they share one position.
    for (int b = 0; b < 3; ++b) {
        bool created;
        PointerEventData& d = Pointer(kIds[b], created);
        d.Reset();
        d.button = static_cast<InputButton>(b);
        // A new pointer has no previous position; without this its first delta would be the whole
        // distance from the origin.
        d.delta = created ? Vector2{} : pos - d.position;
        d.position = pos;
        // The wheel is reported on the left pointer only, so one notch is not seen three times.
        d.scrollDelta = b == 0 ? Input::mouseScrollDelta() : Vector2{};
        d.pointerCurrentRaycast = hit;
    }
    for (int b = 0; b < 3; ++b) {
        PointerEventData& d = *pointers_[kIds[b]];
        ProcessPress(d, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), false);
        // Movement is followed with the left pointer alone; otherwise crossing an object would
        // send enter and exit once per button.
        if (b == 0) ProcessMove(d);
        ProcessDrag(d);
    }
    PointerEventData& left = *pointers_[kMouseLeftId];
    if (left.scrollDelta.sqrMagnitude() > 0) {
        GameObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(left.pointerCurrentRaycast.gameObject.get());
        ExecuteEvents::ExecuteHierarchy(handler, left, &IScrollHandler::OnScroll);
    }
}

void EventSystem::ProcessTouches() {
    // Fingers leave in the frame they lift; the mouse pointers are left alone meanwhile.
    std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        bool created;
        PointerEventData& d = Pointer(t.fingerId, created);
        d.Reset();
        d.button = InputButton::Left;
        // A finger first seen in mid-touch, for example because the system was enabled while it
        // was down, counts as pressed now. If it also ends in this frame, ProcessPress handles the
        // press and then the release.
        bool pressed = t.phase == TouchPhase::Began || created;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        d.delta = pressed ? Vector2{} : t.position - d.position;
        d.position = t.position;
        d.scrollDelta = {};
        d.pointerCurrentRaycast = TopMost(t.position);
        ProcessPress(d, pressed, released, true);
        if (!released) {
            ProcessMove(d);
            ProcessDrag(d);
        } else {
            // This destroys the state d refers to, so nothing may use d afterwards. A later touch
            // with the same id starts afresh.
            pointers_.erase(t.fingerId);
        }
    }
}

// Handles the press before the release, so both can happen in one call.
void EventSystem::ProcessPress(PointerEventData& d, bool pressed, bool released, bool touch) {
    GameObject* over = d.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        // Must come before the down event: a handler that selects itself there would otherwise
        // lose the selection again at once.
        DeselectIfSelectionChanged(over, d);
        // A finger does not hover before it lands, so the enter is sent here to precede the down
        // event. The mouse has had its enter from earlier moves.
        if (touch && d.pointerEnter.get() != over) HandlePointerExitAndEnter(d, over);
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy(over, d, &IPointerDownHandler::OnPointerDown);
        // An object that handles clicks but not presses still has to be remembered, or the release
        // would have nothing to click.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        float time = Time::unscaledTime();
        // clickTime still holds the previous press here. Presses on one object at 10.0, 10.2 and
        // 10.6 s count 1, 2 and 1, because the last gap of 0.4 s is over the limit. The clock is
        // unscaled, so game speed does not matter.
        if (newPressed && newPressed == d.lastPress.get()) {
            d.clickCount = time - d.clickTime < kMultiClickTime ? d.clickCount + 1 : 1;
        } else {
            d.clickCount = 1;
        }
        d.pointerPress = Ref<GameObject>(newPressed);
        d.rawPointerPress = Ref<GameObject>(over);
        d.clickTime = time;
        // The drag target is looked up separately from the press target, so a press on a child can
        // still drag a parent. Its initialize event comes after useDragThreshold was set to true,
        // which lets the handler turn the threshold off.
        d.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
        if (GameObject* drag = d.pointerDrag.get())
            ExecuteEvents::Execute(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        GameObject* press = d.pointerPress.get();
        if (press) ExecuteEvents::Execute(press, d, &IPointerUpHandler::OnPointerUp);
        GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // A click needs the object that took the press to be the nearest click handler under the
        // release too. Sliding off before letting go gives no click. Drop is tried only when no
        // click was sent, and it precedes the end of the drag, so its handler still sees dragging
        // and pointerDrag set.
        if (press && press == upHandler && d.eligibleForClick)
            ExecuteEvents::Execute(press, d, &IPointerClickHandler::OnPointerClick);
        else if (d.pointerDrag && d.dragging)
            ExecuteEvents::ExecuteHierarchy(over, d, &IDropHandler::OnDrop);
        d.eligibleForClick = false;
        if (press) d.lastPress = d.pointerPress;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
        if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
            ExecuteEvents::Execute(drag, d, &IEndDragHandler::OnEndDrag);
        d.dragging = false;
        d.pointerDrag.reset();
        if (touch) {
            // A lifted finger leaves what it was over.
            HandlePointerExitAndEnter(d, nullptr);
        } else if (over != d.pointerEnter.get()) {
            // Refresh hover: something passed over while another object held the press.
            HandlePointerExitAndEnter(d, nullptr);
            // The pointer is over nothing at this point, so the whole chain up from the object
            // gets an enter, including parents that have just had their exit.
            HandlePointerExitAndEnter(d, over);
        }
    }
}

void EventSystem::ProcessMove(PointerEventData& d) {
    HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::ProcessDrag(PointerEventData& d) {
    if (!d.IsPointerMoving() || !d.pointerDrag) return;
    if (!d.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths are compared, which avoids a root. With a threshold of 10, a move of (6,
        // 8) gives 100 and starts the drag; (7, 7) gives 98 and does not.
        bool start = !d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold;
        if (start) {
            ExecuteEvents::Execute(d.pointerDrag.get(), d, &IBeginDragHandler::OnBeginDrag);
            d.dragging = true;
        }
    }
    if (d.dragging) {
        // A drag takes over from the press: the pressed object is released, no click follows.
        if (d.pointerPress.get() != d.pointerDrag.get()) {
            // Reached only when press and drag belong to different objects. One object that takes
            // both keeps its press and stays eligible for a click.
            if (GameObject* press = d.pointerPress.get()) ExecuteEvents::Execute(press, d, &IPointerUpHandler::OnPointerUp);
            d.eligibleForClick = false;
            d.pointerPress.reset();
            d.rawPointerPress.reset();
        }
        // The target is read again because the handlers above may have changed it. The first drag
        // event follows the begin event in the same frame.
        if (GameObject* drag = d.pointerDrag.get()) ExecuteEvents::Execute(drag, d, &IDragHandler::OnDrag);
    }
}

namespace {
GameObject* Parent(GameObject* g) {
    Transform* p = g ? g->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

// Climbs from a and returns the first object that is also b or above b, which is the closest
// shared one. An object counts as its own ancestor; the result is null when the two share nothing
// or either is null.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = Parent(x))
        for (GameObject* y = b; y; y = Parent(y))
            if (x == y) return x;
    return nullptr;
}
}  // namespace

// Sends exit and enter only to the objects whose hover state changes. Going from A to B under the
// same panel, A gets an exit and B an enter, while the panel, their common root, gets neither. The
// hovered list holds the objects entered and not yet left.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
    if (!newEnter || !d.pointerEnter) {
        // Works on a copy, since handlers receive d and could alter the list during the loop.
        std::vector<Ref<GameObject>> hovered = d.hovered;
        for (auto& h : hovered)
            if (GameObject* g = h.get()) ExecuteEvents::Execute(g, d, &IPointerExitHandler::OnPointerExit);
        d.hovered.clear();
        if (!newEnter) {
            d.pointerEnter.reset();
            return;
        }
    }
    if (d.pointerEnter.get() == newEnter) return;
    GameObject* common = CommonRoot(d.pointerEnter.get(), newEnter);
    if (GameObject* old = d.pointerEnter.get()) {
        for (GameObject* g = old; g && g != common; g = Parent(g)) {
            ExecuteEvents::Execute(g, d, &IPointerExitHandler::OnPointerExit);
            std::erase_if(d.hovered, [g](const Ref<GameObject>& h) { return h.get() == g || !h; });
        }
    }
    // Set between the two loops: exit handlers still see the old object, enter handlers the new
    // one.
    d.pointerEnter = Ref<GameObject>(newEnter);
    for (GameObject* g = newEnter; g && g != common; g = Parent(g)) {
        ExecuteEvents::Execute(g, d, &IPointerEnterHandler::OnPointerEnter);
        d.hovered.emplace_back(g);
    }
}

// Clears the selection unless the press lands on the selected object or on a child whose nearest
// select handler it is. Nothing new is selected here; that is left to the handlers of the press.
void EventSystem::DeselectIfSelectionChanged(GameObject* over, BaseEventData& data) {
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    if (handler != selected_.get()) SetSelectedGameObject(nullptr, data);
}

// ---- keys ----

void EventSystem::ProcessKeys(bool used) {
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // Tab is checked before the used flag, so it leaves even a field that consumes the other keys.
    if (Input::GetKeyDown(KeyCode::Tab)) {
        MoveSelectionByTab(shift ? -1 : 1);
        return;
    }
    GameObject* go = selected_.get();
    if (used || !go) return;
    BaseEventData data(this);
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter))
        ExecuteEvents::Execute(go, data, &ISubmitHandler::OnSubmit);
    if (Input::GetKeyDown(KeyCode::Escape)) ExecuteEvents::Execute(go, data, &ICancelHandler::OnCancel);
    MoveDirection dir = MoveDirection::None;
    if (Input::GetKeyDown(KeyCode::LeftArrow)) dir = MoveDirection::Left;
    else if (Input::GetKeyDown(KeyCode::RightArrow)) dir = MoveDirection::Right;
    else if (Input::GetKeyDown(KeyCode::UpArrow)) dir = MoveDirection::Up;
    else if (Input::GetKeyDown(KeyCode::DownArrow)) dir = MoveDirection::Down;
    // The selection is checked again because the submit or cancel handler may have cleared it. One
    // direction is sent per frame, the first held in the order left, right, up, down.
    if (dir != MoveDirection::None && selected_) {
        AxisEventData axis(this);
        axis.moveDir = dir;
        axis.moveVector = dir == MoveDirection::Left ? Vector2{-1, 0}
                          : dir == MoveDirection::Right ? Vector2{1, 0}
                          : dir == MoveDirection::Up ? Vector2{0, 1}
                                                     : Vector2{0, -1};
        ExecuteEvents::Execute(selected_.get(), axis, &IMoveHandler::OnMove);
    }
}

void EventSystem::MoveSelectionByTab(int step) {
    UISystem::Get().UpdateIfDirty();
    GameObject* go = selected_.get();
    Selectable* cur = nullptr;
    if (go)
        for (Selectable* s : Selectable::allSelectables())
            if (s->gameObject() == go) cur = s;
    // Candidates: selectables that can take the selection, on the current one's canvas, in tree order.
    std::vector<Selectable*> list;
    for (Selectable* s : Selectable::allSelectables()) {
        if (!s->isActiveAndEnabled() || !s->IsInteractable() || s->navigation().mode == Navigation::Mode::None) continue;
        if (s->tabCanvas == nullptr) continue;
        // Tab stays on the current canvas. Without a current selectable that has a canvas, the
        // candidates come from all canvases.
        if (cur && cur->tabCanvas && s->tabCanvas != cur->tabCanvas) continue;
        list.push_back(s);
    }
    if (list.empty()) return;
    std::stable_sort(list.begin(), list.end(), [](const Selectable* a, const Selectable* b) {
        // Comparing addresses only keeps the selectables of one canvas together; the order between
        // canvases has no meaning.
        if (a->tabCanvas != b->tabCanvas) return a->tabCanvas < b->tabCanvas;
        return a->tabOrder < b->tabOrder;
    });
    int n = static_cast<int>(list.size());
    int index = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] == cur) index = i;
    // When the current object is not a candidate, Tab starts at the first and Shift+Tab at the
    // last. Otherwise the index wraps: with n = 4, stepping back from 0 gives (-1 % 4 + 4) % 4 =
    // 3. Adding n is needed because % keeps the minus sign.
    int next = index < 0 ? (step > 0 ? 0 : n - 1) : ((index + step) % n + n) % n;
    if (list[next] == cur) return;
    list[next]->Select();
}

}  // namespace engine::ui
