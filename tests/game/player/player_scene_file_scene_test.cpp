// The player as "Yuvo Player" lays it out: once started, every part the
// movement and the player look up is found.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/player/detectors.h"
#include "game/player/footsteps.h"
#include "game/player/game_camera.h"
#include "game/player/player.h"
#include "game/player/player_flashlight.h"
#include "game/player/player_movement.h"
#include "game/player/touch_controls.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra::YuvoPlayer;

namespace {

// Works on the loaded scene instead of a player put together by a fixture, so a renamed or moved
// object in the scene shows up here.
class PlayerSceneFile : public testsupport::EngineTest {};

TEST_F(PlayerSceneFile, ThePlayerFindsItsRigHandsFootstepsDetectorsAndTouchControls) {
    ASSERT_NE(engine::SceneManager::LoadScene("Yuvo Player"), nullptr);
    Player* player = Player::Instance();
    ASSERT_NE(player, nullptr);
    player->gameObject()->SetActive(true);
    // The lookups are read only after these frames, which give the activated parts time to start.
    Step(2);
    PlayerMovement* m = PlayerMovement::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->initialized);
    ASSERT_NE(m->gameCamera.get(), nullptr);
    EXPECT_EQ(m->gameCamera->gameObject()->name(), "GameCamera");
    ASSERT_NE(m->mainCamera.get(), nullptr);
    EXPECT_EQ(m->mainCamera.get(), player->mainCamera.get());
    // Player and movement share one camera, and it hangs directly under the rig that pitches it.
    EXPECT_EQ(m->mainCamera->transform()->parent(), m->gameCamera->transform());
    ASSERT_NE(m->handsTransform.get(), nullptr);
    EXPECT_EQ(m->handsTransform->name(), "Hands");
    EXPECT_NE(m->footstepsPlayer.get(), nullptr);
    EXPECT_NE(m->moveArea.get(), nullptr);
    EXPECT_NE(m->rotationArea.get(), nullptr);
    // Exactly one handler: with none a drag would do nothing, and with two it would be handled
    // twice.
    EXPECT_EQ(m->rotationArea->onAreaDrag.count(), 1);
    EXPECT_NE(m->agent.get(), nullptr);
    // The movement turns the body itself; an agent that also rotated it would work against that.
    EXPECT_FALSE(m->agent->updateRotation);
    ASSERT_NE(player->flashlight.get(), nullptr);
    EXPECT_NE(player->flashlight->sourceLight.get(), nullptr);
    EXPECT_NE(player->interactObjectsDetector.get(), nullptr);
    EXPECT_NE(player->gameItemsDetector.get(), nullptr);
    // Catches failed lookups that are logged for parts not checked by name above.
    EXPECT_FALSE(log.ContainsPart("not found"));
}

}  // namespace
