// Clip and controller descriptions, curve evaluation and the event windows.

#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"

using namespace engine;

namespace {
// Parses animation clips and controllers from inline JSON and checks what comes out: curve values
// at given times, events picked up between two times, and states tied together by index. Clip
// turns a JSON text into a clip with a fixed source name, and Names reduces the collected events
// to their function names so that order and repeats can be compared. Damaged descriptions have to
// raise AnimationFormatError, for clips read from JSON with the source's name in the message.
std::shared_ptr<AnimationClip> Clip(const char* json) { return AnimationClip::FromJson(Json::parse(json), "test"); }

std::vector<std::string> Names(const std::vector<const AnimationEvent*>& ev) {
    std::vector<std::string> out;
    for (auto* e : ev) out.push_back(e->functionName);
    return out;
}
}  // namespace

TEST(AnimationClip, ReadsCurvesAndInterpolatesLinearOrConstant) {
    auto c = Clip(R"({"name": "Door", "wrapMode": "loop", "curves": [
        {"path": "Leaf", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [2, [0, 90, 0]]]},
        {"property": "active", "keys": [{"t": 0, "v": true}, {"t": 1, "v": false}]},
        {"path": "Panel", "component": "CanvasGroup", "field": "alpha", "interpolation": "constant",
         "keys": [[0, 0], [0.5, 1]]},
        {"component": "Light", "field": "color", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 1, 0]]]}],
      "events": [{"time": 1.5, "function": "Knock", "int": 2}, {"time": 0.5, "function": "Creak"}]})");
    EXPECT_EQ(c->name, "Door");
    EXPECT_TRUE(c->isLooping());
    EXPECT_FLOAT_EQ(c->length(), 2.0f);  // last key or event
    ASSERT_EQ(c->curves.size(), 4u);
    // Room for the widest curve here, the four-part colour; narrower curves are read from the
    // front.
    float v[4];
    // A quarter of the way from the key at 0 to the key at 2: 90 * 0.5 / 2 = 22.5.
    c->curves[0].Evaluate(0.5f, v);
    EXPECT_FLOAT_EQ(v[1], 22.5f);
    c->curves[0].Evaluate(5, v);  // past the last key: held
    EXPECT_FLOAT_EQ(v[1], 90);
    c->curves[1].Evaluate(0.9f, v);  // flags never blend
    EXPECT_EQ(v[0], 1);
    // At the key's own time the new flag is already in force.
    c->curves[1].Evaluate(1.0f, v);
    EXPECT_EQ(v[0], 0);
    // A constant curve holds the earlier key until the next one at 0.5, where a blend would give
    // 0.98.
    c->curves[2].Evaluate(0.49f, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(c->curves[3].size, 4);
    // Red and alpha both fall from 1 to 0 over one second, so a quarter in leaves 0.75.
    c->curves[3].Evaluate(0.25f, v);
    EXPECT_FLOAT_EQ(v[0], 0.75f);
    EXPECT_FLOAT_EQ(v[3], 0.75f);
    ASSERT_EQ(c->events.size(), 2u);  // sorted by time
    EXPECT_EQ(c->events[0].functionName, "Creak");
    EXPECT_EQ(c->events[1].parameter.AsInt(), 2);
    // The clip is 2 seconds long, so 4.5 is half a second into its third pass.
    EXPECT_DOUBLE_EQ(c->WrapTime(4.5), 0.5);
}

TEST(AnimationClip, EventWindowsFireEachEventOncePerPass) {
    auto once = Clip(R"({"length": 1, "events": [{"time": 0, "function": "Start"}, {"time": 0.5, "function": "Mid"},
                        {"time": 1, "function": "End"}]})");
    // A window leaves out its start and includes its end, so windows that touch fire an event on
    // the border once. includeFrom adds the start, which an event at time 0 needs on the first
    // frame.
    struct Case { double from, to; bool includeFrom; std::vector<std::string> expected; };
    const Case cases[] = {
        {0, 0.25, true, {"Start"}},           // the first frame includes the start
        {0, 0.25, false, {}},
        {0.25, 0.5, false, {"Mid"}},          // exactly on the event
        {0.5, 0.75, false, {}},               // not again
        {0.4, 3.0, false, {"Mid", "End"}},    // a long step: each once, end included
        {1.0, 2.0, false, {}},                // past the end of a clip that does not loop
    };
    for (const auto& c : cases) {
        std::vector<const AnimationEvent*> ev;
        once->CollectEvents(c.from, c.to, c.includeFrom, ev);
        EXPECT_EQ(Names(ev), c.expected) << c.from << ".." << c.to;
    }
    once->wrapMode = WrapMode::Loop;
    std::vector<const AnimationEvent*> ev;
    once->CollectEvents(0.6, 2.6, false, ev);  // two loop boundaries
    // Mid at 0.5 is already past at 0.6. The boundaries at 1 and 2 each give End and then Start,
    // and Mid follows at 1.5 and 2.5.
    EXPECT_EQ(Names(ev), (std::vector<std::string>{"End", "Start", "Mid", "End", "Start", "Mid"}));
}

