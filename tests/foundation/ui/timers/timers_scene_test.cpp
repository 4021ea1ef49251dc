/*
 * Steps a simulated clock and checks when timer, rotator and event components act. Make builds
 * each component on an inactive object, fills in its fields and then switches it on, so that it
 * starts with those settings. Results show up as object state or in Counter, whose methods are
 * reached by name through the BoundCall values that Call builds. A plain Step is one frame of 0.02
 * s, and many tests step to just before and just after a limit, with time scale 0 telling real
 * time from game time.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "foundation/ui/timers/timers.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace ProjectHalcyra;

namespace {

// Counts the calls of action lists bound to it by name.
class Counter : public Behaviour {
    YUVO_COMPONENT(Counter, Behaviour)
public:
    int hits = 0;
    std::vector<std::string> seen;
    void Hit() { ++hits; }
    void Note(const std::string& what) { seen.push_back(what); }
};

// Binds a method by name together with one fixed argument; left out, the argument is an empty
// Value, which suits Hit as it takes none.
BoundCall Call(Object* target, const char* method, Value arg = {}) {
    BoundCall c;
    c.target = Ref<Object>(target);
    c.method = method;
    c.argument = std::move(arg);
    return c;
}

class Timers : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        counter = GameObject::Create("Counter")->AddComponent<Counter>();
    }
    void TearDown() override {
        // The time scale is global and some tests end with it at 0, which would stop game time in
        // the next one.
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // A component on a new object that is switched on after set-up, as a scene would.
    template <class T>
    T* Make(const char* name, const std::function<void(T&)>& setUp = {}, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetActive(false);
        T* t = go->AddComponent<T>();
        if (setUp) setUp(*t);
        go->SetActive(true);
        return t;
    }
    Counter* counter = nullptr;
};

}  // namespace

// BoundCall finds a method by these strings, so renaming one means changing the Call lines that
// use it too.
YUVO_REGISTER(Counter) { type.Method("Hit", &Counter::Hit).Method("Note", &Counter::Note); }

TEST_F(Timers, SelfDestroyingTimerCountsItsOwnKindOfTimeWhilePaused) {
    Time::SetTimeScale(0);
    auto* real = Make<AutoDestroyTimer>("Real", [](AutoDestroyTimer& t) {
        t.deltaTime = AutoDestroyTimer::DeltaTimeType::UnscaledTime;
        t.delayTime = 0.5f;
    });
    auto* game = Make<AutoDestroyTimer>("Game", [](AutoDestroyTimer& t) { t.delayTime = 0.5f; });
    // A Ref tests false once its object is destroyed, which a plain pointer could not tell. Both
    // are taken before the first step, while the objects still exist.
    Ref<GameObject> realGo = real->gameObject(), gameGo = game->gameObject();
    Step(20);  // 0.4 s
    EXPECT_TRUE(realGo);
    Step(10);  // 0.6 s
    EXPECT_FALSE(realGo);
    EXPECT_TRUE(gameGo);
    Step(100);
    EXPECT_TRUE(gameGo);  // no game time passes while paused

    Time::SetTimeScale(1);
    Step(30);
    EXPECT_FALSE(gameGo);
}

TEST_F(Timers, CountdownRunsItsListOnceAndNotWhenSwitchedOffEarly) {
    auto* timer = Make<Timer>("Timer", [&](Timer& t) {
        t.delayTime = 0.3f;
        t.targetEvent.boundCalls.push_back(Call(counter, "Hit"));
    });
    Step(10);  // 0.2 s
    timer->gameObject()->SetActive(false);
    Step(50);
    EXPECT_EQ(counter->hits, 0);

    // Switched on again, it counts from delayTime once more, in real time.
    Time::SetTimeScale(0);
    timer->gameObject()->SetActive(true);
    // The 0.2 s from before must not count: added to these 0.2 s it would pass the 0.3 s limit and
    // run the list here.
    Step(10);
    EXPECT_EQ(counter->hits, 0);
    Step(10);
    EXPECT_EQ(counter->hits, 1);
    Step(50);
    EXPECT_EQ(counter->hits, 1);  // once, then stopped
    EXPECT_FALSE(timer->_work);
}

TEST_F(Timers, CountdownThatWaitsForActivationStartsByName) {
    auto* timer = Make<Timer>("Timer", [&](Timer& t) {
        t.activationType = Timer::ActivationType::NeedActivation;
        t.delayTime = 0.1f;
        t.targetEvent.boundCalls.push_back(Call(counter, "Hit"));
    });
    Step(20);
    EXPECT_EQ(counter->hits, 0);  // never started

    // A given 0 is used as the time and not taken for a missing argument, which would mean 0.1 s,
    // or five frames.
    timer->gameObject()->SendMessage("StartTimer", Value(0.0f));
    Step();  // the next frame step runs the list
    EXPECT_EQ(counter->hits, 1);

    timer->gameObject()->SendMessage("StartTimer");  // no argument: delayTime
    // 0.06 s of the 0.1 s, so the countdown is still running when StopTimer ends it.
    Step(3);
    EXPECT_EQ(counter->hits, 1);
    timer->gameObject()->SendMessage("StopTimer");
    Step(20);
    EXPECT_EQ(counter->hits, 1);
    timer->StartTimer();
    Step(7);
    EXPECT_EQ(counter->hits, 2);
}

TEST_F(Timers, SelfDisablingTimerKeepsCountingAfterItWentOff) {
    auto* timer = Make<AutoDisableTimer>("Flash", [](AutoDisableTimer& t) { t.delayTime = 0.2f; });
    GameObject* go = timer->gameObject();
    // 0.18 s, just short of the 0.2 s delay; the three frames after that make 0.24 s.
    Step(9);
    EXPECT_TRUE(go->activeSelf());
    Step(3);
    EXPECT_FALSE(go->activeSelf());

    // Counting stays on: switched on again it goes off after delayTime once
    // more, even when it would not start by itself.
    timer->startOnEnable = false;
    go->SetActive(true);
    Step(12);
    EXPECT_FALSE(go->activeSelf());

    // Stopped, it stays on; started by name with a time, it goes off after that time.
    go->SetActive(true);
    timer->StopDisableTimer();
    Step(30);
    EXPECT_TRUE(go->activeSelf());
    go->SendMessage("StartDisableTimer", Value(0.5f));
    // 0.48 s is well past delayTime, so an object that is still on shows that the argument took
    // its place; three more frames make 0.54 s.
    Step(24);
    EXPECT_TRUE(go->activeSelf());
    Step(3);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(Timers, SelfDisablingTimerCanStayOffWhenItsParentComesBack) {
    for (bool disableOnDisable : {false, true}) {
        GameObject* parent = GameObject::Create("Parent");
        auto* timer = Make<AutoDisableTimer>(
            "Child",
            [&](AutoDisableTimer& t) {
                // Far longer than the test runs, so the countdown cannot be what turns the child
                // off.
                t.delayTime = 10;
                t.disableOnDisable = disableOnDisable;
            },
            parent->transform());
        // This disables the child as well. With disableOnDisable the child then stays off by
        // itself, even though its parent is active again.
        parent->SetActive(false);
        parent->SetActive(true);
        EXPECT_EQ(timer->gameObject()->activeInHierarchy(), !disableOnDisable) << disableOnDisable;
    }
}

TEST_F(Timers, RotatorTurnsByGameTime) {
    // Degrees per second: 50 frames of 0.02 s turn it by 90.
    auto* rot = Make<AutoRotateObject>("Fan", [](AutoRotateObject& r) { r.offset = {0, 90, 0}; });
    GameObject* parent = GameObject::Create("Tilted");
    // The tilt lays the parent's y axis flat, so a turn about that axis and one about the world's
    // y axis end in different rotations.
    parent->transform()->SetEulerAngles({0, 0, 90});
    auto* local = Make<AutoRotateObject>(
        "Blade", [](AutoRotateObject& r) { r.offset = {0, 90, 0}; }, parent->transform());
    // Set after Make but before the first Step, so the whole turn is made in world space.
    local->relative = Space::World;
    Step(50);  // one second
    EXPECT_NEAR(rot->transform()->eulerAngles().y, 90, 0.01f);
    // About the world's vertical axis, not the tilted parent's.
    EXPECT_NEAR(Quaternion::Angle(local->transform()->rotation(), Quaternion::Euler({0, 90, 0}) * Quaternion::Euler({0, 0, 90})),
                0, 0.05f);
    Time::SetTimeScale(0);
    Step(50);
    EXPECT_NEAR(rot->transform()->eulerAngles().y, 90, 0.01f);
}

TEST_F(Timers, SplitterRunsOnlyTheListOfItsValue) {
    auto* split = Make<BoolSplitter>("Split", [&](BoolSplitter& b) {
        b.TrueEvent.boundCalls.push_back(Call(counter, "Note", Value("true")));
        b.FalseEvent.boundCalls.push_back(Call(counter, "Note", Value("false")));
    });
    // One call goes by name and two directly; three entries in seen show that each call ran one
    // list and left the other alone.
    split->gameObject()->SendMessage("SendEvent", Value(false));
    split->SendEvent(true);
    split->SendEvent(false);
    EXPECT_EQ(counter->seen, (std::vector<std::string>{"false", "true", "false"}));
}

TEST_F(Timers, SwitchesAndIndexedListsRefuseIndicesOutsideTheirLists) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* sw = Make<DisableEnable>("Switch", [&](DisableEnable& d) { d.targetObjs = {a, b}; });
    auto* events = Make<TriggerEvent>("Events", [&](TriggerEvent& t) {
        t.events.resize(2);
        t.events[1].boundCalls.push_back(Call(counter, "Hit"));
    });

    sw->DisableObject(1);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    sw->gameObject()->SendMessage("EnableObject", Value(1));
    EXPECT_TRUE(b->activeSelf());
    events->CallEvent(1);
    EXPECT_EQ(counter->hits, 1);

    // Just below the range, the first index past two entries, and far outside. Each of the three
    // calls in a pass must warn once and change nothing.
    for (int index : {-1, 2, 1000}) {
        log.Clear();
        sw->DisableObject(index);
        sw->gameObject()->SendMessage("EnableObject", Value(index));
        events->CallEvent(index);
        EXPECT_TRUE(a->activeSelf() && b->activeSelf()) << index;
        EXPECT_EQ(counter->hits, 1) << index;
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u) << index;
        EXPECT_TRUE(log.Contains("[TriggerEvent] Events: no event at index " + std::to_string(index) + " of 2"));
    }

    // A target that is gone is skipped.
    DestroyImmediate(a);
    // Slot 0 still stands for the destroyed A, and the loop has to get past it to reach B.
    sw->DisableAll();
    EXPECT_FALSE(b->activeSelf());
    sw->DisableObject(0);
    sw->DisableSelf();
    EXPECT_FALSE(sw->gameObject()->activeSelf());
}
