/*
 * Supplies the base class for the player tests. SetUp assembles everything but leaves the player's
 * body inactive, so a test can still add touch controls or change fields, and then calls
 * StartPlayer to wake it. What the game sends to the HUD and the sound player goes through static
 * callbacks, which SetUp points at this fixture's lists and TearDown clears. TearDown also puts
 * back the other shared state a test may have changed, such as the time scale, pause holds and
 * hotkeys, so that it does not leak into the next test.
 */
#pragma once
// A headless player on a 20 x 20 m floor (top at y = 0, layer 14, with step
// sounds), built in code as the player scene lays it out: the camera rig
// "[OTHER]/GameCamera" with the view camera first, "[OTHER]/Footsteps_Audio",
// the hands object and the two detector volumes. Sounds and HUD calls are
// recorded.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"
#include "engine/io/prefs.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/core/common.h"
#include "game/player/detectors.h"
#include "game/player/footsteps.h"
#include "game/player/game_camera.h"
#include "game/player/player.h"
#include "game/player/player_hud.h"
#include "game/player/player_movement.h"
#include "game/player/player_sounds.h"
#include "game/player/touch_controls.h"
#include "game/ui/pause_holds.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/scratch_dir.h"

namespace playertest {

using namespace ProjectHalcyra::YuvoPlayer;
using ProjectHalcyra::Common;
using uitest::GameObject;
using uitest::Input;
using uitest::Quaternion;
using uitest::Transform;
using uitest::Vector2;
using uitest::Vector3;

// A usable object or an item that counts its focus calls.
class TestTarget : public engine::Behaviour, public FocusTarget {
    YUVO_COMPONENT(TestTarget, engine::Behaviour)
public:
    // A test sets these two and the overrides below report them, so a change to usable in the
    // middle of a test reaches the detectors when they next ask.
    Kind kind = Kind::Interactable;
    bool usable = true;
    int focusCalls = 0;
    int unfocusCalls = 0;
    Kind focusKind() const override { return kind; }
    bool canInteract() const override { return usable; }
    void OnFocus() override { ++focusCalls; }
    void OnUnfocus() override { ++unfocusCalls; }
};

// Keeps the clip's name and not the clip, so tests can compare plain strings. The last argument of
// the play callback is not recorded.
struct SoundRecord {
    std::string clip;
    bool spatial;
    Vector3 position;
};

class PlayerTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Preferences go to a file in this test's scratch folder and not to the usual one;
        // TearDown ends this with an empty path.
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        // Has to come before the two assignments, as it would clear them again if it came after.
        PlayerHud::Reset();
        // An entry reads "show Door" or "hide", oldest first, so tests can check order as well as
        // number.
        PlayerHud::showButtonInteract = [this](GameObject* go) { hud.push_back("show " + go->name()); };
        PlayerHud::hideButtonInteract = [this] { hud.push_back("hide"); };
        PlayerSounds::play = [this](const std::shared_ptr<engine::AudioClip>& c, bool spatial, Vector3 pos, float) {
            sounds.push_back({c->name, spatial, pos});
        };
        // Common stays dormant: only its controller type is read.
        GameObject* managers = GameObject::Create("[MANAGERS]");
        managers->SetActive(false);
        common = managers->AddComponent<Common>();

