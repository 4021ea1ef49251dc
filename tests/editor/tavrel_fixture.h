/*
 * Brings up the editor scene for each test and puts the process-wide settings back afterwards.
 * SetUp swaps in an in-memory credential store, the scratch folder, its preferences file and a
 * fixed clock before the scene loads, so that the scene starts with them. Tests then drive the
 * start screen through start, move time with StepSeconds or StepUntil, and look objects up by path
 * with Find, Active and Get. CreateProject and ReopenProject put such calls together into whole
 * user actions.
 */
#pragma once
// The editor scene "Tavrel" loaded headless over a scratch program folder,
// with the editor's clock fixed at 03/07/2024 14:05:09 unless a test moves it.

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/account/user_account.h"
#include "editor/console/debug_console.h"
#include "editor/main/bd.h"
#include "editor/main/engine.h"
#include "editor/main/tavrel_clock.h"
#include "editor/misc/notifications.h"
#include "editor/modules/main_panel.h"
#include "editor/modules/workspace_module.h"
#include "editor/project/save_module.h"
#include "editor/startscreen/start_screen.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

namespace tavreltest {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TavrelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto store = std::make_unique<engine::MemoryCredentialStore>();
        // The raw pointer is taken before the store is handed over, because store is null after
        // the move; it must not be used once TearDown has replaced the store.
        credentials = store.get();
        Tavrel::UserAccount::SetCredentials(std::move(store));
        engine::Paths::SetDataDirOverride(dir.path());
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        SetClock({2024, 3, 7, 14, 5, 9});
        ASSERT_TRUE(engine::SceneManager::LoadScene("Tavrel"));
        hub = Tavrel::Engine::Instance();
        ASSERT_TRUE(hub);
        start = Find("[TAVREL]/StartScreen")->GetComponent<Tavrel::StartScreen>();
        ASSERT_TRUE(start);
        StepSeconds(1.5f);  // the intro
    }
    // Steps frames (waiting on the web layer's sockets between them) until
    // `done` holds; false after `seconds` of real time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 20) {
        // The limit is real time because sockets answer in real time, while each frame advances
        // the scene by 0.02 seconds. The condition is tried before the first step, so one that
        // already holds costs no frame.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine::Net::Poll(2);
            Step();
        }
        return true;
    }
    void TearDown() override {
        EngineTest::TearDown();
        Tavrel::Clock::source = nullptr;
        engine::PlayerPrefs::UseFile({});
        engine::Paths::ClearDataDirOverride();
        Tavrel::UserAccount::SetCredentials(nullptr);
    }

    void SetClock(engine::DateTime t) {
        now = t;
        // now is read on each call, so assigning to it moves the clock. The function captures this
        // fixture, which is why TearDown clears it.
        Tavrel::Clock::source = [this] { return now; };
    }
    // Adding 0.5 rounds to the nearest frame, as the division may land just under a whole number:
    // 1.5 seconds gives 75 frames and 5.2 gives 260.
    void StepSeconds(float s) { Step(static_cast<int>(s / 0.02f + 0.5f)); }

    static engine::GameObject* Find(const std::string& path) {
        auto slash = path.find('/');
        for (engine::GameObject* g : engine::AllGameObjects(true)) {
            // Only a root object can match the first part of the path. If the rest is not found
            // under it, the search goes on to other roots of the same name.
            if (g->transform()->parent() || g->name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return g;
            if (engine::Transform* t = g->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }
    static bool Active(const std::string& path) {
        engine::GameObject* g = Find(path);
        // A parent's state is not looked at: a child switched on inside a closed panel counts as
        // active. An object that is not found counts as inactive.
        return g && g->activeSelf();
    }
    template <class T>
    static T* Get(const std::string& path) {
        engine::GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }

    // Presses a key (with a held modifier) for one frame.
    void Press(engine::KeyCode key, engine::KeyCode held = engine::KeyCode::None) {
        // The modifier goes down before the key and comes up after it, so the key is not seen
        // without it; the second frame lets the release register before another press.
        if (held != engine::KeyCode::None) engine::Input::FeedKey(held, true);
        engine::Input::FeedKey(key, true);
        Step();
        engine::Input::FeedKey(key, false);
        if (held != engine::KeyCode::None) engine::Input::FeedKey(held, false);
        Step();
    }

    // Creates a project through the start screen's windows with the starter
    // rows ticked as asked (all by default), and waits for the workspace.
    void CreateProject(const std::string& name, const std::vector<bool>& ticks = {}) {
        start->MainClickNewProject();
        Get<engine::ui::InputField>("[TAVREL]/StartScreen/NEW_PROJECT/WindowProjectName/InputName")->SetText(name);
        start->NewProjectNextAfterInputProjectName();
        engine::Transform* rows = start->availableModulesContent->transform();
        // Ticks go by row position; rows beyond the end of the list keep their state, and there
        // must not be more ticks than rows.
        for (size_t i = 0; i < ticks.size(); ++i)
            rows->GetChild(static_cast<int>(i))->Find("Toggle")->gameObject()->GetComponent<engine::ui::Toggle>()->SetIsOn(ticks[i]);
        start->NewProjectCompleteCreate();
        StepSeconds(3);
    }

    // The scene loaded again and the named project opened from the list, as
    // after a restart of the editor; waits for the workspace.
    void ReopenProject(const std::string& name) {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Tavrel"));
        // The reload replaces the scene's objects, so both pointers have to be fetched again
        // before use.
        hub = Tavrel::Engine::Instance();
        start = Find("[TAVREL]/StartScreen")->GetComponent<Tavrel::StartScreen>();
        StepSeconds(1.5f);
        start->MainClickLoadProject();
        engine::Transform* list = start->loadListContent->transform();
        for (int i = 0; i < list->childCount(); ++i)
            if (list->GetChild(i)->gameObject()->name() == name) start->LoadProjectClickLoadListFab(list->GetChild(i)->gameObject());
        start->LoadProjectClickLoadProject();
        StepSeconds(3);
    }

    std::string ProjectsDir() const { return (dir / "data/tavrel/PROJECTS").string(); }
    std::string ProjectFile(const std::string& name) const { return ProjectsDir() + "/" + name + "/" + name + ".tvp"; }

    Tavrel::BD* bd() const { return Tavrel::BD::Instance(); }
    void EnableAll() {
        for (auto& e : bd()->modulesBD) e.enableInProject = true;
    }
    Tavrel::LoadNewModulePanel* addPanel() const {
        return Get<Tavrel::LoadNewModulePanel>("[TAVREL]/MAIN/LoadNewModulePanel");
    }
    engine::Transform* bar() const { return hub->controlPanelModulesBar->transform(); }

    testing_support::ScratchDir dir;
    engine::DateTime now;
    Tavrel::Engine* hub = nullptr;
    Tavrel::StartScreen* start = nullptr;
    engine::MemoryCredentialStore* credentials = nullptr;
};

}  // namespace tavreltest
