/*
 * Checks that `Keeper::Instance()` follows the life of the component behind it. One test destroys
 * the keeper in four ways and expects null after each. Another unloads a scene in which a
 * `Watcher` records, from its own `OnDestroy`, whether a keeper was still to be seen. The last
 * makes two keepers and checks that the slot belongs to the later one. The instance slot and
 * `sawKeeper` are static, so they outlive the objects that write them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/single_instance.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class Keeper : public Behaviour, public SingleInstance<Keeper> {
    YUVO_COMPONENT(Keeper, Behaviour)
};

// Looks for the keeper when it is destroyed itself.
class Watcher : public Behaviour {
    YUVO_COMPONENT(Watcher, Behaviour)
public:
    // Static, because the watchers are gone by the time the test reads the answers; a test must
    // clear it before use.
    static inline std::vector<bool> sawKeeper;
    void OnDestroy() override { sawKeeper.push_back(Keeper::Instance() != nullptr); }
};

}  // namespace

YUVO_REGISTER(Keeper) {}
YUVO_REGISTER(Watcher) {}

namespace {

class SingleInstanceTest : public testsupport::EngineTest {};

TEST_F(SingleInstanceTest, TheInstanceIsNoneOnceItsObjectIsDestroyedWhicheverWay) {
    const std::vector<std::pair<const char*, std::function<void(GameObject*)>>> ways = {
        {"DestroyImmediate", [](GameObject* go) { DestroyImmediate(go); }},
        {"Destroy at the end of the frame",
         [this](GameObject* go) {
             Destroy(go);
             EXPECT_NE(Keeper::Instance(), nullptr) << "gone before the end of the frame";
             Step();
         }},
        {"component removed", [](GameObject* go) { DestroyImmediate(go->GetComponent<Keeper>()); }},
        {"scene unloaded", [](GameObject*) { SceneManager::UnloadScene("Keep"); }},
    };
    for (const auto& [way, destroy] : ways) {
        Scene* keep = SceneManager::CreateScene("Keep");
        SceneManager::SetActiveScene(keep);
        GameObject* go = GameObject::Create("keeper");
        Keeper* k = go->AddComponent<Keeper>();
        EXPECT_EQ(Keeper::Instance(), k) << way;
        destroy(go);
        EXPECT_EQ(Keeper::Instance(), nullptr) << way;
        // Three of the ways leave the scene loaded, and the next round creates "Keep" again. The
        // unload way has already removed it.
        if (SceneManager::GetSceneByName("Keep")) SceneManager::UnloadScene("Keep");
    }
}

TEST_F(SingleInstanceTest, ObjectsDestroyedAfterTheKeeperInTheSameUnloadNoLongerSeeIt) {
    Scene* level = SceneManager::CreateScene("Level");
    SceneManager::SetActiveScene(level);
    GameObject::Create("keeper")->AddComponent<Keeper>();
    GameObject::Create("watcher")->AddComponent<Watcher>();
    Watcher::sawKeeper.clear();
    SceneManager::UnloadScene("Level");
    // One entry, false: the watcher's `OnDestroy` ran once, and by then the slot was empty.
    EXPECT_EQ(Watcher::sawKeeper, std::vector<bool>{false});
}

TEST_F(SingleInstanceTest, ALaterInstanceTakesOverAndOutlivesTheEarlierOne) {
    Keeper* first = GameObject::Create("first")->AddComponent<Keeper>();
    Keeper* second = GameObject::Create("second")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), second);
    DestroyImmediate(first->gameObject());
    // Destroying a keeper that no longer holds the slot must not empty it.
    EXPECT_EQ(Keeper::Instance(), second);
    DestroyImmediate(second->gameObject());
    EXPECT_EQ(Keeper::Instance(), nullptr);
}

}  // namespace
