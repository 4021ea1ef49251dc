/*
 * Drives a trigger volume through real physics contacts and checks what follows: the named event
 * reaching the level script, the listener's action count, the object switching off, and the flag
 * that is saved. A test builds a trigger and a walker outside it, steps two frames, then moves the
 * walker in and steps again so that the contact can be noticed. The fixture's script and counter
 * are shared by the triggers a test makes, so tests that loop over cases clear both before each
 * entry.
 */
#include "foundation/components/game_trigger.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "foundation/components/named_level_event.h"
#include "foundation/level/level_special_class.h"
#include "foundation/level/scene_game_object.h"
#include "tests/foundation/components/record_text.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra;
using Exciter = GameTrigger::Exciter;

namespace {

// A level script that writes down the events it takes.
class TestLevelScript : public LevelSpecialClass {
    YUVO_COMPONENT(TestLevelScript, LevelSpecialClass)
public:
    ~TestLevelScript() override = default;
    // One list serves both methods: the method name comes first, then a space and the text it was
    // given. Comparing the list therefore checks the method, the argument and the number of calls
    // at once.
    std::vector<std::string> got;
    void EventDoorOpened() { got.push_back("EventDoorOpened"); }
    void EventSay(std::string text) { got.push_back("EventSay " + text); }
};

}  // namespace

// The trigger holds its event as text, so both methods are registered under the names the tests
// put in eventName.
YUVO_REGISTER(TestLevelScript) {
    type.Method("EventDoorOpened", &TestLevelScript::EventDoorOpened).Method("EventSay", &TestLevelScript::EventSay);
}

namespace {

class GameTriggerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The object must carry this name, since level events are addressed to it; the error texts
        // expected further down quote the name. Clearing the log afterwards keeps setup messages
        // out of the exact comparisons.
        script = engine::GameObject::Create(LevelSpecialClass::kObjectName)->AddComponent<TestLevelScript>();
        log.Clear();
    }
    // A trigger volume of 2 m at x, with a walker of each kind waiting 5 m before it.
    GameTrigger* MakeTrigger(float x, Exciter exciter, bool once = true, float delay = 0) {
        auto* go = engine::GameObject::Create("Trigger");
        go->transform()->SetPosition({x, 0, 0});
        go->SetStatic(true);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        // The id decides whether a saved record belongs to this trigger: the load test offers
        // records for 7, which are taken, and for 8, which is refused.
        go->AddComponent<SceneGameObject>()->objectId = 7;
        auto* t = go->AddComponent<GameTrigger>();
        t->exciter = exciter;
        t->once = once;
        t->delayForInvoke = delay;
        t->eventName = "EventDoorOpened";
        t->CustomVexelEvent.AddListener([this] { ++actions; });
        return t;
    }
    // The walker starts at z = -5 with radius 0.3, so its surface ends at -4.7, well short of the
    // box, which spans z from -1 to 1. It shares the trigger's x, so a move along z alone brings
    // it in.
    engine::GameObject* Walker(const char* tag, float x) {
        auto* go = engine::GameObject::Create(std::string("Walker ") + tag);
        go->SetTag(tag);
        go->transform()->SetPosition({x, 0, -5});
        go->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        return go;
    }
    // Puts the walker's centre on the trigger's centre without running a frame. The caller has to
    // step afterwards before checking what the contact did.
    void Enter(engine::GameObject* walker) {
        auto p = walker->transform()->position();
        walker->transform()->SetPosition({p.x, 0, 0});
    }
    void Leave(engine::GameObject* walker) {
        auto p = walker->transform()->position();
        walker->transform()->SetPosition({p.x, 0, -5});
    }

    TestLevelScript* script = nullptr;
    int actions = 0;
};

