// The one program: the game, and with --scene Tavrel the editor.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/automation.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "foundation/ui/common/screen_orientation.h"

namespace {
// The game's start-up scene.
constexpr const char* kStartScene = "Initialize";
}  // namespace

// Turns the command line into one engine run and an exit code. Version and help print to stdout
// and return 0 before the engine is touched; a rejected option or a script that cannot be loaded
// returns 2. Init comes first, then the data folder and language hooks, then the optional script,
// and only after these the first scene. Once Run returns, preferences are saved and the script's
// verdict is read before Shutdown.
int main(int argc, char** argv) {
    engine::AppOptions options;
    std::string error;
    engine::Application::StartAction action;
    if (!engine::Application::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error, action)) {
        std::fprintf(stderr, "yuvo: %s\n%s", error.c_str(), engine::Application::Usage().c_str());
        return 2;
    }
    if (action == engine::Application::StartAction::Version) {
        std::printf("%s %s\n", engine::Application::productName().c_str(), engine::Application::version().c_str());
        return 0;
    }
    if (action == engine::Application::StartAction::Help) {
        std::printf("%s", engine::Application::Usage().c_str());
        return 0;
    }

    engine::Application::Init(options);
    if (!options.dataDir.empty()) engine::Paths::SetDataDirOverride(options.dataDir);
    // The localizer's language switcher lays out by the screen's shape.
    VRAX::InstallLanguageSwitcherScreenHooks();

    std::unique_ptr<engine::Automation> script;
    // The script is owned here and lives until main returns, so its failure can still be read
    // after Run.
    if (!options.scriptFile.empty()) {
        script = std::make_unique<engine::Automation>();
        if (!script->Load(options.scriptFile, error)) {
            std::fprintf(stderr, "yuvo: %s\n", error.c_str());
            return 2;
        }
        script->Start();
    }

    const std::string first = options.firstScene.empty() ? kStartScene : options.firstScene;
    if (!engine::SceneManager::LoadScene(first)) {
        // The program still runs on an empty scene, so scripts can report.
        engine::SceneManager::CreateScene(first);
    }

    int rc = engine::Application::Run();
    engine::PlayerPrefs::Save();
    if (script && script->failed()) {
        std::fprintf(stderr, "yuvo: script failed: %s\n", script->failure().c_str());
        // A non-zero code from the loop wins: 3 stays 3, while 0 with a failed script becomes 1.
        if (rc == 0) rc = 1;
    }
    engine::Application::Shutdown();
    return rc;
}
