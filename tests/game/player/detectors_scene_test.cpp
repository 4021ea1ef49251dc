/*
 * Checks which target in front of the player gets the focus and the interact button, and when and
 * where footsteps sound. The player fixture supplies the scene and records HUD calls and sounds in
 * order, while the targets count their own focus calls. Each test starts the player first and then
 * places or moves targets, with a few frames in between for the detectors to notice. The footstep
 * tests either walk the player by input or drive the footstep component directly.
 */
#include "game/player/detectors.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/player/player_fixture.h"

using namespace playertest;

// No fields are registered, as the tests set the target's members in code.
YUVO_REGISTER(playertest::TestTarget) {}

namespace {

// The player stands at the origin and looks along z, so a target at z 1.5 is inside both detector
// volumes and one at z -5 is outside them.
class Detectors : public PlayerTest {
protected:
    // A target with a small solid collider on the given layer.
    TestTarget* Target(const std::string& name, Vector3 pos, FocusTarget::Kind kind, int layer) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<engine::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        auto* t = go->AddComponent<TestTarget>();
        t->kind = kind;
        return t;
    }
    // 1.2 wide and 2 high, so at z 0.9 it covers the straight line from the player to a target at
    // z 1.5.
    GameObject* Wall(Vector3 pos) {
        GameObject* w = StaticBox("Wall", pos, {1.2f, 2, 0.1f});
        w->SetLayer(14);
        return w;
    }
};

TEST_F(Detectors, AnItemIsFocusedOnlyInSightWhileAUsableObjectBehindAWallStillIs) {
    struct Case {
        const char* what;
        FocusTarget::Kind kind;
        int layer;
        bool wall;
        bool focused;
    };
    const Case cases[] = {
        {"an item in sight", FocusTarget::Kind::GameItem, 9, false, true},
        {"an item behind a wall", FocusTarget::Kind::GameItem, 9, true, false},
        {"a usable object in sight", FocusTarget::Kind::Interactable, 8, false, true},
        {"a usable object behind a wall", FocusTarget::Kind::Interactable, 8, true, true},
    };
    StartPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record runs on through all cases, so each one starts with an empty list.
        hud.clear();
        GameObject* wall = c.wall ? Wall({0, 1, 0.9f}) : nullptr;
        TestTarget* t = Target("Target", {0, 1, 1.5f}, c.kind, c.layer);
        Step(3);
        EXPECT_EQ(t->focusCalls > 0, c.focused);
        EXPECT_EQ(!hud.empty() && hud.back() == "show Target", c.focused);
        engine::DestroyImmediate(t->gameObject());
        if (wall) engine::DestroyImmediate(wall);
        // Gives the detectors frames to let go of the destroyed target before the next one appears
        // in the same place.
        Step(2);
    }
}

TEST_F(Detectors, AnItemOutOfSightOnEntryIsFocusedWhenTheDetectorIsUpdatedInSight) {
    StartPlayer();
    GameObject* wall = Wall({0, 1, 0.9f});
    TestTarget* item = Target("Key", {0, 1, 1.5f}, FocusTarget::Kind::GameItem, 9);
    Step(3);
    // The item is remembered on entry although it is not in sight. That is what lets a later
    // update focus it without it having to enter again.
    ASSERT_EQ(itemsDetector->targetItem.get(), item->gameObject());
    EXPECT_EQ(item->focusCalls, 0);
    engine::DestroyImmediate(wall);
    Step();
    // Looks at the remembered item once more; with the wall gone it gets its focus and the button.
    itemsDetector->UpdateDetector();
    EXPECT_EQ(item->focusCalls, 1);
    EXPECT_EQ(hud, (std::vector<std::string>{"show Key"}));
    // Leaving the volume takes the focus and the button away.
    item->transform()->SetPosition({0, 1, -5});
    Step(2);
    EXPECT_EQ(item->unfocusCalls, 1);
    EXPECT_EQ(hud.back(), "hide");
    EXPECT_EQ(itemsDetector->targetItem.get(), nullptr);
}

TEST_F(Detectors, TheFocusedObjectKeepsTheButtonUntilItLeavesThenTheOtherTakesIt) {
    StartPlayer();
    // At -0.4 and 0.4 the two boxes, 0.3 wide, stand side by side without touching, both well
    // inside the volume.
    TestTarget* door = Target("Door", {-0.4f, 1, 1.5f}, FocusTarget::Kind::Interactable, 8);
    Step(2);
    TestTarget* box = Target("Box", {0.4f, 1, 1.5f}, FocusTarget::Kind::Interactable, 8);
    Step(20);
    // The button may be shown again for the same object, so the number of calls is left open; what
    // matters is that no call for the box and no hide is among them.
    for (const std::string& call : hud) EXPECT_EQ(call, "show Door");
    EXPECT_EQ(box->focusCalls, 0);
    EXPECT_EQ(objects->targetObject.get(), door->gameObject());

    // The box leaving does not touch the door's button.
    box->transform()->SetPosition({0.4f, 1, -5});
    Step(3);
    EXPECT_EQ(hud.back(), "show Door");
    box->transform()->SetPosition({0.4f, 1, 1.5f});
    Step(3);

    hud.clear();
    door->transform()->SetPosition({-0.4f, 1, -5});
    Step(3);
    ASSERT_GE(hud.size(), 2u);
    // The order counts: a hide that came after the show would take away the box's new button.
    EXPECT_EQ(hud[0], "hide");
    EXPECT_EQ(hud[1], "show Box");
    EXPECT_EQ(door->unfocusCalls, 1);
    EXPECT_EQ(objects->targetObject.get(), box->gameObject());

    // An object that is no longer usable gives the button up to one that is.
    door->transform()->SetPosition({-0.4f, 1, 1.5f});
    // The box stays inside the volume and only stops being usable, while the door has just come
    // back in.
    box->usable = false;
    Step(3);
    EXPECT_EQ(objects->targetObject.get(), door->gameObject());
    EXPECT_EQ(box->unfocusCalls, 1);
}