TEST_F(GameTriggerTest, OnlyTheExcitersTagFiresAndMixFiresLikePlayer) {
    struct Case {
        Exciter exciter;
        const char* walkerTag;
        bool fires;
    } cases[] = {{Exciter::Player, "Player", true}, {Exciter::Player, "Enemy", false},
                 {Exciter::Enemy, "Enemy", true},   {Exciter::Enemy, "Player", false},
                 {Exciter::Mix, "Player", true},    {Exciter::Mix, "Enemy", false},
                 {Exciter::Mix, "Untagged", false}};
    float x = 0;
    for (const auto& c : cases) {
        // Volumes are 2 m wide and stand 20 m apart, so a walker left inside an earlier one cannot
        // touch the next.
        x += 20;
        GameTrigger* t = MakeTrigger(x, c.exciter);
        engine::GameObject* w = Walker(c.walkerTag, x);
        Step(2);
        script->got.clear();
        actions = 0;
        Enter(w);
        Step(3);
        const std::string what = std::to_string(static_cast<int>(c.exciter)) + " / " + c.walkerTag;
        EXPECT_EQ(script->got.size(), c.fires ? 1u : 0u) << what;
        EXPECT_EQ(actions, c.fires ? 1 : 0) << what;
        // With once set and no delay, a matching tag both spends the trigger and switches its
        // object off. A wrong tag must leave it active and unspent, ready for a later visitor.
        EXPECT_EQ(t->gameObject()->activeSelf(), !c.fires) << what;
        EXPECT_EQ(t->_entered, c.fires) << what;
    }
}

TEST_F(GameTriggerTest, TheDelayCountsGameTimeThenEventActionsAndSwitchOff) {
    GameTrigger* t = MakeTrigger(0, Exciter::Player, true, 0.5f);
    t->eventName = "EventSay";
    t->eventParam = "the door is open";
    engine::GameObject* player = Walker("Player", 0);
    Step(2);
    Enter(player);
    Step(2);
    EXPECT_TRUE(t->_entered);  // spent at the contact, before it fires
    engine::Time::SetTimeScale(0);
    Step(100);  // stopped game time holds the wait
    EXPECT_TRUE(script->got.empty());
    engine::Time::SetTimeScale(1);
    // Running frames since the contact now number 2 + 20 = 22, still too few for the half second;
    // ten more make 32 and the event has come. The 100 stopped frames count for nothing.
    Step(20);
    EXPECT_TRUE(script->got.empty());
    Step(10);
    EXPECT_EQ(script->got, (std::vector<std::string>{"EventSay the door is open"}));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(GameTriggerTest, WhatTheEventCarries) {
    struct Case {
        const char* eventName;
        const char* param;
        std::vector<std::string> got;
        const char* error;  // "" for none
    } cases[] = {
        {"EventDoorOpened", "", {"EventDoorOpened"}, ""},
        {"EventSay", "hi", {"EventSay hi"}, ""},
        {"", "ignored", {}, ""},  // no event, the actions still run
        {"EventSay", "", {}, "SendMessage EventSay has no receiver! (_LEVEL_EXTRA_DATA_)"},
        {"OnDestroy", "", {}, "SendMessage OnDestroy has no receiver! (_LEVEL_EXTRA_DATA_)"},
        {"EventNobodyTakes", "x", {}, "SendMessage EventNobodyTakes has no receiver! (_LEVEL_EXTRA_DATA_)"},
    };
    float x = 0;
    for (const auto& c : cases) {
        x += 20;
        GameTrigger* t = MakeTrigger(x, Exciter::Player);
        t->eventName = c.eventName;
        t->eventParam = c.param;
        engine::GameObject* w = Walker("Player", x);
        Step(2);
        script->got.clear();
        actions = 0;
        // The log is compared as a whole list, so errors from the case before must be gone.
        log.Clear();
        Enter(w);
        Step(3);
        EXPECT_EQ(script->got, c.got) << c.eventName;
        // The actions run and the object switches off in each case, including those whose event
        // finds no receiver. A failed send must not cut the firing short.
        EXPECT_EQ(actions, 1) << c.eventName;
        EXPECT_FALSE(t->gameObject()->activeSelf()) << c.eventName;
        if (*c.error)
            EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{c.error}) << c.eventName;
        else
            EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << c.eventName;
    }
}

