// Animators and legacy animations in headless scenes stepped with a fixed delta.

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

using namespace engine;

// Records the animation events it receives, with the frame they came in.
class EventProbe : public Behaviour {
    YUVO_COMPONENT(EventProbe, Behaviour)
public:
    // One received event. The argument is folded into the text after a colon, so Sound(3) is
    // stored as "Sound:3" and a test can compare name and argument in one string.
    struct Call {
        std::string what;
        long long frame;
    };
    std::vector<Call> calls;
    // Curve targets. Both start at values other than those the override test expects, so a match
    // there shows that the curves wrote them.
    float alpha = 1;
    Color tint = Color::white();
    void Hit() { calls.push_back({"Hit", Time::frameCount()}); }
    void Sound(int i) { calls.push_back({"Sound:" + std::to_string(i), Time::frameCount()}); }
    void Say(const std::string& s) { calls.push_back({"Say:" + s, Time::frameCount()}); }
    void End() { calls.push_back({"End", Time::frameCount()}); }
    // Destroys its own object in the middle of event delivery. Once it returns, the probe is gone
    // and nothing may touch it.
    void Vanish() { DestroyImmediate(gameObject()); }
    // Compares the whole recorded text, so an event with an argument is counted under "Sound:3",
    // not under "Sound".
    int Count(const std::string& w) const {
        int n = 0;
        for (auto& c : calls) n += c.what == w;
        return n;
    }
};

YUVO_REGISTER(EventProbe) {
    // The clip JSON refers to these strings: events through "function", curves through "field".
    // Renaming one here means changing the clips below as well.
    type.Field("alpha", &EventProbe::alpha)
        .Field("tint", &EventProbe::tint)
        .Method("Hit", &EventProbe::Hit)
        .Method("Sound", &EventProbe::Sound)
        .Method("Say", &EventProbe::Say)
        .Method("End", &EventProbe::End)
        .Method("Vanish", &EventProbe::Vanish);
}

namespace {

std::shared_ptr<AnimationClip> Clip(const char* json) { return AnimationClip::FromJson(Json::parse(json), "test"); }

// Returns the base type because that is what the animator's field, SetController and the override
// controller are given in these tests.
std::shared_ptr<RuntimeAnimatorController> Controller(const char* json) {
    return AnimatorController::FromJson(Json::parse(json), "test");
}

// A clip one second long with events at its middle and its end.
const char* kSwing = R"({"name": "Swing", "length": 1, "events": [
    {"time": 0.5, "function": "Hit"}, {"time": 1, "function": "End"}],
    "curves": [{"property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]})";

// Gives each test a new scene and shuts the application down afterwards. Tests build objects with
// Make and then drive everything through Frames, since no time passes between steps.
class AnimScene : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::CreateScene("AnimTest"); }
    void TearDown() override { Application::Shutdown(); }
    // Points probe at the newest object, so after two calls only the second object's events can be
    // read through it.
    GameObject* Make(const char* name = "Model") {
        GameObject* go = GameObject::Create(name);
        probe = go->AddComponent<EventProbe>();
        return go;
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Application::Step(dt);
    }
    // Not owned: it belongs to the object from the last Make and must not be used after that
    // object is destroyed.
    EventProbe* probe = nullptr;
};

}  // namespace

// Plays the same clip with four step sizes. Whether a step lands on 0.5 or jumps across it, the
// event has to arrive exactly once, in the step whose end time first reaches it.
TEST_F(AnimScene, EventAtHalfASecondFiresOnceOnTheRightFrameAlsoWhenSteppedOver) {
    struct Case { float dt; long long frame; };
    const Case cases[] = {
        {0.125f, 4},  // lands exactly on 0.5
        {0.1f, 5},    // 0.5 after five steps
        {0.3f, 2},    // steps over it: 0.3 -> 0.6
        {0.33f, 2},   // 0.33 -> 0.66 (frame deltas are capped at 1/3 s)
    };
    for (const auto& c : cases) {
        GameObject* go = Make();
        auto* anim = go->AddComponent<Animation>();
        anim->clip = Clip(kSwing);
        anim->Play();
        // The frame counter runs on from case to case, so frames are compared relative to this
        // value. The first step counts as 1: with dt 0.125 the fourth step ends at 0.5 and gives
        // 4.
        long long start = Time::frameCount();
        // Twelve steps outlast the one-second clip even at the smallest delta: 12 * 0.1 = 1.2 s.
        // The surplus steps would also reveal a repeated event.
        Frames(12, c.dt);
        EXPECT_EQ(probe->Count("Hit"), 1) << c.dt;
        // Stops here if nothing arrived, because the next line indexes the first call.
        ASSERT_FALSE(probe->calls.empty());
        EXPECT_EQ(probe->calls[0].frame - start, c.frame) << c.dt;
        EXPECT_EQ(probe->Count("End"), 1) << c.dt;  // the clip-end event
        EXPECT_FALSE(anim->isPlaying());
        EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 2, 0));  // the end pose stays
        // Removes this case's object so that it takes no part in the steps of the next case.
        DestroyImmediate(go);
    }
}

