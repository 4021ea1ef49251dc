#pragma once
// Headless engine for tests: a fresh world per test, frames stepped with a
// fixed delta, log lines captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        engine::AppOptions o;
        o.headless = true;
        engine::Application::Init(o);
        engine::SceneManager::Reset();
        scene = engine::SceneManager::CreateScene("Test");
    }
    void TearDown() override { engine::Application::Shutdown(); }

    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) engine::Application::Step(dt);
    }

    engine::Scene* scene = nullptr;
    engine::LogCapture log;
};

// Collects callback names in order, shared by the behaviours of one test.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace testsupport
