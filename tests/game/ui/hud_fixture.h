/*
 * Sets up and clears away the HUD that the scene tests share. SetUp resets the static links,
 * points them at counters and a weapon state held in the fixture, builds the widget tree and runs
 * one frame, so a test starts with a HUD that has already been stepped. Tests then drive it with
 * keys or direct calls and read the result through the path helpers or the counters. The links
 * capture the fixture itself, so a derived fixture must call both the base SetUp and TearDown.
 */
#pragma once
// A small HUD built in code as the player scene lays it out: the menu with its
// five pages, the windows container with the weapon switcher, the confirm
// panel, the paused text, the interact button, the attack and reload buttons
// with their ammo texts and the hit overlay. Attacks, reloads and the held
// weapon go through recording links.

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/io/prefs.h"
#include "game/core/common.h"
#include "game/core/widget_fields.h"
#include "game/player/player_hud.h"
#include "game/ui/game_ui.h"
#include "game/ui/pause_holds.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/scratch_dir.h"

namespace hudtest {

using namespace ProjectHalcyra;
using uitest::GameObject;
using uitest::Input;
using uitest::KeyCode;
using uitest::Vector2;

// A usable object that counts its uses.
class TestInteractTarget : public engine::Behaviour, public HudInteractTarget {
    YUVO_COMPONENT(TestInteractTarget, engine::Behaviour)
public:
    int uses = 0;
    std::string GetActivateText() const override { return "Open"; }
    void OnInteract() override { ++uses; }
};

class HudTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Preferences go to a file in this test's scratch directory, so values saved by one test
        // do not reach another.
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        HudLinks::Reset();
        HudLinks::attack = [this] { ++attacks; };
        HudLinks::beginReload = [this] { ++reloads; };
        // Reads the weapon member at the time of the call, so a test can change it after SetUp and
        // the HUD sees the new state the next time it asks.
        HudLinks::weaponState = [this] { return weapon; };
        HudLinks::continueFromLastSave = [this] { ++continues; };
        root = Rect(MakeCanvas("[UI]")->gameObject(), "GameUI");
        ui = root->AddComponent<GameUI>();

        // The menu and its pages are switched off separately: showing the menu alone shows no
        // page, and ShownPage looks at the pages' own flags.
        GameObject* pages = Rect(root, "MenuPanels", false);
        ui->menuPanels = pages;
        ui->gameHintsWindow = Rect(pages, "Helper", false)->AddComponent<GameHintsWindow>();
        ui->gameMap = Rect(pages, "GameMap", false)->AddComponent<GameMapWindow>();
        ui->documentsWindow = Rect(pages, "Documents", false)->AddComponent<DocumentsWindow>();
        ui->statusWindow = Rect(pages, "Status", false)->AddComponent<StatusWindow>();
        ui->systemWindow = Rect(pages, "System", false)->AddComponent<SystemWindow>();

        GameObject* windows = Rect(root, "Windows");
        ui->windowsContainer = windows;
        switcher = Rect(windows, "MobileWeaponSwitcherPanel", false)->AddComponent<MobileWeaponSwitcherPanel>();

        GameObject* confirm = Rect(root, "GameConfirmPanel", false);
        ui->confirmPanel = confirm->AddComponent<GameConfirmPanel>();
        ui->confirmPanel->questionText = Label(confirm, "Question");

        GameObject* paused = Rect(root, "SinglePausedTextPanel", false);
        Label(Rect(paused, "TextFrame"), "_text");
        ui->singlePausedTextPanel = paused;

        GameObject* interact = Rect(root, "ButtonInteract", false);
        Label(interact, "Text");
        ui->buttonInteract = interact;

        ui->attackButtonMain = Button(root, "AttackButtonMain");
        GameObject* ammo = Rect(ui->attackButtonMain.get(), "Ammo");
        Label(ammo, "_currAmmo");
        Label(ammo, "_bagAmmo");
        ui->attackButtonSecond = Button(root, "AttackButtonSecond");
        ui->reloadButton = Button(root, "ReloadButton");

        ui->hitFx = Rect(root, "HitFx");
        Step();
    }
    void TearDown() override {
        PauseHolds::ReleaseAll();
        // The links hold lambdas that capture this fixture, so they must be dropped before it is
        // destroyed.
        HudLinks::Reset();
        YuvoPlayer::PlayerHud::Reset();
        // A static flag that a test may have left off; without this the next test would start with
        // its hotkeys dead.
        Common::hotkeysWork = true;
        UITest::TearDown();
        // The scratch preferences file stays in use until the base teardown has finished.
        engine::PlayerPrefs::UseFile({});
    }

    // The active flag is applied before the object is returned, so components that callers add to
    // an inactive rect are added while it is already off.
    static GameObject* Rect(GameObject* parent, const std::string& name, bool active = true) {
        GameObject* go = MakeRect(parent->transform(), name, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject();
        go->SetActive(active);
        return go;
    }
    static GameObject* Label(GameObject* parent, const std::string& name) {
        GameObject* go = Rect(parent, name);
        go->AddComponent<uitest::Text>();
        return go;
    }
    // The Image gives ColorAt a graphic to read, and the Button gives Interactable a selectable.
    static GameObject* Button(GameObject* parent, const std::string& name) {
        GameObject* go = Rect(parent, name);
        go->AddComponent<uitest::Image>();
        go->AddComponent<uitest::Button>();
        return go;
    }

    void Press(KeyCode k) { Key(k); }
    void PressAll(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) Press(k);
    }
    // The page shown under the menu, or "" when none is.
    std::string ShownPage() const {
        // Names are joined without a separator, so two pages on at once give a string such as
        // "HelperGameMap", which fails a comparison with a single page name.
        std::string shown;
        for (const char* name : {"Helper", "GameMap", "Documents", "Status", "System"})
            if (ChildAt(ui->menuPanels.get(), name)->activeSelf()) shown += name;
        return shown;
    }
    // The path starts below the root object, with slashes between levels, as in
    // "AttackButtonMain/Ammo/_currAmmo".
    std::string Text(const std::string& path) const { return GetWidgetField(ChildAt(root, path), "text").AsString(); }
    static bool Interactable(GameObject* go) { return go->GetComponent<uitest::Selectable>()->interactable(); }
    engine::Color ColorAt(const std::string& path) const {
        return ChildAt(root, path)->GetComponent<uitest::Graphic>()->color();
    }

    testing_support::ScratchDir dir;
    GameObject* root = nullptr;
    GameUI* ui = nullptr;
    MobileWeaponSwitcherPanel* switcher = nullptr;
    // What the weaponState link returns; tests edit it to change the held weapon.
    HudWeaponState weapon;
    int attacks = 0;
    int reloads = 0;
    int continues = 0;
};

}  // namespace hudtest
