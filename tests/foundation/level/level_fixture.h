/*
 * Builds a level with two rooms in memory before each test, so that tests of layers and placement
 * need no scene file. SetUp makes the rooms through Room, which gives them their layers and
 * groups, and then fills the hall through Placed, which looks those groups up and so must run
 * after it. Tests reach the objects through the stored pointers. The log is cleared last, so a
 * test sees only the messages that come after the setup.
 */
#pragma once
// A level built in code as a level scene lays it out:
//
//   [LEVEL] (GameLevel)
//     Rooms
//       Hall (LevelScene: "Base Layer" shown, "Night" hidden)
//         [INTERACTS] / Lamp, Door, Poster (dontShow)
//         [ENVIRONMENT] / [TERRAIN] / Rock
//       Kitchen (LevelScene: "Base Layer" shown, "Night" hidden)
//         [INTERACTS]
//         [ENVIRONMENT] / [TERRAIN]

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "foundation/level/game_level.h"
#include "foundation/level/level_scene.h"
#include "foundation/level/scene_game_object.h"
#include "tests/support/engine_fixture.h"

namespace leveltest {

class LevelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* levelObj = engine::GameObject::Create("[LEVEL]");
        level = levelObj->AddComponent<ProjectHalcyra::GameLevel>();
        engine::GameObject* rooms = engine::GameObject::Create("Rooms", levelObj->transform());
        hall = Room("Hall", rooms);
        kitchen = Room("Kitchen", rooms);
        lamp = Placed("Lamp", hall, "[INTERACTS]", "Base Layer");
        door = Placed("Door", hall, "[INTERACTS]", "Night");
        // The poster shares the hidden layer with the door but is left active, so a test can tell
        // an object that a switch passes over from one that it hides.
        poster = Placed("Poster", hall, "[INTERACTS]", "Night");
        poster->dontShow = true;
        rock = Placed("Rock", hall, "[ENVIRONMENT]/[TERRAIN]", "Base Layer");
        door->gameObject()->SetActive(false);  // on the hidden layer
        log.Clear();
    }

    static ProjectHalcyra::LevelScene* Room(const char* name, engine::GameObject* container) {
        engine::GameObject* roomObj = engine::GameObject::Create(name, container->transform());
        auto* room = roomObj->AddComponent<ProjectHalcyra::LevelScene>();
        // Tests index this list, so the order counts: 0 is the shown layer and 1 the hidden one.
        room->sceneLayers = {Layer("Base Layer", true), Layer("Night", false)};
        engine::GameObject::Create("[INTERACTS]", roomObj->transform());
        engine::GameObject* env = engine::GameObject::Create("[ENVIRONMENT]", roomObj->transform());
        engine::GameObject::Create("[TERRAIN]", env->transform());
        return room;
    }

    static ProjectHalcyra::LevelSceneLayer Layer(const char* name, bool show) {
        ProjectHalcyra::LevelSceneLayer l;
        l.layerName = name;
        l.show = show;
        return l;
    }

    // Links object and room both ways: the object gets its room and layer name, and the room's
    // list gets the object, because a layer switch works through that list. The group path is
    // relative to the room and must already exist. The layer's show flag is not applied here, so
    // the caller hides the object if need be.
    static ProjectHalcyra::SceneGameObject* Placed(const char* name, ProjectHalcyra::LevelScene* room,
                                                   const char* groupPath, const char* layer) {
        engine::Transform* group = room->transform()->Find(groupPath);
        auto* obj = engine::GameObject::Create(name, group)->AddComponent<ProjectHalcyra::SceneGameObject>();
        obj->currLevelScene = room;
        obj->currentLayer = layer;
        room->sceneGameObjects.emplace_back(obj);
        return obj;
    }

    static bool Shown(const ProjectHalcyra::SceneGameObject* o) { return o->gameObject()->activeSelf(); }

    ProjectHalcyra::GameLevel* level = nullptr;
    ProjectHalcyra::LevelScene* hall = nullptr;
    ProjectHalcyra::LevelScene* kitchen = nullptr;
    ProjectHalcyra::SceneGameObject* lamp = nullptr;
    ProjectHalcyra::SceneGameObject* door = nullptr;
    ProjectHalcyra::SceneGameObject* poster = nullptr;
    ProjectHalcyra::SceneGameObject* rock = nullptr;
};

}  // namespace leveltest
