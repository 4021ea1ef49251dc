/*
 * Checks how a placed object names its group within a room, moves to another room and takes on a
 * layer. Path and move belong together: after a move the object is expected in the group with the
 * same path under the new room. The rooms stand at different poses, so a move that kept the local
 * pose instead of the world pose would be noticed.
 */
#include "foundation/level/scene_game_object.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/foundation/level/level_fixture.h"

using namespace ProjectHalcyra;

namespace {

class PlacedObject : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        hall->transform()->SetPosition({10, 0, 0});
        kitchen->transform()->SetPosition({0, 0, 20});
        // With both rooms unrotated, local and world rotation would agree and the rotation check
        // after a move would prove nothing.
        kitchen->transform()->SetEulerAngles({0, 90, 0});
        lamp->transform()->SetLocalPosition({1, 2, 3});
    }
};

// The parent's name is the path, with the grandparent's name in front unless that is the name of
// the object's room. For the lamp the grandparent is the hall, so it is dropped; for the rock it
// is "[ENVIRONMENT]", so it stays.
TEST_F(PlacedObject, PathInSceneIsTheGroupOrTheGroupAndItsSubGroup) {
    EXPECT_EQ(lamp->GetPathInScene(), "[INTERACTS]");
    EXPECT_EQ(rock->GetPathInScene(), "[ENVIRONMENT]/[TERRAIN]");
    // The room is recognised by name: an object that names another room
    // gets its grandparent's name in front.
    lamp->currLevelScene = kitchen;
    EXPECT_EQ(lamp->GetPathInScene(), "Hall/[INTERACTS]");
    // A room of the same name counts as its room.
    kitchen->gameObject()->SetName("Hall");
    EXPECT_EQ(lamp->GetPathInScene(), "[INTERACTS]");
    // An object without a parent has no group to name, so its path is empty.
    auto* loose = engine::GameObject::Create("Loose")->AddComponent<SceneGameObject>();
    EXPECT_EQ(loose->GetPathInScene(), "");
}

TEST_F(PlacedObject, SetSceneMovesIntoTheSameGroupOfTheOtherRoomKeepingTheWorldPose) {
    struct Case {
        SceneGameObject* object;
        const char* group;
    } cases[] = {{lamp, "[INTERACTS]"}, {rock, "[ENVIRONMENT]/[TERRAIN]"}};
    for (const auto& c : cases) {
        SceneGameObject* obj = c.object;
        SCOPED_TRACE(obj->name());
        // The pose is taken before the move, since SetScene changes the parent it is measured
        // through.
        const engine::Vector3 world = obj->transform()->position();
        const engine::Quaternion rotation = obj->transform()->rotation();
        obj->SetScene(kitchen);
        EXPECT_EQ(obj->currLevelScene.get(), kitchen);
        EXPECT_EQ(obj->transform()->parent(), kitchen->transform()->Find(c.group));
        // A tolerance is needed because the local pose is worked out again through the kitchen's
        // offset and rotation in floating point.
        EXPECT_NEAR(engine::Vector3::Distance(obj->transform()->position(), world), 0.0f, 1e-4f);
        EXPECT_NEAR(engine::Quaternion::Angle(obj->transform()->rotation(), rotation), 0.0f, 0.01f);
    }
}

TEST_F(PlacedObject, SetSceneToARoomWithoutThatGroupPutsTheObjectAtTheTopOfTheScene) {
    // Made without any groups, so the rock's path leads nowhere in it.
    engine::GameObject* cellarObj = engine::GameObject::Create("Cellar", hall->transform()->parent());
    auto* cellar = cellarObj->AddComponent<LevelScene>();
    const engine::Vector3 world = rock->transform()->position();
    rock->SetScene(cellar);
    EXPECT_EQ(rock->currLevelScene.get(), cellar);
    EXPECT_EQ(rock->transform()->parent(), nullptr);
    EXPECT_EQ(rock->gameObject()->scene(), scene);
    EXPECT_NEAR(engine::Vector3::Distance(rock->transform()->position(), world), 0.0f, 1e-4f);
    // A null room ends the same way: the reference is cleared and the object loses its parent.
    lamp->SetScene(nullptr);
    EXPECT_FALSE(lamp->currLevelScene);
    EXPECT_EQ(lamp->transform()->parent(), nullptr);
}

// In each case the object starts in the opposite of the expected state, so a SetLayer that did
// nothing would fail all four.
TEST_F(PlacedObject, SetLayerFollowsTheLayersShowFlagAtOnce) {
    struct Case {
        const char* layer;
        bool activeBefore;
        bool dontShow;
        bool expected;
    } cases[] = {
        {"Night", true, false, false},      // a hidden layer hides at once
        {"Base Layer", false, false, true},
        {"Night", true, true, false},       // dontShow is not consulted here
        {"Base Layer", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + (c.dontShow ? " dontShow" : ""));
        lamp->gameObject()->SetActive(c.activeBefore);
        lamp->dontShow = c.dontShow;
        lamp->SetLayer(c.layer);
        EXPECT_EQ(lamp->currentLayer, c.layer);
        EXPECT_EQ(Shown(lamp), c.expected);
    }
    EXPECT_TRUE(log.Texts().empty());
}

// The new name is stored even though the room lacks it; only the active flag is left as it was.
// Since the lamp no longer carries "Base Layer", hiding that layer afterwards does not reach it.
TEST_F(PlacedObject, SetLayerOnALayerTheRoomLacksKeepsTheObjectAsItWas) {
    lamp->SetLayer("Attic");
    EXPECT_EQ(lamp->currentLayer, "Attic");
    EXPECT_TRUE(Shown(lamp));
    EXPECT_TRUE(log.Contains("[SceneGameObject] 'Lamp': its room has no layer 'Attic'"));
    // A later switch of the layers leaves it alone.
    hall->SwitchSceneLayer("Base Layer", false);
    EXPECT_TRUE(Shown(lamp));
}

}  // namespace