TEST(AnimationClip, DamagedDescriptionsRaiseErrorsNamingTheSource) {
    // Each entry is valid JSON with a fault of meaning, such as two numbers for a position, an
    // event without a function, or an event at 2 in a clip of length 1.
    const char* bad[] = {
        R"([])",
        R"({"wrapMode": "sometimes"})",
        R"({"curves": {}})",
        R"({"curves": [{"property": "colour", "keys": [[0, 1]]}]})",
        R"({"curves": [{"property": "localPosition", "keys": []}]})",
        R"({"curves": [{"property": "localPosition", "keys": [[0, [1, 2]]]}]})",
        R"({"curves": [{"property": "localPosition", "keys": [[-1, [1, 2, 3]]]}]})",
        R"({"curves": [{"property": "localScale", "keys": [[0, [1, "a", 3]]]}]})",
        R"({"curves": [{"property": "enabled", "keys": [[0, true]]}]})",
        R"({"curves": [{"field": "alpha", "keys": [[0, 1]]}]})",
        R"({"curves": [{"property": "active", "interpolation": "cubic", "keys": [[0, true]]}]})",
        R"({"events": [{"time": 0.5}]})",
        R"({"events": [{"time": 0.5, "function": "F", "int": 1, "string": "x"}]})",
        R"({"events": [{"time": 0.5, "function": "F", "int": 1.5}]})",
        R"({"length": 1, "events": [{"time": 2, "function": "F"}]})",
    };
    for (const char* b : bad) {
        try {
            // A plain EXPECT_THROW would not give access to the message; an exception of another
            // type leaves the try block and fails the test.
            AnimationClip::FromJson(Json::parse(b), "clips/broken.anim.json");
            ADD_FAILURE() << "accepted " << b;
        } catch (const AnimationFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("clips/broken.anim.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(AnimationClip::FromFile("/nonexistent/x.anim.json"), AnimationFormatError);
}

TEST(AnimatorController, ReadsStatesAndRejectsInconsistentOnes) {
    auto rc = AnimatorController::FromJson(Json::parse(R"({
        "parameters": [{"name": "Draw", "type": "trigger"}, {"name": "Aim", "type": "bool", "default": true},
                       {"name": "ReloadSpeed", "type": "float", "default": 1.5}, {"name": "Shots", "type": "int"}],
        "defaultState": "Hidden",
        "states": [
          {"name": "Idle", "clip": {"name": "IdleClip", "length": 1}},
          {"name": "Hidden", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Draw"}], "duration": 0.2}]},
          {"name": "Reload", "speedParameter": "ReloadSpeed", "transitions": [{"to": "Idle", "exitTime": 1}]}],
        "anyState": [{"to": "Reload", "conditions": [{"parameter": "Shots", "mode": "equals", "threshold": 0}],
                      "canTransitionToSelf": false}]})"),
                                           "hands");
    auto* c = dynamic_cast<AnimatorController*>(rc.get());
    ASSERT_NE(c, nullptr);
    // States refer to each other by index in the order listed: Hidden is second, so 1, and its
    // transition to Idle leads to 0.
    EXPECT_EQ(c->defaultState, 1);
    EXPECT_EQ(c->states[1].transitions[0].destination, 0);
    EXPECT_TRUE(c->states[2].transitions[0].hasExitTime);
    EXPECT_EQ(c->FindParameter("Aim")->defaultBool, true);
    EXPECT_EQ(c->ClipFor(0)->name, "IdleClip");
    EXPECT_FALSE(c->anyStateTransitions[0].canTransitionToSelf);

    // Overrides replace by state name or by the replaced clip's name.
    AnimatorOverrideController o(rc);
    auto other = std::make_shared<AnimationClip>();
    other->name = "Other";
    o.SetOverride("IdleClip", other);
    EXPECT_EQ(o.ClipFor(0), other);
    auto byState = std::make_shared<AnimationClip>();
    o.SetOverride("Idle", byState);
    // The override by clip name is still set, so this shows that one by state name goes first.
    EXPECT_EQ(o.ClipFor(0), byState);
    // Hidden was described without a clip and has no override.
    EXPECT_EQ(o.ClipFor(1), nullptr);
    EXPECT_EQ(o.controller(), c);

    // Among these are a doubled state name, references to a state or parameter that does not
    // exist, a transition with neither exit time nor condition, and a float condition without a
    // mode or threshold.
    const char* bad[] = {
        R"({"states": []})",
        R"({"states": [{"name": "A"}, {"name": "A"}]})",
        R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
        R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
        R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X"}]}]}]})",
        R"({"parameters": [{"name": "F", "type": "float"}],
            "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "F"}]}]}]})",
        R"({"parameters": [{"name": "F", "type": "colour"}], "states": [{"name": "A"}]})",
        R"({"defaultState": "B", "states": [{"name": "A"}]})",
        R"({"states": [{"name": "A", "speedParameter": "Nope"}]})",
        R"({"states": [{"name": "A", "clip": 5}]})",
    };
    for (const char* b : bad) EXPECT_THROW(AnimatorController::FromJson(Json::parse(b), "bad"), AnimationFormatError) << b;
}