TEST_F(Detectors, OnlyTheRememberedItemLeavingHidesTheButton) {
    StartPlayer();
    TestTarget* coin = Target("Coin", {-0.4f, 1, 1.5f}, FocusTarget::Kind::GameItem, 9);
    // Frames between the targets fix the order in which they enter: coin, door, key.
    Step(2);
    TestTarget* door = Target("Door", {0, 0.5f, 1.2f}, FocusTarget::Kind::Interactable, 8);
    Step(2);
    TestTarget* key = Target("Key", {0.4f, 1, 1.5f}, FocusTarget::Kind::GameItem, 9);
    Step(2);
    // The item that entered last is the remembered one, so the key has taken the coin's place.
    ASSERT_EQ(itemsDetector->targetItem.get(), key->gameObject());
    hud.clear();
    door->transform()->SetPosition({0, 1, -5});
    coin->transform()->SetPosition({-0.4f, 1, -5});
    Step(3);
    EXPECT_EQ(coin->unfocusCalls, 1);
    // Two targets leave but only one hide is sent. The coin loses its focus without touching the
    // button, because the key is the remembered item.
    EXPECT_EQ(std::count(hud.begin(), hud.end(), "hide"), 1);  // the door's own button only
    EXPECT_EQ(itemsDetector->targetItem.get(), key->gameObject());
}

TEST_F(Detectors, ASwitchedOffDetectorFocusesNothing) {
    StartPlayer();
    objects->SetActive(false);
    TestTarget* door = Target("Door", {0, 1, 1.5f}, FocusTarget::Kind::Interactable, 8);
    Step(5);
    EXPECT_EQ(door->focusCalls, 0);
    // The door is already inside when the detector comes back on, and it must be found without
    // entering again.
    objects->SetActive(true);
    Step(2);
    EXPECT_GT(door->focusCalls, 0);
}

class Footsteps : public PlayerTest {};

TEST_F(Footsteps, WalkingTwoAndAHalfSecondsAtIntervalOnePlaysTwoStepsAtTheFeet) {
    StartPlayer();
    std::vector<float> at;
    Input::SetAxisOverride("Vertical", 1);
    // 125 frames of 0.02 seconds make 2.5 seconds of walking.
    for (int i = 0; i < 125; ++i) {
        size_t before = sounds.size();
        Step();
        // The sound falls in the frame that ends at (i + 1) * 0.02, hence the added one.
        if (sounds.size() > before) at.push_back((i + 1) * 0.02f);
    }
    Input::SetAxisOverride("Vertical", NAN);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_GT(at[0], 1.0f);
    // The room above one second is for the start of the walk, and the second step may carry a
    // little more of it.
    EXPECT_LT(at[0], 1.1f);
    EXPECT_GT(at[1], 2.0f);
    EXPECT_LT(at[1], 2.2f);
    EXPECT_TRUE(sounds[0].spatial);
    // The footstep object hangs 1.5 m above the feet, so its own height would fail here.
    EXPECT_NEAR(sounds[0].position.y, Position().y, 0.05f);
    // Either of the floor's two clips is accepted, as the test does not fix the choice.
    EXPECT_TRUE(sounds[0].clip == "wood_1" || sounds[0].clip == "wood_2");
}

TEST_F(Footsteps, StoppingKeepsTheCountSoTheNextStepFollowsAfterTheRestOfTheInterval) {
    StartPlayer();
    footsteps->currTimeToSound = 0.7f;
    // 0.7 + 14 * 0.02 = 0.98, just short of the interval of 1. If the count survives the standing
    // frames, the three calls further down bring it to 1.04 and sound exactly one step.
    for (int i = 0; i < 14; ++i) footsteps->Execution();  // 0.28 s more
    EXPECT_TRUE(sounds.empty());
    Step(100);  // standing
    for (int i = 0; i < 3; ++i) footsteps->Execution();
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(Footsteps, GroundWithoutStepSoundsIsSilent) {
    StartPlayer();
    GameObject* floor = GameObject::Find("Floor");
    auto* surface = floor->GetComponent<FootstepsSurface>();
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a surface with no sounds", [&] { surface->audioClips.clear(); }},
        {"ground without a surface", [&] { engine::DestroyImmediate(surface); }},
        {"no ground within 2 m", [&] { footsteps->transform()->SetLocalPosition({0, 2.5f, 0}); }},
    };
    // The cases build on one another and are not undone. The surface is emptied before it is
    // destroyed, so their order must stay as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        Step();
        footsteps->PlaySound();
        EXPECT_EQ(footsteps->clipForPlay, nullptr);
        EXPECT_TRUE(sounds.empty());
    }
}

}  // namespace
