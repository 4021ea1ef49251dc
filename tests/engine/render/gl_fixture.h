#pragma once
// A headless GL context for render tests: an EGL surfaceless context with a
// small off-screen frame. Tests draw into it and read pixels back.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/math/color.h"
#include "engine/render/display.h"

namespace rendertest {

class GLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        engine::DisplayOptions o;
        o.headless = true;
        o.width = kWidth;
        o.height = kHeight;
        std::string err;
        ASSERT_TRUE(engine::Display::Init(o, &err)) << err;
    }
    void TearDown() override { engine::Display::Shutdown(); }

    // Pixel of the frame, origin lower left.
    static engine::Color32 FramePixel(int x, int y) {
        engine::Color32 c;
        engine::Display::BindFrame();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, engine::Display::frameFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
        return c;
    }
    static float Luma(engine::Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

    engine::LogCapture log;
};

}  // namespace rendertest