TEST_F(AnimScene, EventsCarryTheirArgumentAndMissingReceiversAreReported) {
    GameObject* go = Make();
    auto* anim = go->AddComponent<Animation>();
    anim->clip = Clip(R"({"length": 0.4, "events": [{"time": 0.1, "function": "Sound", "int": 3},
        {"time": 0.2, "function": "Say", "string": "hello"}, {"time": 0.3, "function": "Nobody"}]})");
    // Capturing has to begin before the steps that deliver the event without a receiver.
    LogCapture log;
    anim->Play();
    // Runs to 0.5 s, past all three events and the clip's end at 0.4. The probe records two calls,
    // and the third event shows up only in the log.
    Frames(5, 0.1f);
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(probe->calls[0].what, "Sound:3");
    EXPECT_EQ(probe->calls[1].what, "Say:hello");
    EXPECT_TRUE(log.ContainsPart("Nobody has no receiver"));
}

// Both events share the time 0.2 and so fall due in the same step. Vanish comes first and destroys
// the object, so the evaluation must stop before it delivers Hit to a dead probe.
TEST_F(AnimScene, AnEventThatDestroysTheObjectEndsTheEvaluation) {
    GameObject* go = Make();
    auto* animator = go->AddComponent<Animator>();
    animator->runtimeAnimatorController = Controller(R"({"states": [{"name": "A", "clip":
        {"length": 1, "events": [{"time": 0.2, "function": "Vanish"}, {"time": 0.2, "function": "Hit"}]}}]})");
    // The raw pointer dangles once the event has fired. The Ref can still be asked, and it turns
    // false when its object is destroyed.
    Ref<GameObject> ref(go);
    // The object goes at about the second step. The remaining steps show that the scene carries on
    // without the animator.
    Frames(5, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(AnimScene, TriggerFiresOneTransitionAndIsConsumed) {
    GameObject* go = Make();
    auto* a = go->AddComponent<Animator>();
    // Attack can also go to itself on the same trigger. A trigger left set after Idle's transition
    // would therefore restart Attack, which makes consumption visible.
    a->runtimeAnimatorController = Controller(R"({
        "parameters": [{"name": "Attack", "type": "trigger"}],
        "states": [
          {"name": "Idle", "clip": {"length": 1, "wrapMode": "loop"},
           "transitions": [{"to": "Attack", "conditions": [{"parameter": "Attack"}]}]},
          {"name": "Attack", "clip": {"length": 0.5, "events": [{"time": 0.5, "function": "End"}]},
           "transitions": [{"to": "Idle", "exitTime": 1}, {"to": "Attack", "conditions": [{"parameter": "Attack"}]}]}]})");
    Frames(3, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    a->SetTrigger("Attack");
    // A set trigger reads as true until a transition uses it, and no step has run yet.
    EXPECT_TRUE(a->GetBool("Attack"));
    // The transition has no duration, so a single step makes Attack the current state without a
    // blend.
    Frames(1, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Attack"));
    EXPECT_FALSE(a->GetBool("Attack"));  // consumed: Attack does not restart itself
    // Adds 0.4 s to a clip of 0.5 s, so exit time 1, the full length, is still ahead.
    Frames(4, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Attack"));
    Frames(2, 0.1f);  // exit time 1 reached: back to Idle, once
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    // The event sits at 0.5, the very point where the state is left. It must still be delivered,
    // and only once.
    EXPECT_EQ(probe->Count("End"), 1);
    // Idle loops for another full second. With the trigger used up, nothing leads out of it.
    Frames(10, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    // A reset trigger fires nothing.
    a->SetTrigger("Attack");
    // Both calls happen between steps, so no evaluation sees the trigger set.
    a->ResetTrigger("Attack");
    Frames(2, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST_F(AnimScene, ConditionsAnyStateAndCrossfadeBlend) {
    GameObject* go = Make();
    auto* a = go->AddComponent<Animator>();
    // Stand holds x at 0 and Walk holds it at 4, so x shows the blend weight directly. The
    // transition to Die lists two conditions, and both must hold.
    a->runtimeAnimatorController = Controller(R"({
        "parameters": [{"name": "Move", "type": "float"}, {"name": "Dead", "type": "bool"}, {"name": "Hp", "type": "int", "default": 3}],
        "states": [
          {"name": "Stand", "clip": {"curves": [{"property": "localPosition", "keys": [[0, [0, 0, 0]]]}]},
           "transitions": [{"to": "Walk", "conditions": [{"parameter": "Move", "mode": "greater", "threshold": 0.1}],
                            "duration": 0.4}]},
          {"name": "Walk", "clip": {"curves": [{"property": "localPosition", "keys": [[0, [4, 0, 0]]]}]}},
          {"name": "Die"}],
        "anyState": [{"to": "Die", "conditions": [{"parameter": "Dead"}, {"parameter": "Hp", "mode": "less", "threshold": 1}],
                      "canTransitionToSelf": false}]})");
    Frames(2, 0.1f);
    a->SetFloat("Move", 1);
    Frames(1, 0.1f);  // transition starts
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_TRUE(a->GetNextAnimatorStateInfo().IsName("Walk"));
    // The step that started the transition added nothing to the blend. Two more give 0.2 / 0.4 =
    // 0.5, so x is 0 * 0.5 + 4 * 0.5 = 2.
    Frames(2, 0.1f);  // halfway through the 0.4 s blend
    EXPECT_NEAR(go->transform()->localPosition().x, 2.0f, 1e-4);
    // Completes the 0.4 s, after which Walk is the current state and x is fully 4.
    Frames(2, 0.1f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Walk"));
    EXPECT_NEAR(go->transform()->localPosition().x, 4.0f, 1e-4);
    a->SetBool("Dead", true);  // Hp still 3: not yet
    Frames(2, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Walk"));
    a->SetInteger("Hp", 0);
    // Hp 0 is below 1 and Dead is still true, so the any-state transition applies from Walk. It
    // has no duration and finishes within this step.
    Frames(1, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Die"));
    // Both conditions still hold. If Die could enter itself, each step would restart it and
    // normalizedTime would stay near 0 instead of passing 0.4.
    Frames(5, 0.1f);  // no transition to itself
    EXPECT_GT(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.4f);
    LogCapture log;
    a->SetFloat("NoSuch", 1);
    a->SetBool("Move", true);  // wrong type
    a->Play("NoState");
    // One warning for each of the three calls: an unknown parameter, a bool set on a float
    // parameter and an unknown state.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
}

TEST_F(AnimScene, RealTimeAnimatorAdvancesWhilePausedAndGameTimeOneDoesNot) {
    // Both animators share this controller, yet each keeps its own state and progress.
    auto controller = Controller(R"({"states": [{"name": "Fade", "clip": {"length": 2}}]})");
    GameObject* g1 = Make("Game");
    auto* game = g1->AddComponent<Animator>();
    game->runtimeAnimatorController = controller;
    GameObject* g2 = Make("Ui");
    auto* ui = g2->AddComponent<Animator>();
    ui->runtimeAnimatorController = controller;
    ui->updateMode = AnimatorUpdateMode::UnscaledTime;
    // With time scale 1 both modes agree: 0.5 s of a 2 s clip is 0.25.
    Frames(5, 0.1f);
    EXPECT_NEAR(game->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4);
    EXPECT_NEAR(ui->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4);
    Time::SetTimeScale(0);
    // The scaled delta is now 0, so only the unscaled animator goes on, to 1.0 / 2 = 0.5.
    Frames(5, 0.1f);
    EXPECT_NEAR(game->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4);
    EXPECT_NEAR(ui->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4);
    Time::SetTimeScale(1);
    game->speed = 2;
    game->SetEnabled(false);  // a disabled animator stands still
    Frames(5, 0.1f);
    // Set only after the animator was disabled, so the old progress is not carried over.
    game->keepAnimatorStateOnDisable = true;
    game->SetEnabled(true);
    // One step at speed 2 covers 0.2 s of the 2 s clip, which is 0.1. Had the progress been kept,
    // it would be 0.25 + 0.1 = 0.35.
    Frames(1, 0.1f);
    EXPECT_NEAR(game->GetCurrentAnimatorStateInfo().normalizedTime, 0.1f, 1e-4);  // restarted at the default state
}

TEST_F(AnimScene, ControllerSwapKeepsMatchingParametersAndStartsTheNewDefaultState) {
    GameObject* go = Make();
    auto* a = go->AddComponent<Animator>();
    a->runtimeAnimatorController = Controller(R"({
        "parameters": [{"name": "AimingMode", "type": "bool"}, {"name": "ReloadSpeed", "type": "float", "default": 1},
                       {"name": "Ammo", "type": "int"}, {"name": "Only", "type": "float"}],
        "states": [{"name": "PistolIdle"}]})");
    a->SetBool("AimingMode", true);
    a->SetFloat("ReloadSpeed", 1.5f);
    a->SetInteger("Ammo", 7);
    Frames(2, 0.1f);
    // SetController swaps at once: the parameter checks below run before any step. Values carry
    // over only where both name and type match, so ReloadSpeed stays 1.5 instead of taking the new
    // default 2.
    a->SetController(Controller(R"({
        "parameters": [{"name": "AimingMode", "type": "bool"}, {"name": "ReloadSpeed", "type": "float", "default": 2},
                       {"name": "Ammo", "type": "float", "default": 0.5}, {"name": "Draw", "type": "trigger"}],
        "defaultState": "Hidden", "states": [{"name": "ShotgunIdle"}, {"name": "Hidden"}]})"));
    EXPECT_TRUE(a->GetBool("AimingMode"));           // same name and type: kept
    EXPECT_FLOAT_EQ(a->GetFloat("ReloadSpeed"), 1.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("Ammo"), 0.5f);       // type changed: the new default
    EXPECT_FALSE(a->HasParameter("Only"));
    EXPECT_TRUE(a->HasParameter("Draw"));
    // Enters Hidden although ShotgunIdle is listed first, because "defaultState" names it.
    Frames(1, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Hidden"));
    // Assigning the field by name swaps the same way at the next evaluation.
    a->runtimeAnimatorController = Controller(R"({"parameters": [{"name": "AimingMode", "type": "bool"}],
        "states": [{"name": "Other"}]})");
    // Until this step the field assignment has no effect. Without a "defaultState" the first
    // listed state, Other, is entered.
    Frames(1, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Other"));
    EXPECT_TRUE(a->GetBool("AimingMode"));
}

TEST_F(AnimScene, OverrideControllerReplacesSampleClipsOfTheSharedController) {
    auto shared = Controller(R"({"parameters": [{"name": "Show", "type": "trigger"}],
        "states": [{"name": "Idle", "transitions": [{"to": "Show", "conditions": [{"parameter": "Show"}]}]},
                   {"name": "Show", "clip": {"name": "Sample_Show", "length": 1}}]})");
    // Wraps the shared controller, keeping its states and parameters. Overrides are looked up by
    // the name of the clip they replace, here "Sample_Show", not by the state's name.
    auto over = std::make_shared<AnimatorOverrideController>(shared);
    over->SetOverride("Sample_Show", Clip(R"({"length": 0.5, "curves": [
        {"component": "EventProbe", "field": "alpha", "keys": [[0, 0], [0.5, 1]]},
        {"component": "EventProbe", "field": "tint", "keys": [[0, [0, 0, 0, 0]], [0.5, [1, 0.5, 0, 1]]]}]})"));
    GameObject* go = Make("Window");
    auto* a = go->AddComponent<Animator>();
    a->SetController(over);
    a->SetTrigger("Show");
    // This step only takes the transition, and Show starts from its beginning.
    Frames(1, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Show"));
    // 0.25 s is halfway through the 0.5 s replacement clip, so alpha is 0.5 and each tint channel
    // is half of its last key.
    Frames(2, 0.125f);
    EXPECT_NEAR(probe->alpha, 0.5f, 1e-4);
    EXPECT_EQ(probe->tint, Color(0.5f, 0.25f, 0, 0.5f));
    // The replacement's length is reported, not the 1 s of the sample clip.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().length, 0.5f, 1e-6);
}

TEST_F(AnimScene, ClipsAnimateChildrenByPathTheirActiveFlagsAndRotation) {
    GameObject* go = Make("Door");
    GameObject* leaf = GameObject::Create("Leaf", go->transform());
    GameObject* lamp = GameObject::Create("Lamp", leaf->transform());
    auto* anim = go->AddComponent<Animation>();
    // Keeps the animation from starting by itself, so that Play("Open") below begins it at a known
    // time.
    anim->playAutomatically = false;
    // Paths are relative to the object with the Animation. The last curve names a child that does
    // not exist, and the other two must still play.
    anim->AddClip(Clip(R"({"length": 1, "curves": [
        {"path": "Leaf", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
        {"path": "Leaf/Lamp", "property": "active", "keys": [[0, true], [0.5, false]]},
        {"path": "Missing/Child", "property": "localScale", "keys": [[0, [2, 2, 2]]]}]})"), "Open");
    EXPECT_EQ(anim->GetClipCount(), 1);
    EXPECT_TRUE(anim->Play("Open"));
    Frames(1, 0.25f);
    EXPECT_TRUE(lamp->activeSelf());
    // At 0.5 s the rotation is interpolated to 90 * 0.5 = 45 degrees, while the active flag, which
    // cannot be blended, switches.
    Frames(1, 0.25f);
    EXPECT_NEAR(leaf->transform()->localEulerAngles().y, 45.0f, 1e-3);
    EXPECT_FALSE(lamp->activeSelf());  // a step at its key
    // Runs to 1.25 s, past the end, and the last key's 90 degrees remain.
    Frames(3, 0.25f);
    EXPECT_NEAR(leaf->transform()->localEulerAngles().y, 90.0f, 1e-3);
}

TEST_F(AnimScene, LegacyAnimationPlaysDefaultOnEnableQueuesAndCrossfades) {
    auto fadeHide = Clip(R"({"name": "Panel_FadeHide", "length": 0.4, "events": [{"time": 0.4, "function": "End"}],
        "curves": [{"property": "localPosition", "keys": [[0, [0, 0, 0]], [0.4, [0, 0, 0]]]}]})");
    auto intro = Clip(R"({"name": "Intro", "length": 0.2, "events": [{"time": 0.2, "function": "Hit"}],
        "curves": [{"property": "localPosition", "keys": [[0, [8, 0, 0]], [0.2, [8, 0, 0]]]}]})");
    GameObject* go = Make("StartScreen");
    // Inactive during setup, so that the clip is already assigned when the component is enabled.
    go->SetActive(false);
    auto* anim = go->AddComponent<Animation>();
    anim->clip = intro;
    anim->clips = {intro, fadeHide};
    go->SetActive(true);  // the default clip plays on enable
    EXPECT_TRUE(anim->IsPlaying("Intro"));
    anim->PlayQueued("Panel_FadeHide");
    EXPECT_FALSE(anim->IsPlaying("Panel_FadeHide"));
    // 0.3 s takes the 0.2 s intro past its end, which lets the queued clip begin.
    Frames(3, 0.1f);
    EXPECT_EQ(probe->Count("Hit"), 1);
    EXPECT_TRUE(anim->IsPlaying("Panel_FadeHide"));  // started once the intro ended
    anim->CrossFade("Intro", 0.2f);
    // 0.1 s of the 0.2 s fade gives both clips half the weight: 8 * 0.5 + 0 * 0.5 = 4. Both count
    // as playing meanwhile.
    Frames(1, 0.1f);
    EXPECT_TRUE(anim->IsPlaying("Intro"));
    EXPECT_TRUE(anim->IsPlaying("Panel_FadeHide"));
    EXPECT_NEAR(go->transform()->localPosition().x, 4.0f, 1e-3);  // halfway through the fade
    // The fade is complete, which stops the old clip. It has run for at most 0.3 s of its 0.4 s,
    // so it did not simply reach its end.
    Frames(1, 0.1f);
    EXPECT_FALSE(anim->IsPlaying("Panel_FadeHide"));
    LogCapture log;
    EXPECT_FALSE(anim->Play("NoSuchClip"));
    EXPECT_TRUE(log.ContainsPart("NoSuchClip"));
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimScene, AssetsLoadThroughResources) {
    Resources::SetAssetsFolder(YUVO_SOURCE_ASSETS_DIR);
    auto door = Resources::Load<RuntimeAnimatorController>("animations/doors/Door");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->controller(), nullptr);
    // FindState gives an index, and 0 is a valid one, so the check is for not negative.
    EXPECT_GE(door->controller()->FindState("Locked"), 0);
    auto fade = Resources::Load<AnimationClip>("animations/ui/Panel_FadeHide");
    ASSERT_NE(fade, nullptr);
    EXPECT_GT(fade->length(), 0);
    auto ui = Resources::Load<RuntimeAnimatorController>("animations/ui/UIAnimator");
    ASSERT_NE(ui, nullptr);
    LogCapture log;
    // A missing asset yields a null pointer and a log entry naming it.
    EXPECT_EQ(Resources::Load<AnimationClip>("animations/none/Missing"), nullptr);
    EXPECT_TRUE(log.ContainsPart("Missing"));
    for (const char* t : {"Animator", "Animation"}) EXPECT_NE(TypeRegistry::Find(t), nullptr) << t;
    // Drops the assets loaded here so that the cache does not carry them beyond this test.
    Resources::ClearCache();
}
