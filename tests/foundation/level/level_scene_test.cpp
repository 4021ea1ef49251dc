/*
 * Checks what switching a room's layer does to the objects in that room's list: those carrying the
 * layer's name follow it, except the ones marked dontShow. The tests start from the fixture's
 * hall, with one layer shown and one hidden, and read the objects' active flags after a switch.
 * Objects are touched only when the layer's flag really changes, so some tests first put an object
 * out of step with its layer to reveal whether it was touched.
 */
#include "foundation/level/level_scene.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/foundation/level/level_fixture.h"

using namespace ProjectHalcyra;

namespace {

class LayerSwitch : public leveltest::LevelTest {
protected:
    // lamp, door, poster, rock
    std::array<bool, 4> States() const { return {Shown(lamp), Shown(door), Shown(poster), Shown(rock)}; }
};

// The cases share one hall and run in order, each starting from what the one before left. After
// the third only the poster is still shown, and the fourth then brings back the door alone.
TEST_F(LayerSwitch, ShowsOrHidesOnlyTheObjectsOfThatLayerAndNeverDontShowOnes) {
    struct Case {
        const char* layer;
        bool show;
        std::array<bool, 4> expected;  // lamp, door, poster, rock
    } cases[] = {
        {"Night", true, {true, true, true, true}},
        {"Night", false, {true, false, true, true}},
        {"Base Layer", false, {false, false, true, false}},
        {"Night", true, {false, true, true, false}},
        {"Base Layer", true, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + (c.show ? " on" : " off"));
        hall->SwitchSceneLayer(c.layer, c.show);
        EXPECT_EQ(hall->FindLayer(c.layer)->show, c.show);
        EXPECT_EQ(States(), c.expected);
    }
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(LayerSwitch, ToTheStateItAlreadyHasChangesNoObject) {
    door->gameObject()->SetActive(true);  // shown by a script although its layer is hidden
    hall->SwitchSceneLayer("Night", false);
    EXPECT_TRUE(Shown(door));
    lamp->gameObject()->SetActive(false);
    hall->SwitchSceneLayer("Base Layer", true);
    EXPECT_FALSE(Shown(lamp));
}

// Night starts hidden, so each of the three calls is a real change. The door follows them, which
// proves that the switch ran while the poster stayed as it was.
TEST_F(LayerSwitch, AHiddenDontShowObjectStaysHiddenThroughEverySwitch) {
    poster->gameObject()->SetActive(false);
    for (bool show : {true, false, true}) {
        hall->SwitchSceneLayer("Night", show);
        EXPECT_FALSE(Shown(poster));
        EXPECT_EQ(Shown(door), show);
    }
}

TEST_F(LayerSwitch, TouchesOnlyTheRoomsOwnListAndSkipsDestroyedObjects) {
    SceneGameObject* stove = Placed("Stove", kitchen, "[INTERACTS]", "Night");
    stove->gameObject()->SetActive(false);
    // The hall's list keeps its entry for the destroyed door, so the next switch has to step over
    // it.
    engine::DestroyImmediate(door->gameObject());
    door = nullptr;
    hall->SwitchSceneLayer("Night", true);
    EXPECT_FALSE(Shown(stove));
    EXPECT_FALSE(kitchen->FindLayer("Night")->show);
    // Shows that the stove does react to its own room's switch, so it stayed hidden above because
    // it is in another room's list.
    kitchen->SwitchSceneLayer("Night", true);
    EXPECT_TRUE(Shown(stove));
}

// If the second Night were picked, it would already be in the requested state, nothing would
// change and the door would stay hidden.
TEST_F(LayerSwitch, UsesTheFirstLayerOfTheName) {
    hall->sceneLayers.push_back(Layer("Night", true));  // a second "Night", already shown
    hall->SwitchSceneLayer("Night", true);
    EXPECT_TRUE(hall->sceneLayers[1].show);
    EXPECT_TRUE(Shown(door));
}

TEST_F(LayerSwitch, AnUnknownLayerIsLoggedAndChangesNothing) {
    auto before = States();
    hall->SwitchSceneLayer("night", true);  // names compare exactly
    hall->SwitchSceneLayer("Attic", false);
    EXPECT_EQ(States(), before);
    EXPECT_FALSE(hall->FindLayer("Night")->show);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"[LevelScene] room 'Hall' has no layer 'night'",
                                        "[LevelScene] room 'Hall' has no layer 'Attic'"}));
}

}  // namespace
