#pragma once
// A headless engine with a UI: an 800 x 600 screen, the fixed-advance text
// layout (characters 0.5 x size wide, lines 1.2 x size high), helpers that
// build rects and feed the mouse and touches frame by frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace uitest {

// The toolkit's names, and the engine's the tests use (engine::Image, the
// renderer's decoded images, stays out: the toolkit's Image is meant).
using namespace engine::ui;
using engine::ActionList;
using engine::Application;
using engine::Behaviour;
using engine::Color;
using engine::Component;
using engine::DestroyImmediate;
using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Quaternion;
using engine::Ray;
using engine::Rect;
using engine::SceneManager;
using engine::Texture2D;
using engine::TextSystem;
using engine::Transform;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::Value;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::World;

class UITest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        UISystem::Get().SetScreenSize({800, 600});
        UISystem::Get().SetTextLayout(std::make_shared<MonospaceTextLayout>());
    }
    void TearDown() override {
        EngineTest::TearDown();
        UISystem::Get().SetTextLayout(nullptr);
        Input::Reset();
    }

    // A screen-space canvas of scale 1 (no scaler) and an event system.
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        if (!EventSystem::current()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        return c;
    }

    static RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(anchoredPosition);
        return rt;
    }

    // A coloured image of the given size, its lower-left corner at (x, y) in its parent's rect.
    static Image* MakeImageAt(Transform* parent, const std::string& name, float x, float y, float w, float h,
                              Color color = Color::white()) {
        RectTransform* rt = MakeRect(parent, name, {0, 0}, {0, 0}, {x, y}, {w, h}, {0, 0});
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->SetColor(color);
        return img;
    }

    static Rect ScreenRectOf(const Component* c) {
        UISystem::Get().UpdateIfDirty();
        return RectTransformUtility::ScreenRect(AsRect(c->transform()));
    }

    // ---- mouse, one frame per call ----
    void MoveMouse(Vector2 p) {
        Input::FeedMousePosition(p);
        Step();
    }
    void MouseDown(Vector2 p, int button = 0) {
        Input::FeedMousePosition(p);
        Input::FeedMouseButton(button, true);
        Step();
    }
    void MouseUp(Vector2 p, int button = 0) {
        Input::FeedMousePosition(p);
        Input::FeedMouseButton(button, false);
        Step();
    }
    void Click(Vector2 p, int button = 0) {
        MouseDown(p, button);
        MouseUp(p, button);
    }
    void Scroll(Vector2 at, Vector2 delta) {
        Input::FeedMousePosition(at);
        Input::FeedScroll(delta);
        Step();
    }
    // ---- keys and text ----
    void Key(KeyCode k) {
        Input::FeedKey(k, true);
        Step();
        Input::FeedKey(k, false);
        Step();
    }
    void KeyWith(KeyCode modifier, KeyCode k) {
        Input::FeedKey(modifier, true);
        Input::FeedKey(k, true);
        Step();
        Input::FeedKey(k, false);
        Input::FeedKey(modifier, false);
        Step();
    }
    void Type(const std::string& utf8) {
        Input::FeedText(utf8);
        Step();
    }
};

// Counts the calls of an action list and keeps the last argument. The counts
// live in shared state, so a widget that fires while the scene is torn down
// (an input field ending its edit) writes nowhere stale.
struct Listener {
    struct State {
        int calls = 0;
        Value last;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    int& calls = state->calls;
    Value& last = state->last;
    void Attach(ActionList& list) {
        list.AddListener(std::function<void(const Value&)>([s = state](const Value& v) {
            ++s->calls;
            s->last = v;
        }));
    }
};

// A UI test on a real, hidden display of W x H pixels; the screen's default
// size is put back afterwards.
template <int W, int H>
class UIGlTest : public UITest {
protected:
    static constexpr int kW = W, kH = H;
    void SetUp() override {
        UITest::SetUp();
        engine::Screen::defaultWidth = W;
        engine::Screen::defaultHeight = H;
        ASSERT_TRUE(engine::RenderSystem::EnsureDisplay(true, W, H));
        UISystem::Get().FollowDisplay();
    }
    void TearDown() override {
        UITest::TearDown();
        engine::RenderSystem::Shutdown();
        engine::Screen::defaultWidth = 1280;
        engine::Screen::defaultHeight = 720;
    }
};

}  // namespace uitest
