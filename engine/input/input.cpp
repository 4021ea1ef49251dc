/*
 * Turns device events into a per-frame snapshot that callers poll. Feed calls update held keys,
 * buttons and the pointer at once, but park edges, motion, scroll and text in pending fields;
 * BeginFrame publishes those and empties them, so an edge is visible until the next BeginFrame.
 * Touches are rebuilt there as well, and the two key axes are smoothed. Everything sits in one
 * State reached through S() without a lock, so feeding, BeginFrame and reading must not run at the
 * same time on different threads.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/math/mathf.h"

namespace engine {

bool Input::simulateTouchWithMouse = false;

namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct AxisState {
    float value = 0;
    // NaN means no override, which leaves 0 usable as an override value.
    float overrideValue = NAN;
};

struct State {
    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<bool, 3> mHeld{}, mDown{}, mUp{};
    Vector2 mouse, mouseDelta, mouseDeltaPending, scroll, scrollPending;
    std::vector<Touch> touches;
    std::map<int, Vector2> touchPending;  // finger -> position, for held fingers
    // Fingers lifted since the last BeginFrame; an id that matches no touch has no effect.
    std::vector<int> touchEnded;
    std::vector<int> endNextFrame;  // fingers that began and ended between two frames
    std::string text, textPending;
    std::array<bool, static_cast<int>(GamepadButton::Count)> pad{};
    std::array<float, static_cast<int>(GamepadAxis::Count)> padAxis{};
    bool padConnected = false;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, AxisState, std::less<>> axes;
    // Edges are collected between frames and published by BeginFrame.
    std::array<bool, kKeys> pendDown{}, pendUp{};
    std::array<bool, 3> pendMDown{}, pendMUp{};
};

State& S() {
    static State s;
    return s;
}

// Indexed by KeyCode value, so the order must follow the enum. The assert below catches a wrong
// count, not two swapped names.
const char* kNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",
    "Alpha8", "Alpha9", "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7",
    "Keypad8", "Keypad9", "KeypadPlus", "KeypadMinus", "KeypadDivide", "KeypadMultiply", "KeypadEnter",
    "KeypadPeriod", "Space", "Tab", "Escape", "Return", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown", "BackQuote", "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Quote", "Comma",
    "Period", "Slash", "Backslash", "Pause", "Print", "CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftAlt", "RightAlt", "LeftWindows", "RightWindows"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kKeys);

// No range check here: k must be below Count. None reads false because FeedKey rejects it.
bool Held(KeyCode k) { return S().held[static_cast<int>(k)]; }

// Raw value of a key-driven axis: -1, 0 or 1, plus the gamepad stick.
float RawAxis(std::string_view name) {
    State& s = S();
    if (name == "Horizontal") {
        // Opposite keys held together cancel to 0.
        float v = (Held(KeyCode::D) || Held(KeyCode::RightArrow) ? 1.f : 0.f) -
                  (Held(KeyCode::A) || Held(KeyCode::LeftArrow) ? 1.f : 0.f);
        float pad = s.padAxis[static_cast<int>(GamepadAxis::LeftX)];
        // The larger magnitude wins and a tie goes to the keys: D held with the stick at -0.4
        // gives 1, no key with the stick at -0.4 gives -0.4.
        return std::fabs(pad) > std::fabs(v) ? pad : v;
    }
    if (name == "Vertical") {
        float v = (Held(KeyCode::W) || Held(KeyCode::UpArrow) ? 1.f : 0.f) -
                  (Held(KeyCode::S) || Held(KeyCode::DownArrow) ? 1.f : 0.f);
        // Negated so that a negative stick value counts in the same direction as W.
        float pad = -s.padAxis[static_cast<int>(GamepadAxis::LeftY)];
        return std::fabs(pad) > std::fabs(v) ? pad : v;
    }
    // Motion and stick add up: a delta of 20 with the stick at 0.5 gives 2.5.
    if (name == "Mouse X") return s.mouseDelta.x * 0.1f + s.padAxis[static_cast<int>(GamepadAxis::RightX)];
    if (name == "Mouse Y") return s.mouseDelta.y * 0.1f - s.padAxis[static_cast<int>(GamepadAxis::RightY)];
    if (name == "Mouse ScrollWheel") return s.scroll.y * 0.1f;
    return 0;
}

// These two are smoothed over time; other names are answered straight from RawAxis.
bool KeyAxis(std::string_view name) { return name == "Horizontal" || name == "Vertical"; }

}  // namespace

const char* KeyName(KeyCode k) {
    int i = static_cast<int>(k);
    return i >= 0 && i < kKeys ? kNames[i] : "None";
}

KeyCode KeyFromName(std::string_view name) {
    // The exact, case-sensitive table match comes first, then the one-character short forms: "7"
    // gives Alpha7 and "e" gives E. Both rely on the digits and letters being consecutive in the
    // enum.
    for (int i = 0; i < kKeys; ++i)
        if (name == kNames[i]) return static_cast<KeyCode>(i);
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    return KeyCode::None;
}

bool Input::GetKey(KeyCode k) { return Held(k); }
bool Input::GetKeyDown(KeyCode k) { return S().down[static_cast<int>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().up[static_cast<int>(k)]; }
bool Input::anyKey() {
    for (bool b : S().held)
        if (b) return true;
    // Mouse buttons count as keys here.
    return S().mHeld[0] || S().mHeld[1] || S().mHeld[2];
}
bool Input::anyKeyDown() {
    for (bool b : S().down)
        if (b) return true;
    return S().mDown[0] || S().mDown[1] || S().mDown[2];
}
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mUp[b]; }
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

float Input::GetAxis(std::string_view name) {
    auto it = S().axes.find(name);
    if (it != S().axes.end() && !std::isnan(it->second.overrideValue)) return it->second.overrideValue;
    // The entry for a key axis is made by BeginFrame or by an override, so before either the axis
    // reads 0.
    if (KeyAxis(name)) return it == S().axes.end() ? 0.f : it->second.value;
    return RawAxis(name);
}

float Input::GetAxisRaw(std::string_view name) {
    auto it = S().axes.find(name);
    if (it != S().axes.end() && !std::isnan(it->second.overrideValue)) return it->second.overrideValue;
    float v = RawAxis(name);
    // Values within 0.001 of full deflection, or past it, become exactly 1 or -1, while 0.5 stays
    // 0.5. Mouse axes skip this because their amounts may exceed 1.
    if (KeyAxis(name)) return v > 0.f ? (v > 0.999f ? 1.f : v) : (v < -0.999f ? -1.f : v);
    return v;
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// A bad index yields a default Touch, whose phase is Began, so compare with touchCount first.
Touch Input::GetTouch(int i) { return i >= 0 && i < touchCount() ? S().touches[i] : Touch{}; }
// Refers to the live list, which BeginFrame replaces; don't keep iterators or element references
// across frames.
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchSupported() { return true; }
bool Input::mousePresent() { return true; }
bool Input::GetGamepadButton(GamepadButton b) { return S().pad[static_cast<int>(b)]; }
float Input::GetGamepadAxis(GamepadAxis a) { return S().padAxis[static_cast<int>(a)]; }
bool Input::gamepadConnected() { return S().padConnected; }
const std::string& Input::inputString() { return S().text; }

// Feed events before this call if they are to show in the coming frame. dt affects only the axis
// smoothing at the end.
void Input::BeginFrame(float dt) {
    State& s = S();
    s.down = s.pendDown;
    s.up = s.pendUp;
    s.pendDown = {};
    s.pendUp = {};
    s.mDown = s.pendMDown;
    s.mUp = s.pendMUp;
    s.pendMDown = {};
    s.pendMUp = {};
    s.mouseDelta = s.mouseDeltaPending;
    s.mouseDeltaPending = {};
    s.scroll = s.scrollPending;
    s.scrollPending = {};
    s.text = std::move(s.textPending);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    s.textPending.clear();

    // Touches: ended ones drop, held ones move or stay, new ones begin. A finger
    // that went down and up between two frames begins now and ends next frame,
    // so that every touch is seen and none is left behind.
    std::vector<int> endNow;
    // The swap also empties endNextFrame, so ids added further down wait for the following frame.
    endNow.swap(s.endNextFrame);
    auto listed = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::vector<Touch> next;
    for (const Touch& t : s.touches) {
        // An ended touch has been reported for one frame already.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        auto it = s.touchPending.find(t.fingerId);
        bool ended = listed(s.touchEnded, t.fingerId) || listed(endNow, t.fingerId);
        Touch n = t;
        // A finger whose end was put off has no pending entry any more and ends at its last
        // position.
        Vector2 pos = it != s.touchPending.end() ? it->second : t.position;
        n.deltaPosition = pos - t.position;
        n.position = pos;
        n.phase = ended ? TouchPhase::Ended : (n.deltaPosition.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary);
        next.push_back(n);
    }
    for (auto& [id, pos] : s.touchPending) {
        bool known = false;
        // Fingers carried over by the loop above must not begin a second time.
        for (const Touch& t : next) known |= t.fingerId == id;
        if (known) continue;
        next.push_back({id, pos, {}, TouchPhase::Began});
        // Finger 5 down and up before frame 1: Began in frame 1, Ended in frame 2, gone in frame
        // 3.
        if (listed(s.touchEnded, id)) s.endNextFrame.push_back(id);
    }
    // Comes after both loops because they still need the final position of a lifted finger.
    for (int id : s.touchEnded) std::erase_if(s.touchPending, [id](auto& kv) { return kv.first == id; });
    s.touchEnded.clear();
    s.touches = std::move(next);

    // Key axes move towards their raw value (sensitivity 3, gravity 3, snap).
    for (const char* name : {"Horizontal", "Vertical"}) {
        AxisState& a = s.axes[name];
        float target = RawAxis(name);
        // On a reversal the value restarts from 0: at 0.6 with target -1 and dt 0.1 it becomes
        // -0.3, where without the snap it would only fall to 0.3.
        if (target != 0 && Mathf::Sign(target) != Mathf::Sign(a.value) && a.value != 0) a.value = 0;
        a.value = Mathf::MoveTowards(a.value, target, 3.0f * dt);
    }
}

void Input::FeedKey(KeyCode k, bool isDown) {
    int i = static_cast<int>(k);
    if (i <= 0 || i >= kKeys) return;
    State& s = S();
    // Only a change of state makes an edge, so repeated down events for a held key are ignored. A
    // press and release between two frames sets both edges while held ends up false.
    if (isDown && !s.held[i]) s.pendDown[i] = true;
    if (!isDown && s.held[i]) s.pendUp[i] = true;
    s.held[i] = isDown;
}

void Input::FeedMouseButton(int b, bool isDown) {
    if (b < 0 || b >= 3) return;
    State& s = S();
    if (isDown && !s.mHeld[b]) s.pendMDown[b] = true;
    if (!isDown && s.mHeld[b]) s.pendMUp[b] = true;
    s.mHeld[b] = isDown;
    // Uses the last fed position, so feed the position before the button.
    if (simulateTouchWithMouse && b == 0) FeedTouch(0, s.mouse, isDown);
}

void Input::FeedMousePosition(Vector2 p) {
    State& s = S();
    s.mouse = p;
    // Moving without the left button held makes no touch.
    if (simulateTouchWithMouse && s.mHeld[0]) FeedTouch(0, p, true);
}

// Several events between two frames add up, unlike the position, where the last one wins.
void Input::FeedMouseDelta(Vector2 d) { S().mouseDeltaPending += d; }
void Input::FeedScroll(Vector2 d) { S().scrollPending += d; }

void Input::FeedTouch(int fingerId, Vector2 pos, bool isDown) {
    State& s = S();
    if (isDown) {
        s.touchPending[fingerId] = pos;
    } else {
        // Without this check, releasing an unknown finger would add an entry that BeginFrame
        // reports as a new touch.
        if (s.touchPending.count(fingerId)) s.touchPending[fingerId] = pos;
        s.touchEnded.push_back(fingerId);
    }
}

void Input::FeedText(std::string_view utf8) { S().textPending += utf8; }
// Gamepad state skips the pending step and is readable at once.
void Input::FeedGamepadButton(GamepadButton b, bool isDown) { S().pad[static_cast<int>(b)] = isDown; }
void Input::FeedGamepadAxis(GamepadAxis a, float v) { S().padAxis[static_cast<int>(a)] = v; }
void Input::SetGamepadConnected(bool c) { S().padConnected = c; }

void Input::SetAxisOverride(std::string_view name, float value) {
    // Creates the entry when needed, so a name RawAxis doesn't know can be given a value too.
    S().axes[std::string(name)].overrideValue = value;
}

// Published and pending edges are cleared together, so the dropped keys report no up edge.
// Overrides and the mouse position stay.
void Input::ResetInputAxes() {
    State& s = S();
    s.held = {};
    s.mHeld = {};
    s.pendDown = {};
    s.pendUp = {};
    s.pendMDown = {};
    s.pendMUp = {};
    s.down = {};
    s.up = {};
    s.mDown = {};
    s.mUp = {};
    s.mouseDelta = s.mouseDeltaPending = {};
    s.scroll = s.scrollPending = {};
    for (auto& [n, a] : s.axes) a.value = 0;
    s.padAxis = {};
    s.pad = {};
}

void Input::Reset() {
    bool touchSim = simulateTouchWithMouse;
    // Unlike ResetInputAxes, this also drops overrides, touches and the gamepad connection.
    S() = State();
    simulateTouchWithMouse = touchSim;
}

}  // namespace engine