TEST_F(GameTriggerTest, OutsideALevelTheEventIsAnErrorAndTheRestGoesOn) {
    // From here on script points at a destroyed component, so the checks use the log, the counter
    // and the trigger itself.
    engine::DestroyImmediate(script->gameObject());
    GameTrigger* t = MakeTrigger(0, Exciter::Player);
    engine::GameObject* player = Walker("Player", 0);
    Step(2);
    Enter(player);
    Step(3);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"[Level Events] No active \"_LEVEL_EXTRA_DATA_\" object for the event EventDoorOpened"});
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(t->gameObject()->activeSelf());
    // Sending directly, without a trigger, reports the missing level object through its return
    // value.
    EXPECT_FALSE(SendNamedLevelEvent("EventSay", std::string("x")));
}

TEST_F(GameTriggerTest, TwoContactsDuringTheDelayFireOnceWithOrWithoutOnce) {
    for (bool once : {true, false}) {
        // The two passes use separate places, 20 and 40, because the first walker is still
        // standing in its volume when the second pass begins.
        const float x = once ? 20.0f : 40.0f;
        GameTrigger* t = MakeTrigger(x, Exciter::Player, once, 0.5f);
        engine::GameObject* w = Walker("Player", x);
        Step(2);
        script->got.clear();
        actions = 0;
        Enter(w);
        Step(3);
        Leave(w);
        Step(3);
        Enter(w);
        Step(3);
        // By the end 33 frames have passed since the second contact, one more than the 32 that
        // suffice in the delay test. A second firing with its own wait would have shown by now.
        Step(30);
        EXPECT_EQ(script->got.size(), 1u) << once;
        EXPECT_EQ(actions, 1) << once;
        EXPECT_FALSE(t->gameObject()->activeSelf()) << once;
        // The flag is set only for a trigger with once, yet the one without it also fired a single
        // time, so the flag alone is not what prevents the second firing.
        EXPECT_EQ(t->_entered, once);
    }
}

TEST_F(GameTriggerTest, TheSavedEnteredFlagKeepsASpentTriggerOff) {
    GameTrigger* fired = MakeTrigger(0, Exciter::Player, true);
    engine::GameObject* player = Walker("Player", 0);
    Step(2);
    Enter(player);
    Step(3);
    // The record starts as a fresh map, so the comparison also proves that saving adds the one key
    // and nothing else.
    auto saved = fired->SaveGameComponentData(std::make_shared<ParameterMap>());
    EXPECT_EQ(recordtest::Texts(*saved), (recordtest::Pairs{{"Entered", "True"}}));

    // A record for another id is refused and leaves the trigger as it was, even when it says True.
    // A matching record without the key is still taken and counts as not entered.
    struct Case {
        std::int32_t objId;
        recordtest::Pairs record;
        bool taken;
        bool entered;
        bool activeAfter;
    } cases[] = {{7, {{"Entered", "True"}}, true, true, false},
                 {7, {{"Entered", "False"}}, true, false, true},
                 {7, {}, true, false, true},
                 {8, {{"Entered", "True"}}, false, false, true}};
    for (const auto& c : cases) {
        GameTrigger* t = MakeTrigger(50, Exciter::Player, true);
        EXPECT_EQ(t->LoadGameComponentData(c.objId, recordtest::Read(c.record)), c.taken) << c.objId;
        EXPECT_EQ(t->_entered, c.entered) << c.objId;
        // No frame runs between loading and this check, so the load itself must switch a spent
        // trigger off.
        EXPECT_EQ(t->gameObject()->activeSelf(), c.activeAfter) << c.objId;
        // Removed at once, because the next case builds its trigger at the same spot.
        engine::DestroyImmediate(t->gameObject());
    }

    // A trigger without once is off after firing, yet saves as ready.
    GameTrigger* again = MakeTrigger(20, Exciter::Player, false);
    engine::GameObject* w = Walker("Player", 20);
    Step(2);
    Enter(w);
    Step(3);
    EXPECT_FALSE(again->gameObject()->activeSelf());
    EXPECT_EQ(recordtest::Texts(*again->SaveGameComponentData(std::make_shared<ParameterMap>())),
              (recordtest::Pairs{{"Entered", "False"}}));
}

}  // namespace
