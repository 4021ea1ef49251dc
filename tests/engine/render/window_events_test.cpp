// Window events translated into engine/input (made-up SDL events, no window needed).

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

using namespace engine;

namespace {

// Feeds hand-made SDL events to RenderSystem::HandleEvent and checks what Input and Application
// report afterwards. Input tests follow one order: handle the event, call Input::BeginFrame to
// make it visible, then query. Focus changes skip that step and are read at once. Input, Screen
// and Application hold static state shared by the tests, so SetUp resets the input and fixes the
// default size at 800 x 600, the size the expected mouse and touch positions are worked out from.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::defaultWidth = 800;
        Screen::defaultHeight = 600;
        Input::BeginFrame(0.02f);
    }
    void TearDown() override {
        // Focus lives outside the fixture, so it is put back here in case a test ends without it.
        Application::SetFocused(true);
        Input::Reset();
    }
    // The event starts zeroed and gets only a type, a scancode and the repeat flag. The keycode
    // stays zero, so the mapping must work from the scancode, the physical key position.
    static SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat;
        return e;
    }
};

TEST_F(WindowEventsTest, KeysMapToKeyCodesAndRepeatsAreIgnored) {
    struct Case {
        SDL_Scancode sc;
        KeyCode key;
    } cases[] = {{SDL_SCANCODE_E, KeyCode::E},          {SDL_SCANCODE_1, KeyCode::Alpha1},
                 {SDL_SCANCODE_0, KeyCode::Alpha0},     {SDL_SCANCODE_KP_8, KeyCode::Keypad8},
                 {SDL_SCANCODE_F12, KeyCode::F12},      {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
                 {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_PRINTSCREEN, KeyCode::Print},
                 {SDL_SCANCODE_SPACE, KeyCode::Space},  {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
                 {SDL_SCANCODE_A, KeyCode::A},          {SDL_SCANCODE_Z, KeyCode::Z},
                 {SDL_SCANCODE_7, KeyCode::Alpha7},     {SDL_SCANCODE_KP_1, KeyCode::Keypad1},
                 {SDL_SCANCODE_KP_6, KeyCode::Keypad6}, {SDL_SCANCODE_KP_PLUS, KeyCode::KeypadPlus},
                 {SDL_SCANCODE_KP_MINUS, KeyCode::KeypadMinus}, {SDL_SCANCODE_KP_DIVIDE, KeyCode::KeypadDivide},
                 {SDL_SCANCODE_TAB, KeyCode::Tab},      {SDL_SCANCODE_GRAVE, KeyCode::BackQuote},
                 {SDL_SCANCODE_PAUSE, KeyCode::Pause},  {SDL_SCANCODE_F1, KeyCode::F1},
                 {SDL_SCANCODE_F2, KeyCode::F2},        {SDL_SCANCODE_UP, KeyCode::UpArrow},
                 {SDL_SCANCODE_DOWN, KeyCode::DownArrow}, {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
                 {SDL_SCANCODE_RIGHT, KeyCode::RightArrow}, {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
                 {SDL_SCANCODE_RCTRL, KeyCode::RightControl}, {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
                 {SDL_SCANCODE_RALT, KeyCode::RightAlt}, {SDL_SCANCODE_LGUI, KeyCode::LeftWindows}};
    // Keys are not released between cases. Each case uses a different key, so GetKeyDown still
    // sees a fresh press every time.
    for (const auto& c : cases) {
        RenderSystem::HandleEvent(Key(c.sc, true));
        Input::BeginFrame(0.02f);  // fed between frames, seen in the next
        EXPECT_TRUE(Input::GetKey(c.key)) << KeyName(c.key);
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << KeyName(c.key);
    }
    Input::BeginFrame(0.02f);
    // E has been held since the first case. A repeat taken as a press would make GetKeyDown true
    // again in the next frame.
    RenderSystem::HandleEvent(Key(SDL_SCANCODE_E, true, true));  // auto-repeat: no new press
    Input::BeginFrame(0.02f);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
    RenderSystem::HandleEvent(Key(SDL_SCANCODE_E, false));
    Input::BeginFrame(0.02f);
    // The release shows in the same frame in two ways: the key is no longer held, and its
    // one-frame up flag is set.
    EXPECT_FALSE(Input::GetKey(KeyCode::E));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
}

TEST_F(WindowEventsTest, MouseMotionButtonsAndWheelUseTheLowerLeftOrigin) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 10;
    m.motion.y = 20;
    m.motion.xrel = 3;
    m.motion.yrel = 4;
    RenderSystem::HandleEvent(m);
    Input::BeginFrame(0.02f);
    // SDL counts y down from the top, Input counts it up from the bottom: 600 - 20 = 580.
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 580, 0));
    // Captured motion beyond the window's left edge keeps its sign.
    m.motion.x = -1;
    // Gives 600 - 590 = 10, while x stays -1 instead of being clamped to 0.
    m.motion.y = 590;
    RenderSystem::HandleEvent(m);
    Input::BeginFrame(0.02f);
    EXPECT_EQ(Input::mousePosition(), Vector3(-1, 10, 0));
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    RenderSystem::HandleEvent(b);
    Input::BeginFrame(0.02f);
    // SDL numbers the right button 3 and the middle one 2, while Input uses 1 for right and 2 for
    // middle, so SDL's number cannot simply be passed on.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    b.button.button = SDL_BUTTON_MIDDLE;
    RenderSystem::HandleEvent(b);
    Input::BeginFrame(0.02f);
    EXPECT_TRUE(Input::GetMouseButton(2));
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    // The wheel sign is kept: SDL's positive y, away from the user, stays positive in the scroll
    // delta.
    w.wheel.y = 2;
    RenderSystem::HandleEvent(w);
    Input::BeginFrame(0.02f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    // Touches: normalised with a top-left origin in SDL.
    SDL_Event t{};
    t.type = SDL_FINGERDOWN;
    // The finger id is 3, yet the touch is read at index 0 below: GetTouch takes a place in the
    // list of current touches, not SDL's id.
    t.tfinger.fingerId = 3;
    t.tfinger.x = 0.25f;
    t.tfinger.y = 0.25f;
    RenderSystem::HandleEvent(t);
    Input::BeginFrame(0.02f);
    ASSERT_EQ(Input::touchCount(), 1);
    // Scaled to pixels and flipped: x is 0.25 * 800 = 200, y is (1 - 0.25) * 600 = 450.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 450));
}

TEST_F(WindowEventsTest, ControllerAndFocusEvents) {
    SDL_Event c{};
    c.type = SDL_CONTROLLERBUTTONDOWN;
    // SDL names the button by its label, GamepadButton by its place on the pad: A is the lower
    // one, South.
    c.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    RenderSystem::HandleEvent(c);
    Input::BeginFrame(0.02f);
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    a.caxis.value = -32767;  // stick pushed up
    RenderSystem::HandleEvent(a);
    Input::BeginFrame(0.02f);
    // SDL's stick y grows downwards, so the sign is turned round: -32767 / 32767 is -1, which
    // becomes +1 for up.
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 1.0f);
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    RenderSystem::HandleEvent(f);
    // No BeginFrame comes first, because the focus flag changes inside HandleEvent itself.
    EXPECT_FALSE(Application::isFocused());
    f.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    RenderSystem::HandleEvent(f);
    EXPECT_TRUE(Application::isFocused());
}

}  // namespace
