#pragma once
// Keyboard, mouse, touch and gamepad state for the current frame, and the
// axes "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel".
// Devices (the SDL window) and the scripted source feed it; the main loop
// calls BeginFrame once per frame before anything reads it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadDivide, KeypadMultiply, KeypadEnter, KeypadPeriod,
    Space, Tab, Escape, Return, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    BackQuote, Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash,
    Pause, Print, CapsLock,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftWindows, RightWindows,
    Count
};

const char* KeyName(KeyCode k);
// "E", "Space", "LeftShift", "F12", "Alpha1", "Keypad8"...; None when unknown.
KeyCode KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin lower left
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton { South, East, West, North, LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick,
                           DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Input {
public:
    // ---- reading ----
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKey();
    static bool anyKeyDown();
    static bool GetMouseButton(int button);      // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, origin lower left; may lie outside the window.
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    // Smoothed (keys move towards their target at a set speed) and raw (-1, 0, 1 for keys).
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static bool mousePresent();
    static bool GetGamepadButton(GamepadButton b);
    static float GetGamepadAxis(GamepadAxis a);
    static bool gamepadConnected();
    // Text typed this frame (UTF-8), for input fields.
    static const std::string& inputString();

    // Mouse as a touch on the desktop (left button is finger 0).
    static bool simulateTouchWithMouse;

    // ---- feeding (devices, scripted source) ----
    static void BeginFrame(float unscaledDelta);  // rolls this-frame flags, integrates smoothed axes
    static void FeedKey(KeyCode k, bool down);
    static void FeedMouseButton(int button, bool down);
    static void FeedMousePosition(Vector2 screenPos);  // absolute, lower-left origin
    static void FeedMouseDelta(Vector2 delta);         // relative motion (also while locked)
    static void FeedScroll(Vector2 delta);
    static void FeedTouch(int fingerId, Vector2 pos, bool down);  // down false ends the touch
    static void FeedText(std::string_view utf8);
    static void FeedGamepadButton(GamepadButton b, bool down);
    static void FeedGamepadAxis(GamepadAxis a, float value);  // -1..1, triggers 0..1
    static void SetGamepadConnected(bool c);
    // Overrides an axis (scripted input); NaN clears the override.
    static void SetAxisOverride(std::string_view name, float value);
    // Focus regained: every held key, button and axis is released.
    static void ResetInputAxes();
    static void Reset();  // tests
};

}  // namespace engine
