#pragma once
// A headless engine with a UI for the maker's library: an 800 x 600 screen,
// the fixed-advance text layout, a screen-space canvas of scale 1 with an
// event system, in-memory stored preferences, and helpers that feed the mouse
// one frame at a time.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "foundation/localization/preferences.h"
#include "tests/support/engine_fixture.h"

namespace libtest {

using namespace engine;
using namespace engine::ui;
// The renderer has an engine::Image (a decoded picture) too; UI tests mean the widget.
using engine::ui::Image;

class UITest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        UISystem::Get().SetScreenSize({800, 600});
        UISystem::Get().SetTextLayout(std::make_shared<MonospaceTextLayout>());
        VRAX::SetPreferences(&prefs);
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        VRAX::SetPreferences(nullptr);
        UISystem::Get().SetTextLayout(nullptr);
        Input::Reset();
    }

    // A rect under parent with its lower-left corner at (x, y) of the parent's rect.
    static RectTransform* RectAt(Transform* parent, const std::string& name, float x, float y, float w, float h) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return rt;
    }
    // A white image that takes pointer hits.
    static Image* ImageAt(Transform* parent, const std::string& name, float x, float y, float w, float h) {
        return RectAt(parent, name, x, y, w, h)->gameObject()->AddComponent<Image>();
    }

    // ---- mouse, one frame per call ----
    void MoveMouse(Vector2 p, float dt = 0.02f) {
        Input::FeedMousePosition(p);
        Step(1, dt);
    }
    void MouseDown(Vector2 p, int button = 0, float dt = 0.02f) {
        Input::FeedMousePosition(p);
        Input::FeedMouseButton(button, true);
        Step(1, dt);
    }
    void MouseUp(Vector2 p, int button = 0, float dt = 0.02f) {
        Input::FeedMousePosition(p);
        Input::FeedMouseButton(button, false);
        Step(1, dt);
    }
    void Click(Vector2 p, int button = 0, float dt = 0.02f) {
        MouseDown(p, button, dt);
        MouseUp(p, button, dt);
    }
    void Key(KeyCode k) {
        Input::FeedKey(k, true);
        Step();
        Input::FeedKey(k, false);
        Step();
    }

    Canvas* canvas = nullptr;
    VRAX::MemoryPreferenceStore prefs;
};

// Counts the calls of an action list and keeps the arguments.
struct Listener {
    int calls = 0;
    std::vector<Value> args;
    void Attach(ActionList& list) {
        list.AddListener(std::function<void(const Value&)>([this](const Value& v) {
            ++calls;
            args.push_back(v);
        }));
    }
};

}  // namespace libtest
