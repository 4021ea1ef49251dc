// A real SDL window (under a virtual display): size changes at run time, full
// screen, minimise, capture of the window's frame, cursor from a texture.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Opens a real 320 x 240 window for each test and checks it through Display, Screen, ScreenCapture
// and Cursor, in places against SDL's own state. Without a DISPLAY variable the tests are skipped,
// not failed. The fixture records the sizes passed to Display::resized, so a test can tell that a
// change was announced as well as stored. TearDown clears that callback, which holds a pointer to
// the fixture, before the window closes and the fixture is destroyed.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetTerminalEnabled(false);
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no display (run under xvfb-run)";
        DisplayOptions o;
        o.width = 320;
        o.height = 240;
        o.title = "Yuvo test";
        std::string err;
        ASSERT_TRUE(Display::Init(o, &err)) << err;
        Display::resized = [this](int w, int h) {
            lastW = w;
            lastH = h;
        };
    }
    void TearDown() override {
        Display::resized = nullptr;
        Display::Shutdown();
    }
    int lastW = 0, lastH = 0;
};

TEST_F(WindowTest, TheWindowTakesTheAppIconAndAnUnreadableIconOnlyCostsTheIcon) {
    EXPECT_TRUE(Display::HasIcon()) << "the default icon, assets/icon.png";
    struct Case {
        const char* iconPath;
        bool icon;
    } cases[] = {{"no/such/icon.png", false}, {"scenes/Initialize.scene.json", false}, {"", false}, {"icon.png", true}};
    // Init runs again each time while a window is already open. The readable icon comes last,
    // which shows that earlier failures do not stop a later icon from loading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconPath);
        DisplayOptions o;
        o.width = 320;
        o.height = 240;
        o.iconPath = c.iconPath;
        std::string err;
        ASSERT_TRUE(Display::Init(o, &err)) << err;
        EXPECT_TRUE(Display::window());
        EXPECT_EQ(Display::HasIcon(), c.icon);
    }
}

TEST_F(WindowTest, WindowFrameCapturesWhatWasDrawn) {
    ASSERT_NE(Display::window(), nullptr);
    EXPECT_FALSE(Display::IsHeadless());
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 240);
    Display::BindFrame();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor box limits the second clear to the lower-left 10 x 10 pixels. Without it the
    // whole frame would turn blue and the red check would fail.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Read before Present, since OpenGL does not promise the back buffer's content after a swap.
    Image img = ScreenCapture::ReadFrame();
    ASSERT_EQ(img.width, 320);
    EXPECT_EQ(img.pixels[0], 0);    // lower left: blue
    EXPECT_EQ(img.pixels[2], 255);
    // Three bytes per pixel: 320 * 240 * 3 = 230400, so the last pixel's red byte is at 230397.
    std::size_t last = img.pixels.size() - 3;
    EXPECT_EQ(img.pixels[last], 255);  // upper right: red
    Display::Present();
}

TEST_F(WindowTest, ResolutionFullScreenAndMinimiseAtRunTime) {
    Screen::SetResolution(400, 300, false);
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 300);
    // No events are pumped in between, so the callback must have run before SetResolution
    // returned.
    EXPECT_EQ(lastW, 400);
    EXPECT_EQ(lastH, 300);
    Screen::SetFullScreen(true);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetFullScreen(false);
    EXPECT_FALSE(Screen::fullScreen());
    Display::Minimize();
    EXPECT_TRUE(Display::isMinimized());
    Display::Restore();
    EXPECT_FALSE(Display::isMinimized());
    EXPECT_GT(Screen::currentResolution().width, 0);
    Screen::SetResolution(-5, 10, false);  // refused
    EXPECT_GT(Screen::width(), 0);
}

TEST_F(WindowTest, CursorFromTextureAndLockAndVisibility) {
    Texture2D arrow(16, 16);
    // 16 * 16 = 256 colours; SetPixels refuses any other count.
    arrow.SetPixels(std::vector<Color>(256, Color::white()));
    Cursor::SetCursor(&arrow, {3, 2});
    EXPECT_EQ(Cursor::current(), &arrow);
    EXPECT_EQ(Cursor::currentHotSpot(), Vector2(3, 2));
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
    // Current() returned the texture's own address, so the cursor is reset while arrow still
    // exists.
    Cursor::SetCursor(nullptr, {});
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    Cursor::SetVisible(false);
    EXPECT_FALSE(Cursor::visible());
    // SDL_QUERY only reads the state, so the check itself does not change visibility.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    Cursor::SetVisible(true);
    Cursor::SetLockState(CursorLockMode::Locked);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    Cursor::SetLockState(CursorLockMode::None);
    // Unlocking must also leave SDL's relative mouse mode off, not just change the stored lock
    // state.
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

}  // namespace
