/*
 * Checks the order in which the engine calls behaviours as they are created, stepped, disabled and
 * destroyed. Small behaviours append "name:callback" entries to one list shared through Calls(),
 * which the fixture empties before each test. A test builds objects, runs frames with Step and
 * compares what TakeCalls hands over, so entries from the setup must be taken first or they turn
 * up in the next comparison. Errors thrown on purpose are read back from the captured log. Plain
 * Destroy works in two stages, detaching at once and deleting at the end of the frame, so tests
 * look both before and after a Step.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/action_list.h"
#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/single_instance.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace engine;
using testsupport::Calls;

namespace {

// Logs every callback as "name:Callback".
class Recorder : public Behaviour {
    YUVO_COMPONENT(Recorder, Behaviour)
public:
    bool throwInUpdate = false;
    void Log(const char* what) { Calls().push_back(name() + ":" + what); }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        Log("Update");
        // Thrown after logging, so the failing Update still appears in the list.
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// Logs the frame's callbacks in order, routine steps included, and fails on request.
class Stepper : public Behaviour {
    YUVO_COMPONENT(Stepper, Behaviour)
public:
    std::string failIn;  // a callback name, or "" for none
    void Log(const std::string& what) {
        Calls().push_back(name() + ":" + what);
        // The entry is written before the throw, so a failing callback is recorded too. The
        // comparison is with the logged word, which for focus changes is "Focus" or "Blur" and not
        // the callback's name.
        if (what == failIn) throw std::runtime_error(name() + " failed in " + what);
    }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void OnApplicationFocus(bool focused) override { Log(focused ? "Focus" : "Blur"); }
    void Ping() { Log("Ping"); }
    // Logs before it waits, which gives one entry per frame. An exception from Log leaves the
    // coroutine and ends it for good.
    Routine Ticks() {
        for (;;) {
            Log("Routine");
            co_await NextFrame();
        }
    }
};

// Removes itself from its first Update.
class OneShot : public Behaviour {
    YUVO_COMPONENT(OneShot, Behaviour)
public:
    void Update() override {
        Calls().push_back(name() + ":OneShot");
        // The object must outlive this call: the next line still runs on it and asks for its own
        // type. Destroy only hides the component from lookups here, and deletion waits for the end
        // of the frame.
        Destroy(this);
        Calls().push_back(GetComponent<OneShot>() ? "still listed" : "gone at once");
    }
};

// A manager that registers itself when created; Seeker looks for it in Awake.
class Manager : public Behaviour, public SingleInstance<Manager> {
    YUVO_COMPONENT(Manager, Behaviour)
};
class Seeker : public Behaviour {
    YUVO_COMPONENT(Seeker, Behaviour)
public:
    // Kept from the moment of Awake, because by the time the test looks the manager exists in any
    // case.
    bool sawManager = false;
    void Awake() override {
        sawManager = Manager::Instance() != nullptr;
        Calls().push_back(name() + ":Awake");
    }
    void OnEnable() override { Calls().push_back(name() + ":OnEnable"); }
    void Start() override { Calls().push_back(name() + ":Start"); }
};

// Creates a sibling from Awake, to show Start waits for everything built before it.
class Spawner : public Behaviour {
    YUVO_COMPONENT(Spawner, Behaviour)
public:
    // The new object's Awake and OnEnable run inside this call, nested in the Spawner's own Awake.
    void Awake() override { GameObject::Create("spawned")->AddComponent<Recorder>(); }
};

}  // namespace

YUVO_REGISTER(Recorder) {}
YUVO_REGISTER(Spawner) {}
// Registering Ping lets Invoke, SendMessage and bound calls find it by its name.
YUVO_REGISTER(Stepper) { type.Field("failIn", &Stepper::failIn).Method("Ping", &Stepper::Ping); }
YUVO_REGISTER(OneShot) {}
YUVO_REGISTER(Manager) {}
YUVO_REGISTER(Seeker) {}

class Lifecycle : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Calls().clear();
    }
    // Copies the list and then clears the shared one, so each comparison covers only what happened
    // since the last call. A reference instead of a copy would come back empty.
    std::vector<std::string> TakeCalls() {
        auto c = Calls();
        Calls().clear();
        return c;
    }
};

TEST_F(Lifecycle, OrderOfCallbacksOverFramesAndDestroyAtEndOfFrame) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, while Start waits for the first frame.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a:Update", "a:LateUpdate"}));

    GameObject* parent = GameObject::Create("parent");
    a->transform()->SetParent(parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 1);
    // The handle turns false once the object is deleted, which the raw pointer cannot show.
    Ref<GameObject> handle(a);
    Destroy(a);
    EXPECT_EQ(parent->transform()->childCount(), 0);  // leaves its parent at once
    EXPECT_TRUE(handle);                               // still there until the frame ends
    EXPECT_TRUE(TakeCalls().empty());
    Step();
    // The frame that deletes the object gives it no more Update or LateUpdate, just the two
    // closing callbacks.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledBehavioursGetNoCallbacks) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    // Set before the Recorder is added, so the child's component stays asleep and logs nothing
    // yet.
    root->SetActive(false);
    auto* r = child->AddComponent<Recorder>();
    GameObject* off = GameObject::Create("off");
    auto* disabled = off->AddComponent<Recorder>();
    // The object is active, so Awake and OnEnable have already run inside AddComponent; disabling
    // now adds OnDisable, and no Start follows.
    disabled->SetEnabled(false);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"off:Awake", "off:OnEnable", "off:OnDisable"}));
    Step(3);
    EXPECT_TRUE(TakeCalls().empty());
    // A behaviour disabled in a dormant object still wakes, but never enables.
    GameObject* later = GameObject::Create("later");
    later->SetActive(false);
    later->AddComponent<Recorder>()->SetEnabled(false);
    later->SetActive(true);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"later:Awake"});

    // Activation through the ancestor wakes the child.
    root->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"child:Start", "child:Update", "child:LateUpdate"}));

    child->SetActive(false);
    EXPECT_FALSE(r->isActiveAndEnabled());
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"child:OnDisable"});
    root->SetActive(false);
    // The child's own flag and its state in the hierarchy are separate: switching the child on
    // under an inactive root wakes nothing.
    child->SetActive(true);  // active self, still not in hierarchy
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Step();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(Lifecycle, StartRunsAfterEveryObjectBuiltWithIt) {
    GameObject* g = GameObject::Create("g");
    // Spawner's Awake runs within this call, so both entries of "spawned" come before g:Awake,
    // which is logged when the Recorder is added on the next line.
    g->AddComponent<Spawner>();
    g->AddComponent<Recorder>();
    Step();
    auto calls = TakeCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "spawned:Awake");
    EXPECT_EQ(calls[1], "spawned:OnEnable");
    EXPECT_EQ(calls[2], "g:Awake");
    // Both Starts come before the first Update.
    auto firstUpdate = std::find_if(calls.begin(), calls.end(), [](auto& s) { return s.ends_with(":Update"); });
    EXPECT_EQ(std::count_if(calls.begin(), firstUpdate, [](auto& s) { return s.ends_with(":Start"); }), 2);
}

TEST_F(Lifecycle, ComponentsAddedAndRemovedAtRunTime) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    Step();
    TakeCalls();
    Destroy(r);
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);  // gone for lookups at once
    Step();
    auto calls = TakeCalls();
    EXPECT_EQ(calls.back(), "g:OnDestroy");
    // The lookup above already failed before the frame ended; the component leaves the list itself
    // with the Step.
    EXPECT_EQ(g->components().size(), 1u);  // only the transform
    // Components of an object being destroyed stay readable until the frame ends.
    GameObject* dying = GameObject::Create("dying");
    dying->AddComponent<Recorder>();
    Destroy(dying);
    EXPECT_NE(dying->GetComponent<Recorder>(), nullptr);
    // By registered name.
    Component* c = g->AddComponent("Recorder");
    ASSERT_NE(c, nullptr);
    // Compares addresses: a component made by name must share the type object of one made through
    // the template.
    EXPECT_EQ(&c->GetType(), &Recorder::StaticType());
    // An unknown name gives null and a log entry, not an exception.
    EXPECT_EQ(g->AddComponent("NoSuchType"), nullptr);
    EXPECT_TRUE(log.ContainsPart("unknown component type NoSuchType"));
}

TEST_F(Lifecycle, ExceptionInUpdateIsLoggedAndTheNextObjectStillRuns) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>()->throwInUpdate = true;
    GameObject::Create("b")->AddComponent<Recorder>();
    Step();
    auto calls = TakeCalls();
    // b was created after a, so its Update shows that the exception from a did not cut the frame
    // short.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b:Update"), calls.end());
    auto lines = log.Lines();
    auto it = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.text == "Exception: boom"; });
    ASSERT_NE(it, lines.end());
    // The trace names the object, the component type and the callback that threw.
    EXPECT_EQ(it->stackTrace, "at a:Recorder (Update)");
}

TEST_F(Lifecycle, DestroyImmediateAndDelayedDestroy) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    Ref<GameObject> ha(a);
    DestroyImmediate(a);
    EXPECT_FALSE(ha);
    GameObject* b = GameObject::Create("b");
    Ref<GameObject> hb(b);
    Destroy(b, 0.1f);
    // Four frames make 0.08 s, short of the 0.1 s delay; the two after them bring it to 0.12 s,
    // and the object is gone.
    Step(4, 0.02f);
    EXPECT_TRUE(hb);
    Step(2, 0.02f);
    EXPECT_FALSE(hb);
}

TEST_F(Lifecycle, FrameRunsFixedStepsThenUpdateThenRoutinesThenLateUpdate) {
    auto* s = GameObject::Create("s")->AddComponent<Stepper>();
    s->StartCoroutine(s->Ticks());
    TakeCalls();
    struct Case {
        float dt;
        int fixedSteps;
    };
    // Time left over is carried on, so the order of the rows matters: with a fixed step of 0.02,
    // the first 0.01 gives no step and the second completes one. The capped last row gives 0.333 /
    // 0.02 = 16.7, so 16 steps.
    const Case cases[] = {{0.02f, 1}, {0.04f, 2}, {0.01f, 0}, {0.01f, 1}, {1.0f, 16}};  // 1 s is capped at 1/3 s
    for (const Case& c : cases) {
        Step(1, c.dt);
        std::vector<std::string> expected(static_cast<std::size_t>(c.fixedSteps), "s:FixedUpdate");
        for (const char* tail : {"s:Update", "s:Routine", "s:LateUpdate"}) expected.push_back(tail);
        EXPECT_EQ(TakeCalls(), expected) << c.dt;
    }
}

TEST_F(Lifecycle, ErrorBoundaryLogsTheExceptionWithThePathAndTheFrameGoesOn) {
    struct Case {
        const char* failIn;
        std::function<void(Stepper*)> run;
        const char* where;
        const char* next;  // a call that still comes after the failure, if any
    };
    // Covers each route by which the engine calls into a behaviour here: frame callbacks, a
    // routine, a delayed call, a message, a bound call list and a focus change. The last column is
    // null where no other call is expected.
    const Case cases[] = {
        {"Update", [this](Stepper*) { Step(); }, "at Room/first:Stepper (Update)", "second:Update"},
        {"LateUpdate", [this](Stepper*) { Step(); }, "at Room/first:Stepper (LateUpdate)", "second:LateUpdate"},
        {"FixedUpdate", [this](Stepper*) { Step(); }, "at Room/first:Stepper (FixedUpdate)", "second:FixedUpdate"},
        {"Routine", [this](Stepper* f) { f->StartCoroutine(f->Ticks()); Step(); }, "at Room/first:Stepper (routine)",
         "first:LateUpdate"},
        {"Ping", [this](Stepper* f) { f->Invoke("Ping", 0); Step(); }, "at Room/first:Stepper (Ping)", nullptr},
        {"Ping", [](Stepper* f) { f->gameObject()->SendMessage("Ping"); }, "at Room/first:Stepper (Ping)", nullptr},
        {"Ping",
         [](Stepper* f) {
             ActionList list;
             list.boundCalls.push_back({Ref<Object>(f), "Ping", {}, false});
             // GetChild(1) is "second", because it was created after "first" under the same
             // parent.
             GameObject* second = f->transform()->parent()->GetChild(1)->gameObject();
             list.boundCalls.push_back({Ref<Object>(second), "Ping", {}, false});
             list.Invoke();
         },
         "at Room/first:Stepper (Ping)", "second:Ping"},
        {"Blur", [](Stepper*) { Application::SetFocused(false); }, "at Room/first:Stepper (OnApplicationFocus)",
         "second:Blur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failIn) + " " + c.where);
        GameObject* room = GameObject::Create("Room");
        auto* first = GameObject::Create("first", room->transform())->AddComponent<Stepper>();
        GameObject::Create("second", room->transform())->AddComponent<Stepper>();
        first->failIn = c.failIn;
        Step();
        TakeCalls();
        // failIn is already set during the Step above, so a failing frame callback has been logged
        // once. Clearing the log lets the run below be checked for exactly one line, and shows
        // that a behaviour that threw is called again.
        log.Clear();
        c.run(first);
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, std::string("Exception: first failed in ") + c.failIn);
        EXPECT_EQ(lines[0].stackTrace, c.where);
        EXPECT_EQ(lines[0].type, LogType::Exception);
        if (c.next) {
            auto calls = TakeCalls();
            EXPECT_NE(std::find(calls.begin(), calls.end(), c.next), calls.end()) << c.next;
        }
        // Focus is shared by the whole application and an unchanged value causes no callbacks, so
        // it is restored for tests that expect a change to unfocused.
        Application::SetFocused(true);
        // Removes the room at once, or its "second" would go on logging and could satisfy the next
        // case's check.
        DestroyImmediate(room);
        TakeCalls();
    }
}

TEST_F(Lifecycle, FocusChangesReachLiveBehavioursOnly) {
    GameObject::Create("on")->AddComponent<Stepper>();
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Stepper>();
    // Switched off after its component has woken, so being awake is not enough to hear of focus
    // changes.
    off->SetActive(false);
    GameObject::Create("disabled")->AddComponent<Stepper>()->SetEnabled(false);
    TakeCalls();
    Application::SetFocused(false);
    Application::SetFocused(false);  // no change, no call
    Application::SetFocused(true);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"on:Blur", "on:Focus"}));
}

TEST_F(Lifecycle, AComponentRemovingItselfIsGoneAtOnceAndTheOthersRunOn) {
    GameObject* g = GameObject::Create("g");
    g->AddComponent<OneShot>();
    g->AddComponent<Stepper>();
    Step();
    // Stepper sits on the same object and was added after OneShot, so removing a component in the
    // middle of the Update pass must not skip the one behind it.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"g:FixedUpdate", "g:OneShot", "gone at once", "g:Update", "g:LateUpdate"}));
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"g:FixedUpdate", "g:Update", "g:LateUpdate"}));
    // The transform and the Stepper remain.
    EXPECT_EQ(g->components().size(), 2u);
}

TEST_F(Lifecycle, ContainerEmptiedByDestroyIsRefilledInTheSameFrame) {
    GameObject* content = GameObject::Create("Content");
    std::vector<Ref<GameObject>> old;
    for (const char* n : {"row 1", "row 2", "row 3"}) old.emplace_back(GameObject::Create(n, content->transform()));
    Step();
    // Rebuilding a list: every old row goes, new rows come, all in one frame.
    while (content->transform()->childCount() > 0) Destroy(content->transform()->GetChild(0)->gameObject());
    // The loop above ends only because Destroy detaches a child at once. If that waited for the
    // end of the frame, GetChild(0) would return the same row forever.
    EXPECT_EQ(content->transform()->childCount(), 0);
    GameObject* fresh = GameObject::Create("row 1", content->transform());
    Instantiate(fresh, content->transform());
    EXPECT_EQ(content->transform()->childCount(), 2);
    // The destroyed row of the same name still exists but is no longer a child, so Find must
    // return the new one.
    EXPECT_EQ(content->transform()->Find("row 1"), fresh->transform());
    for (auto& r : old) EXPECT_TRUE(r);  // the old rows live until the frame ends
    Step();
    for (auto& r : old) EXPECT_FALSE(r);
    // The clean-up at the end of the frame must take the old rows only and leave the new row and
    // its copy.
    EXPECT_EQ(content->transform()->childCount(), 2);
}

TEST_F(Lifecycle, SceneFileObjectsWakeInFileOrderAndFindManagersMadeAfterThem) {
    testing_support::ScratchDir dir;
    std::ofstream(dir / "Order.scene.json") << R"({"objects": [
        {"name": "first", "components": [{"type": "Seeker"}],
         "children": [{"name": "child", "components": [{"type": "Seeker"}]}]},
        {"name": "hidden", "active": false, "components": [{"type": "Seeker"}]},
        {"name": "AudioPlayer", "components": [{"type": "Manager"}]},
        {"name": "last", "components": [{"type": "Seeker"}]}]})";
    SceneManager::SetSceneFolder(dir.str());
    // No manager may be left from another test, or the check on sawManager would prove nothing.
    EXPECT_EQ(Manager::Instance(), nullptr);
    ASSERT_NE(SceneManager::LoadScene("Order", LoadSceneMode::Additive), nullptr);
    SceneManager::SetSceneFolder("");
    // Parents come before their children and siblings follow the file. The inactive "hidden" logs
    // nothing, and Manager keeps no record of its callbacks.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"first:Awake", "first:OnEnable", "child:Awake", "child:OnEnable",
                                                     "last:Awake", "last:OnEnable"}));
    // This holds only if the whole scene is built before the first Awake runs, since the manager
    // registers itself when it is created.
    EXPECT_TRUE(GameObject::Find("first")->GetComponent<Seeker>()->sawManager);  // made later in the file
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"first:Start", "child:Start", "last:Start"}));
    GameObject* manager = GameObject::Find("AudioPlayer");
    EXPECT_EQ(Manager::Instance(), manager->GetComponent<Manager>());
    Destroy(manager);
    Step();
    EXPECT_EQ(Manager::Instance(), nullptr);  // never stale
}