        // A box 1 high with its centre at -0.5 has its top at y = 0, the height at which the
        // player is started.
        GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
        floor->SetLayer(14);
        floor->AddComponent<FootstepsSurface>()->audioClips = {Clip("wood_1"), Clip("wood_2")};
        BuildPlayer();
    }
    void TearDown() override {
        // The callbacks hold a pointer to this fixture, so they must be gone before it is.
        PlayerHud::Reset();
        PlayerSounds::play = {};
        ProjectHalcyra::PauseHolds::ReleaseAll();
        engine::Time::SetTimeScale(1);
        Common::hotkeysWork = true;
        UITest::TearDown();
        engine::PlayerPrefs::UseFile({});
    }

    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
        // 800 zero samples at 8000 a second give a tenth of a second of silence.
        return engine::AudioClip::Create(name, 1, 8000, std::vector<float>(800, 0.0f));
    }
    static GameObject* StaticBox(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject* go = GameObject::Create(name);
        go->SetStatic(true);
        go->transform()->SetPosition(pos);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    static GameObject* Child(GameObject* parent, const std::string& name, Vector3 localPos = {}) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->transform()->SetLocalPosition(localPos);
        return go;
    }
    static engine::BoxCollider* TriggerVolume(GameObject* go, Vector3 center, Vector3 size) {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->center = center;
        box->size = size;
        return box;
    }

    // Everything hangs below an inactive body, so the components can be linked to one another
    // before any of them wakes. StartPlayer switches the body on.
    void BuildPlayer() {
        body = GameObject::Create("Player");
        body->SetLayer(3);
        body->SetActive(false);
        agent = body->AddComponent<engine::NavMeshAgent>();
        agent->radius = 0.3f;
        // The agent moves the body but does not turn it, which leaves the yaw given at the start
        // or set by the player's own code alone.
        agent->updateRotation = false;
        player = body->AddComponent<Player>();
        movement = body->AddComponent<PlayerMovement>();
        player->agent = agent;
        player->playerMovement = movement;
        movement->agent = agent;
        GameObject* other = Child(body, "[OTHER]");
        rig = Child(other, "GameCamera", {0, 1.6f, 0})->AddComponent<GameCamera>();
        view = Child(rig->gameObject(), "Main Camera");
        player->gameCamera = rig;
        player->mainCamera = view;
        // 1.5 above the feet, which keeps the floor within the 2 m in which footsteps look for
        // ground.
        footsteps = Child(other, "Footsteps_Audio", {0, 1.5f, 0})->AddComponent<FootstepsPlayer>();
        hands = Child(other, "Hands", {0, 1.6f, 0});
        player->animator = Child(hands, "HandsModel")->AddComponent<engine::Animator>();
        GameObject* interact = Child(other, "InteractDetector", {0, 1, 0});
        interact->SetLayer(3);
        // The box is centred 1 m ahead of an object 1 m up, so it reaches 0.8 to either side, from
        // the floor to 2 m and from the body to 2 m ahead.
        TriggerVolume(interact, {0, 0, 1}, {1.6f, 2, 2});
        objects = interact->AddComponent<InteractObjectsDetector>();
        GameObject* items = Child(other, "ItemsDetector", {0, 1, 0});
        items->SetLayer(3);
        // The same box as for the other detector, so one position suits targets of either kind.
        TriggerVolume(items, {0, 0, 1}, {1.6f, 2, 2});
        itemsDetector = items->AddComponent<GameItemsDetector>();
    }

    // The HUD's touch controls on a screen-space canvas: the joystick's touch
    // area on the left half (base 100 x 100), the look area on the right.
    void BuildTouchControls() {
        uitest::Canvas* canvas = MakeCanvas("HUD");
        uitest::Image* areaImage = MakeImageAt(canvas->transform(), "MoveArea", 0, 0, 400, 600);
        areaImage->gameObject()->SetActive(false);  // wakes once its references are set
        joystick = areaImage->gameObject()->AddComponent<JoystickArea>();
        joystick->area = uitest::AsRect(areaImage->transform());
        uitest::RectTransform* base = MakeRect(areaImage->transform(), "Joystick", {0, 0}, {0, 0}, {0, 0}, {100, 100});
        // Anchored at the middle of its base, so an offset of zero is the handle's rest position.
        uitest::RectTransform* knob = MakeRect(base->transform(), "Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
        joystick->joystick = base;
        joystick->handle = knob;
        joystick->canvasGroup = areaImage->gameObject()->AddComponent<uitest::CanvasGroup>();
        areaImage->gameObject()->SetActive(true);
        uitest::Image* lookImage = MakeImageAt(canvas->transform(), "RotationArea", 400, 0, 400, 600);
        look = lookImage->gameObject()->AddComponent<SlidingArea>();
        // The movement component knows the touch areas only from here on, so a test that needs
        // them calls this after SetUp and before it sends touches.
        movement->moveArea = joystick;
        movement->rotationArea = look;
    }

    // Starts the player where it stands: the first frame builds the
    // navigation mesh and runs the player's initialisation.
    void StartPlayer(Vector3 at = {0, 0, 0}, float yaw = 0) {
        // Placed while the body is still inactive, so the first frame already finds it at its
        // starting point.
        player->TeleportTo(at, {0, yaw, 0});
        body->SetActive(true);
        Step(2);
    }

    // Written straight to the dormant component, so it takes effect without any of its own code
    // running.
    void SetController(Common::ControllerType t) { common->controllerType = t; }
    float Yaw() const { return body->transform()->eulerAngles().y; }
    float RigPitch() const {
        // Brings the angle into -180 to 180, so a tilt read as 350 comes back as -10.
        float x = rig->transform()->localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    Vector3 Position() const { return body->transform()->position(); }

    testing_support::ScratchDir dir;
    std::vector<std::string> hud;
    std::vector<SoundRecord> sounds;
    Common* common = nullptr;
    GameObject* body = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    Player* player = nullptr;
    PlayerMovement* movement = nullptr;
    GameCamera* rig = nullptr;
    GameObject* view = nullptr;
    FootstepsPlayer* footsteps = nullptr;
    GameObject* hands = nullptr;
    InteractObjectsDetector* objects = nullptr;
    GameItemsDetector* itemsDetector = nullptr;
    // This and the look area stay null unless the test calls BuildTouchControls.
    JoystickArea* joystick = nullptr;
    SlidingArea* look = nullptr;
};

}  // namespace playertest
