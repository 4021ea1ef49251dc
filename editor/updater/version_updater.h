#pragma once
// Keeps the editor up to date: asks the update service for the published
// version every `checkVersionTimer` seconds and whenever the window gains
// focus; a different version opens the update panel. An automatic update
// fetches the signed manifest beside the archive (version, size, SHA-256),
// checks its Ed25519 signature with the compiled-in key, downloads the
// archive as "Tavrel.zip" into the program folder under those limits and only
// then starts the updater script and quits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/ui/slider.h"

namespace Tavrel {

// Update settings of the installer side; the editor does not read them while running.
struct TavrelUpdaterConfig {
    YUVO_RECORD(TavrelUpdaterConfig)
    std::string linkToSourceTavrelProject;
    std::vector<std::string> updatePaths;
    std::vector<std::string> ignoreFilesList;
};

// What a signed manifest says of one archive.
struct UpdateManifest {
    std::string version;
    std::uint64_t size = 0;
    std::string sha256;  // lower-case hex
};
// Lines "version", "size", "sha256"; none when a line is missing or malformed.
std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text);
// "<" and ">" of outside text shown as "&lt;" and "&gt;", so it can add no markup.
std::string EscapeMarkup(std::string_view text);

class TavrelVersionUpdater : public engine::Behaviour {
    YUVO_COMPONENT(TavrelVersionUpdater, engine::Behaviour)
public:
    static constexpr const char* kArchiveName = "Tavrel.zip";
    static constexpr const char* kCompletedLine = "[UPDATER] Download New Version Completed!";
    static constexpr const char* kInstallInfo = "The installation of the new version will now begin...";
    static constexpr const char* kVerifyFailedInfo =
        "<color=red>The downloaded update failed verification and was deleted.</color>\nTry again later.";
    static constexpr const char* kDownloadFailedInfo =
        "<color=red>The update could not be downloaded.</color>\nTry again later.";
    // Replies of the update service are small; checks end after this long.
    static constexpr double kCheckTimeout = 15;
    static constexpr std::uint64_t kMaxReplyBytes = 64 * 1024;

    engine::Ref<engine::GameObject> versionUpdaterPanel;
    float checkVersionTimer = 60;
    engine::Ref<engine::ui::Slider> sliderUpdateProcess;
    engine::Ref<engine::GameObject> buttonStartUpdate;
    engine::Ref<engine::GameObject> buttonDownloadArchive;
    float _timerForCheck = 60;
    std::string newVersion;
    std::string updateUrl;
    std::string pathForDownload;

    // The updater script that ships beside the program; tests point it elsewhere.
    static std::string ScriptPath();
    static void SetScriptPath(std::string path);

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

    engine::Routine CheckVersionPROCESS();
    void ShowUpdatePanel();
    void ClickStartUpdate();
    engine::Routine UpdatePROCESS();
    void ClickDownloadArchive();

private:
    void SetInfo(const std::string& text);
    void UpdateFailed(const std::string& why, const char* info);
    bool updating_ = false;
};

}  // namespace Tavrel
