/*
 * Checks when coroutines started on a behaviour resume, in which order, and what ends them.
 * Runner's routines note their progress together with the current frame number, and the tests
 * advance the engine with Step and compare those notes. The fixture has already run frame 1 when a
 * test begins, and a step lasts 0.02 seconds, so an expected frame is 1 plus the steps needed.
 * Game waits stand still at time scale zero while real-time waits go on. Stopping a routine, or
 * its owner, must keep it from resuming again.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
class Runner : public Behaviour {
    YUVO_COMPONENT(Runner, Behaviour)
public:
    std::vector<std::string> steps;
    // The frame is read at the moment of the call, so "game@26" states when a routine resumed, not
    // when it was started.
    void Mark(const std::string& s) { steps.push_back(s + "@" + std::to_string(Time::frameCount())); }

    Routine Waits(float gameSeconds, float realSeconds) {
        Mark("begin");
        co_await WaitForSeconds(gameSeconds);
        Mark("game");
        co_await WaitForSecondsRealtime(realSeconds);
        Mark("real");
    }
    Routine Zero() {
        Mark("zero-begin");
        // A wait of zero still suspends; the rest runs on the next frame rather than inside
        // StartCoroutine.
        co_await WaitForSeconds(0);
        Mark("zero-end");
    }
    Routine Child() {
        Mark("child-begin");
        co_await NextFrame();
        co_await NextFrame();
        Mark("child-end");
    }
    Routine Parent() {
        Mark("parent-begin");
        co_await Child();
        Mark("parent-end");
    }
    Routine Forever() {
        for (;;) {
            Mark("tick");
            co_await NextFrame();
        }
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    bool flag = false;
    Routine Until() {
        // The condition reads the member through this on each poll, so a test can set flag between
        // steps and release the routine.
        co_await WaitUntil([this] { return flag; });
        Mark("until");
    }
    void Ping() { Mark("ping"); }
    // Marks `tag` after one wait of the given kind, then once a frame.
    enum class Wait { Frame, Game, Real, Until };
    // The tag is taken by value because it is used after the first suspension; a reference could
    // outlive the caller's temporary string.
    Routine Tagged(std::string tag, Wait kind) {
        switch (kind) {
            case Wait::Frame: co_await NextFrame(); break;
            // 0.01 seconds is shorter than one 0.02 second step, so this wait is ready on the very
            // next frame, just like the frame wait.
            case Wait::Game: co_await WaitForSeconds(0.01f); break;
            case Wait::Real: co_await WaitForSecondsRealtime(0.01f); break;
            case Wait::Until: co_await WaitUntil([] { return true; }); break;
        }
        for (;;) {
            Mark(tag);
            co_await NextFrame();
        }
    }
    Routine After(std::string tag, float seconds) {
        co_await WaitForSeconds(seconds);
        Mark(tag);
    }
    // Assigned by the test after Stopper has started; it is read only when Stopper resumes, one
    // frame later.
    RoutineHandle victim;
    Routine Stopper() {
        co_await NextFrame();
        Mark("stopper");
        StopCoroutine(victim);
    }
    Routine Starter() {
        co_await NextFrame();
        Mark("starter");
        StartCoroutine(Tagged("started", Wait::Frame));
        co_await NextFrame();
    }
    // Goes through both special waits in a row: first the end of the frame, then the next fixed
    // step, with a mark after each.
    Routine AfterDrawing() {
        Mark("asked");
        co_await WaitForEndOfFrame();
        Mark("drawn");
        co_await WaitForFixedUpdate();
        Mark("fixed");
    }
};
}  // namespace

YUVO_REGISTER(Runner) { type.Method("Ping", &Runner::Ping); }

class Routines : public testsupport::EngineTest {
protected:
    Runner* r = nullptr;
    void SetUp() override {
        // The base fixture has to be set up before an object can be created and stepped.
        EngineTest::SetUp();
        r = GameObject::Create("runner")->AddComponent<Runner>();
        Step();  // frame 1
    }
};

TEST_F(Routines, RunAtOnceToTheFirstWaitAndGameWaitsStopAtTimeScaleZero) {
    r->StartCoroutine(r->Waits(0.1f, 0.1f));
    EXPECT_EQ(r->steps, std::vector<std::string>{"begin@1"});
    Time::SetTimeScale(0);
    Step(20);  // 0.4 real seconds, no game time
    EXPECT_EQ(r->steps.size(), 1u);
    Time::SetTimeScale(1);
    // The 20 paused steps end on frame 21 without using up any of the wait. Five more steps of
    // 0.02 make the 0.1 seconds, hence frame 26.
    Step(5);  // game 0.1 s reached on frame 26
    ASSERT_EQ(r->steps.size(), 2u);
    EXPECT_EQ(r->steps[1], "game@26");
    // Real-time wait runs while paused.
    Time::SetTimeScale(0);
    // The real-time wait began on frame 26, when the game wait ended, and 0.1 seconds are five
    // steps, so it ends on frame 31 although game time stands still.
    Step(5);
    ASSERT_EQ(r->steps.size(), 3u);
    EXPECT_EQ(r->steps[2], "real@31");
}

TEST_F(Routines, ZeroSecondsResumesOnALaterFrameAndConditionsArePolled) {
    r->StartCoroutine(r->Zero());
    EXPECT_EQ(r->steps, std::vector<std::string>{"zero-begin@1"});
    Step();
    EXPECT_EQ(r->steps.back(), "zero-end@2");
    r->StartCoroutine(r->Until());
    // Frames 3 to 5 poll the condition and find it false; with flag set, the poll on frame 6 lets
    // the routine go on.
    Step(3);
    EXPECT_EQ(r->steps.back(), "zero-end@2");
    r->flag = true;
    Step();
    EXPECT_EQ(r->steps.back(), "until@6");
}

TEST_F(Routines, AwaitingAnotherRoutineWaitsForItsEnd) {
    r->StartCoroutine(r->Parent());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"parent-begin@1", "child-begin@1"}));
    // The child needs two frames and ends on frame 3. The parent goes on in that same frame, with
    // no extra frame for the hand-over.
    Step(2);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"parent-begin@1", "child-begin@1", "child-end@3", "parent-end@3"}));
}

TEST_F(Routines, StopWithTheirOwnerAndOnRequest) {
    struct Case {
        const char* what;
        std::function<void(Runner*)> stop;
    };
    const Case cases[] = {
        {"disable", [](Runner* x) { x->SetEnabled(false); }},
        {"deactivate", [](Runner* x) { x->gameObject()->SetActive(false); }},
        {"stop all", [](Runner* x) { x->StopAllCoroutines(); }},
        {"destroy", [](Runner* x) { Destroy(x->gameObject()); }},
    };
    for (const Case& c : cases) {
        Runner* x = GameObject::Create(c.what)->AddComponent<Runner>();
        RoutineHandle h = x->StartCoroutine(x->Forever());
        Step(2);
        // One tick at the start and one for each of the two steps.
        EXPECT_EQ(x->steps.size(), 3u) << c.what;
        EXPECT_TRUE(h.IsRunning());
        // Tells whether the runner outlived the stop. In the destroy case x must not be used
        // afterwards, while the handle h can still be asked.
        Ref<Runner> alive(x);
        c.stop(x);
        Step(3);
        if (alive) {
            EXPECT_EQ(x->steps.size(), 3u) << c.what;
            // Re-enabling does not bring the routine back.
            x->SetEnabled(true);
            x->gameObject()->SetActive(true);
            Step();
            EXPECT_EQ(x->steps.size(), 3u) << c.what;
        }
        EXPECT_FALSE(h.IsRunning()) << c.what;
    }
    // A single routine by its handle.
    RoutineHandle h = r->StartCoroutine(r->Forever());
    r->StopCoroutine(h);
    Step(2);
    // The single mark comes from the start itself, which runs to the first wait before the handle
    // is returned.
    EXPECT_EQ(r->steps.size(), 1u);
}

TEST_F(Routines, ExceptionsAreLoggedAndEndTheRoutineOnly) {
    RoutineHandle h = r->StartCoroutine(r->Throws());
    Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("Exception: routine failed"));
    // The same runner still accepts and finishes routines after one of them threw: this one starts
    // on frame 2 and ends on frame 3.
    r->StartCoroutine(r->Zero());
    Step();
    EXPECT_EQ(r->steps.back(), "zero-end@3");
}

TEST_F(Routines, DelayedCallsByNameRunInGameTime) {
    r->Invoke("Ping", 0.05f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    // Two steps give 0.04 seconds, short of 0.05. The ten paused steps add nothing, so the call
    // comes with the next running step, on frame 14.
    Step(2);
    EXPECT_TRUE(r->steps.empty());
    Time::SetTimeScale(0);
    Step(10);
    EXPECT_TRUE(r->steps.empty());
    Time::SetTimeScale(1);
    Step(1);
    EXPECT_EQ(r->steps, std::vector<std::string>{"ping@14"});
    r->Invoke("Ping", 0.02f);
    r->CancelInvoke("Ping");
    Step(3);
    EXPECT_EQ(r->steps.size(), 1u);
    // The name is looked up when the call falls due, so the message is expected only after a step.
    r->Invoke("NoSuchMethod", 0);
    Step();
    EXPECT_TRUE(log.Contains("Trying to Invoke method: Runner.NoSuchMethod couldn't be called."));
}

TEST_F(Routines, EndOfFrameWaitsResumeAfterTheFrameIsDrawn) {
    // Marks the drawing stage of each frame, which gives the other marks something to be ordered
    // against.
    int hook = Application::AddHook(FrameStage::Render, [this] { r->Mark("render"); });
    r->StartCoroutine(r->AfterDrawing());
    Step();
    EXPECT_EQ(r->steps, (std::vector<std::string>{"asked@1", "render@2", "drawn@2"}));
    Step();  // resumed in the next frame's fixed step, before drawing
    EXPECT_EQ(r->steps, (std::vector<std::string>{"asked@1", "render@2", "drawn@2", "fixed@3", "render@3"}));
    // The hook refers to this fixture, so it must not stay registered after the test.
    Application::RemoveHook(hook);
}

TEST_F(Routines, ThoseReadyInOneFrameResumeInStartOrderWhateverTheyWaitFor) {
    using W = Runner::Wait;
    // The four kinds of wait are mixed on purpose: all are ready on frame 2, and only the order of
    // starting may decide who resumes first. Each routine then waits frame by frame, and the order
    // holds on frame 3 too.
    r->StartCoroutine(r->Tagged("a", W::Real));
    r->StartCoroutine(r->Tagged("b", W::Frame));
    r->StartCoroutine(r->Tagged("c", W::Until));
    r->StartCoroutine(r->Tagged("d", W::Game));
    r->StartCoroutine(r->Tagged("e", W::Frame));
    Step(2);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"a@2", "b@2", "c@2", "d@2", "e@2", "a@3", "b@3", "c@3", "d@3",
                                                  "e@3"}));
}

TEST_F(Routines, TimersResumeOnTheFrameTheirTimeIsReachedWhateverOrderTheyWereSet) {
    const std::pair<const char*, float> timers[] = {{"t100", 0.1f}, {"t20", 0.02f}, {"t60", 0.06f}, {"t40", 0.04f},
                                                    {"t60b", 0.06f}};
    for (const auto& [tag, seconds] : timers) r->StartCoroutine(r->After(tag, seconds));
    Step(6);
    // With 0.02 seconds a step, 0.1 is five steps and lands on frame 6, and 0.04 is two and lands
    // on frame 3. t60 and t60b fall due together and keep their start order.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"t20@2", "t40@3", "t60@4", "t60b@4", "t100@6"}));
}

TEST_F(Routines, StoppedInAPassOrReplacedInTheirSlotTheyNeverResumeAgain) {
    // Stopped by a routine that resumes before it in the same frame.
    r->StartCoroutine(r->Stopper());
    // Started second, so Stopper resumes first on frame 2 and ends this one before its turn,
    // although both were ready.
    r->victim = r->StartCoroutine(r->Tagged("victim", Runner::Wait::Frame));
    Step(2);
    EXPECT_EQ(r->steps, std::vector<std::string>{"stopper@2"});
    EXPECT_FALSE(r->victim.IsRunning());

    // A stopped timer wait whose time comes later does not wake the routine
    // started after it.
    r->steps.clear();
    // It would have been due on frame 5. The routine started next marks every frame from 4 to 7
    // exactly once, so a stale timer waking it would show as an extra or misplaced mark.
    RoutineHandle timer = r->StartCoroutine(r->After("timer", 0.04f));
    r->StopCoroutine(timer);
    r->StartCoroutine(r->Tagged("next", Runner::Wait::Frame));
    Step(4);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"next@4", "next@5", "next@6", "next@7"}));
}

TEST_F(Routines, OneStartedByARoutineRunsAtOnceAndResumesFromTheNextFrame) {
    r->StartCoroutine(r->Starter());
    Step();
    EXPECT_EQ(r->steps, (std::vector<std::string>{"starter@2"}));
    // The new routine ran at once on frame 2, but only up to its own first wait, so its first mark
    // comes on frame 3.
    Step();
    EXPECT_EQ(r->steps, (std::vector<std::string>{"starter@2", "started@3"}));
}

TEST_F(Routines, LiveTimersKeepTheirFramesWhenManyStoppedOnesAreDropped) {
    RoutineHandle live = r->StartCoroutine(r->After("live", 0.1f));
    for (int i = 0; i < 200; ++i) {
        // An hour's wait never falls due within the test, so these entries can leave only by being
        // stopped. The live timer set before them and the short one set after must still come on
        // frames 6 and 3.
        RoutineHandle h = r->StartCoroutine(r->After("stopped", 3600));
        r->StopCoroutine(h);
    }
    r->StartCoroutine(r->After("short", 0.04f));
    Step(6);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"short@3", "live@6"}));
    EXPECT_FALSE(live.IsRunning());
}
