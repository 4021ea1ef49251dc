/*
 * Loads scenes from the test data folder and checks the objects, references and templates that
 * result, then failed loads, additive loads and unloading, and single loads that replace what was
 * there. Marker is the component named in the scene data: it holds references and bound calls and
 * records what reached it. The fixture points Resources at the test assets before each test and
 * clears the folder afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
// Has a reference to an object, one to a component and a list of calls, so the scene data can use
// each kind of link.
class Marker : public Behaviour {
    YUVO_COMPONENT(Marker, Behaviour)
public:
    std::string label;
    Ref<GameObject> target;
    Ref<Marker> hallMarker;
    ActionList onUse;
    std::vector<std::string> events;
    bool awakeSawTarget = false;
    // Runs when the object wakes and keeps whether target was set by then, which a check after
    // loading could no longer tell.
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
    void EventOpen(std::string what) { events.push_back(what); }
};
}  // namespace

YUVO_REGISTER(Marker) {
    type.Field("label", &Marker::label)
        .Field("target", &Marker::target)
        .Field("hallMarker", &Marker::hallMarker)
        .Field("onUse", &Marker::onUse)
        .Method("EventOpen", &Marker::EventOpen);
}

class Scenes : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetAssetsFolder(YUVO_TEST_DATA_DIR "/assets");
    }
    void TearDown() override {
        EngineTest::TearDown();
        Resources::SetAssetsFolder("");
    }
};

TEST_F(Scenes, LoadBuildsObjectsResolvesReferencesAndTemplates) {
    Scene* s = SceneManager::LoadScene("Rooms");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
    EXPECT_EQ(s->name(), "Rooms");
    GameObject* level = GameObject::Find("[LEVEL]");
    ASSERT_NE(level, nullptr);
    auto* m = level->GetComponent<Marker>();
    GameObject* hall = GameObject::Find("[LEVEL]/Rooms/Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(m->target.get(), hall);
    // A typed Ref resolves to the Marker on the named object, while target above resolves to the
    // object itself.
    EXPECT_EQ(m->hallMarker.get(), hall->GetComponent<Marker>());
    EXPECT_TRUE(m->awakeSawTarget);  // references are set before anything wakes
    EXPECT_NEAR(hall->transform()->position().y, 2, 1e-5f);
    EXPECT_NEAR(hall->transform()->eulerAngles().y, 90, 1e-3f);
    // The lookup has to include inactive objects, because this one is loaded switched off.
    EXPECT_FALSE(GameObject::FindIncludingInactive("Cellar")->activeSelf());

    // The template instance: overrides, its inner reference and its layer.
    Transform* key = hall->transform()->Find("[GAME_ITEMS]/Key (1)");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->gameObject()->layer(), 9);
    // An override changes the Marker that the template brings along; a count of two would mean it
    // had been added as a second one.
    EXPECT_EQ(key->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(key->GetComponent<Marker>()->label, "override");
    // The reference inside the template points to the Glow of this instance, not to one shared
    // between instances.
    EXPECT_EQ(key->GetComponent<Marker>()->target.get(), key->Find("Glow")->gameObject());
    EXPECT_TRUE(key->Find("Glow")->gameObject()->activeSelf());

    // Bound calls in the scene reach their target by name.
    hall->GetComponent<Marker>()->onUse.Invoke();
    EXPECT_EQ(GameObject::Find("_LEVEL_EXTRA_DATA_")->GetComponent<Marker>()->events, std::vector<std::string>{"door"});

    // Templates by resource path at run time.
    GameObject* copy = Resources::InstantiateTemplate("GameItems/Key", hall->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), hall->transform());
    // An unknown template path gives null instead of throwing.
    EXPECT_EQ(Resources::InstantiateTemplate("GameItems/Nope"), nullptr);
    EXPECT_EQ(Resources::ListTemplates("GameItems"), std::vector<std::string>{"GameItems/Key"});
}

TEST_F(Scenes, DamagedOrMissingScenesAreReportedAndChangeNothing) {
    // Loaded first so that there is something to lose: OtherRoot must still be found after each
    // failed load.
    ASSERT_NE(SceneManager::LoadScene("Other"), nullptr);
    for (const char* name : {"Broken", "Truncated", "Missing"}) {
        log.Clear();
        EXPECT_EQ(SceneManager::LoadScene(name), nullptr) << name;
        EXPECT_TRUE(log.ContainsPart(std::string("[SceneManager] cannot load scene '") + name + "'")) << name;
        EXPECT_NE(GameObject::Find("OtherRoot"), nullptr) << name;
        if (std::string(name) == "Broken") {
            // For this scene the report also names the field and the component type, so the cause
            // can be found in the data.
            EXPECT_TRUE(log.ContainsPart("unknown field 'nosuchfield' of Marker"));
        }
    }
}

TEST_F(Scenes, AdditiveLoadsFinishInOrderAndHoldAtNinetyPercent) {
    auto first = SceneManager::LoadSceneAsync("Rooms", LoadSceneMode::Additive);
    // Must be set before any step runs, or the load could activate the scene at once.
    first->allowSceneActivation = false;
    auto second = SceneManager::LoadSceneAsync("Other", LoadSceneMode::Additive);
    std::vector<std::string> order;
    first->completed = [&] { order.push_back("Rooms"); };
    second->completed = [&] { order.push_back("Other"); };
    Step(10);
    // Ten steps are ample for loading, yet progress stays at 0.9 and no object of the scene can be
    // found until activation is allowed.
    EXPECT_FLOAT_EQ(first->progress(), 0.9f);
    EXPECT_FALSE(first->isDone());
    EXPECT_FALSE(second->isDone());  // waits behind the held one
    EXPECT_EQ(GameObject::Find("[LEVEL]"), nullptr);
    first->allowSceneActivation = true;
    Step(5);
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(second->isDone());
    // Second was never held itself, but completes only after first, so the callbacks follow the
    // order of the requests.
    EXPECT_EQ(order, (std::vector<std::string>{"Rooms", "Other"}));
    EXPECT_EQ(SceneManager::sceneCount(), 3);  // the test scene, Rooms, Other

    auto un = SceneManager::UnloadSceneAsync("Rooms");
    Step(2);
    EXPECT_TRUE(un->isDone());
    // Only the objects of the named scene go; those of the other additive scene stay.
    EXPECT_EQ(GameObject::Find("[LEVEL]"), nullptr);
    EXPECT_NE(GameObject::Find("OtherRoot"), nullptr);
}

TEST_F(Scenes, SingleLoadKeepsObjectsMarkedToSurvive) {
    GameObject* provider = GameObject::Create("Provider");
    DontDestroyOnLoad(provider);
    GameObject::Create("Temporary");
    // Without a mode the load replaces the open scenes, so Temporary goes with the scene it was
    // created in.
    ASSERT_NE(SceneManager::LoadScene("Other"), nullptr);
    EXPECT_NE(GameObject::Find("Provider"), nullptr);
    EXPECT_EQ(GameObject::Find("Temporary"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Other");
    // The test scene is gone, and whatever holds the surviving Provider is not counted as a scene.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}
