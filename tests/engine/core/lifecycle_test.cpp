#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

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
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// Creates a sibling from Awake, to show Start waits for everything built before it.
class Spawner : public Behaviour {
    YUVO_COMPONENT(Spawner, Behaviour)
public:
    void Awake() override { GameObject::Create("spawned")->AddComponent<Recorder>(); }
};

}  // namespace

YUVO_REGISTER(Recorder) {}
YUVO_REGISTER(Spawner) {}

class Lifecycle : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Calls().clear();
    }
    std::vector<std::string> TakeCalls() {
        auto c = Calls();
        Calls().clear();
        return c;
    }
};

TEST_F(Lifecycle, OrderOfCallbacksOverFramesAndDestroyAtEndOfFrame) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a:Update", "a:LateUpdate"}));

    GameObject* parent = GameObject::Create("parent");
    a->transform()->SetParent(parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 1);
    Ref<GameObject> handle(a);
    Destroy(a);
    EXPECT_EQ(parent->transform()->childCount(), 0);  // leaves its parent at once
    EXPECT_TRUE(handle);                               // still there until the frame ends
    EXPECT_TRUE(TakeCalls().empty());
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledBehavioursGetNoCallbacks) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    root->SetActive(false);
    auto* r = child->AddComponent<Recorder>();
    GameObject* off = GameObject::Create("off");
    auto* disabled = off->AddComponent<Recorder>();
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
    child->SetActive(true);  // active self, still not in hierarchy
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Step();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(Lifecycle, StartRunsAfterEveryObjectBuiltWithIt) {
    GameObject* g = GameObject::Create("g");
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
    EXPECT_EQ(g->components().size(), 1u);  // only the transform
    // Components of an object being destroyed stay readable until the frame ends.
    GameObject* dying = GameObject::Create("dying");
    dying->AddComponent<Recorder>();
    Destroy(dying);
    EXPECT_NE(dying->GetComponent<Recorder>(), nullptr);
    // By registered name.
    Component* c = g->AddComponent("Recorder");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(&c->GetType(), &Recorder::StaticType());
    EXPECT_EQ(g->AddComponent("NoSuchType"), nullptr);
    EXPECT_TRUE(log.ContainsPart("unknown component type NoSuchType"));
}

TEST_F(Lifecycle, ExceptionInUpdateIsLoggedAndTheNextObjectStillRuns) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>()->throwInUpdate = true;
    GameObject::Create("b")->AddComponent<Recorder>();
    Step();
    auto calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b:Update"), calls.end());
    auto lines = log.Lines();
    auto it = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.text == "Exception: boom"; });
    ASSERT_NE(it, lines.end());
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
    Step(4, 0.02f);
    EXPECT_TRUE(hb);
    Step(2, 0.02f);
    EXPECT_FALSE(hb);
}
