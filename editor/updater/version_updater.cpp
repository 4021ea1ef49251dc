/*
 * Polls for the published version and, when it differs from the running one, offers an update that
 * is verified before it is installed. A good reply fills `newVersion` and, on a difference,
 * `updateUrl`, then opens the panel. From there the user either starts the automatic update or has
 * the archive address opened outside the editor. The automatic path runs as one coroutine: signed
 * manifest, version match, checked download, updater script, quit. The order matters, since the
 * download takes its size and hash limits from the manifest that the signature has just vouched
 * for.
 */
#include "editor/updater/version_updater.h"

#include <sodium.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>

#include "editor/main/engine.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/net/signature.h"
#include "engine/net/web_request.h"
#include "engine/platform/opener.h"
#include "engine/ui/text.h"
#include "game/startup/game_data_text.h"

namespace Tavrel {

YUVO_REGISTER_RECORD(Tavrel::TavrelUpdaterConfig) {
    type.Field("linkToSourceTavrelProject", &TavrelUpdaterConfig::linkToSourceTavrelProject)
        .Field("updatePaths", &TavrelUpdaterConfig::updatePaths)
        .Field("ignoreFilesList", &TavrelUpdaterConfig::ignoreFilesList);
}

// The strings are the registered names, separate from the C++ identifiers. `updating_` is left
// out, so it remains pure run state that begins as false.
YUVO_REGISTER(Tavrel::TavrelVersionUpdater) {
    type.Field("versionUpdaterPanel", &TavrelVersionUpdater::versionUpdaterPanel)
        .Field("checkVersionTimer", &TavrelVersionUpdater::checkVersionTimer)
        .Field("sliderUpdateProcess", &TavrelVersionUpdater::sliderUpdateProcess)
        .Field("buttonStartUpdate", &TavrelVersionUpdater::buttonStartUpdate)
        .Field("buttonDownloadArchive", &TavrelVersionUpdater::buttonDownloadArchive)
        .Field("_timerForCheck", &TavrelVersionUpdater::_timerForCheck)
        .Field("newVersion", &TavrelVersionUpdater::newVersion)
        .Field("updateUrl", &TavrelVersionUpdater::updateUrl)
        .Field("pathForDownload", &TavrelVersionUpdater::pathForDownload)
        .Method("ShowUpdatePanel", &TavrelVersionUpdater::ShowUpdatePanel)
        .Method("ClickStartUpdate", &TavrelVersionUpdater::ClickStartUpdate)
        .Method("ClickDownloadArchive", &TavrelVersionUpdater::ClickDownloadArchive);
}

namespace {

// Empty means no override, so ScriptPath works out the default; setting an empty path returns to
// that default.
std::string gScriptPath;

// The casts matter: isspace is undefined for negative char values, which bytes above 127 can be.
// Text of nothing but whitespace comes back empty.
std::string Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// A text reply of the update service, bounded in size and time.
std::shared_ptr<engine::WebRequest> SmallGet(const std::string& url) {
    auto req = engine::WebRequest::Get(url);
    req->SetTimeout(TavrelVersionUpdater::kCheckTimeout);
    req->SetMaxBodyBytes(TavrelVersionUpdater::kMaxReplyBytes);
    // A redirect would move the request to an address other than the configured one, so none is
    // allowed.
    req->SetMaxRedirects(0);
    return req;
}

// Checks a detached signature over the exact bytes of `text`. Signature and key arrive as text and
// are decoded first; one that does not decode counts as a failed check.
bool SignatureHolds(const std::string& text, const std::string& signatureText, const std::string& keyText) {
    auto sig = engine::DecodeKeyText(signatureText);
    auto key = engine::DecodeKeyText(keyText);
    // libsodium reads fixed lengths from both pointers without knowing the buffer sizes, so a
    // shorter value has to be turned away before the call.
    if (!sig || !key || sig->size() != crypto_sign_BYTES || key->size() != crypto_sign_PUBLICKEYBYTES) return false;
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and repeated calls are fine.
    if (sodium_init() < 0) return false;
    return crypto_sign_verify_detached(sig->data(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                       key->data()) == 0;
}

}  // namespace

std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(Trimmed(line));
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a newline still counts, while text that ends in a newline adds no empty
    // extra entry.
    if (!line.empty()) lines.push_back(Trimmed(line));
    // Nineteen digits is the longest size that cannot overflow: 9999999999999999999 still fits in
    // 64 bits, while some twenty-digit numbers do not. Lines after the third are ignored.
    if (lines.size() < 3 || lines[0].empty() || lines[1].empty() || lines[1].size() > 19) return std::nullopt;
    UpdateManifest m;
    m.version = lines[0];
    for (char c : lines[1]) {
        if (c < '0' || c > '9') return std::nullopt;
        // Builds the number digit by digit: "120" gives 1, then 12, then 120.
        m.size = m.size * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (lines[2].size() != 64) return std::nullopt;
    for (char c : lines[2]) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Upper-case digits are accepted but stored in lower case, as the `sha256` field promises,
        // so "AB" becomes "ab".
        m.sha256 += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return m;
}

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Without an override, the script is looked for beside the running executable, found through
// /proc/self/exe. If that link cannot be read, the bare file name is returned, which resolves
// against the working directory.
std::string TavrelVersionUpdater::ScriptPath() {
    if (!gScriptPath.empty()) return gScriptPath;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tavrel_updater.sh") : (exe.parent_path() / "tavrel_updater.sh").string();
}
void TavrelVersionUpdater::SetScriptPath(std::string path) { gScriptPath = std::move(path); }

// Replaces whatever value the registered field held before, so the download folder is the program
// folder unless it is changed after Start.
void TavrelVersionUpdater::Start() { pathForDownload = Engine::ProgramFolder(); }

void TavrelVersionUpdater::Update() {
    if (_timerForCheck > 0) {
        // Unscaled time keeps the checks running at their real interval even when game time is
        // slowed or paused. The frame that brings the timer to zero only subtracts; the following
        // one starts the check.
        _timerForCheck -= engine::Time::unscaledDeltaTime();
        return;
    }
    _timerForCheck = checkVersionTimer;
    StartCoroutine(CheckVersionPROCESS());
}

void TavrelVersionUpdater::OnApplicationFocus(bool focused) {
    if (!focused) return;
    // Restarting the countdown here puts the next timed check a full interval after this one,
    // instead of possibly right behind it.
    _timerForCheck = checkVersionTimer;
    StartCoroutine(CheckVersionPROCESS());
}

engine::Routine TavrelVersionUpdater::CheckVersionPROCESS() {
    Engine* hub = Engine::Instance();
    if (!hub || hub->config.versionInfoUrl.empty()) co_return;
    auto request = SmallGet(hub->config.versionInfoUrl);
    request->Send();
    // The raw pointer captured below is valid during the wait because `request` lives in the
    // coroutine frame and holds the object.
    engine::WebRequest* r = request.get();
    co_await engine::WaitUntil([r] { return r->isDone(); });
    if (request->result() != engine::WebResult::Success) co_return;
    // The reply is split at "~": the version first, then the archive address. Further fields are
    // ignored.
    std::vector<std::string> fields = ProjectHalcyra::SplitText(request->text(), "~");
    // Without a version or an archive address there is nothing to offer.
    if (fields.size() < 2 || Trimmed(fields[0]).empty()) {
        engine::Log::Info("[UPDATER] the version reply has no version or no archive address; ignored");
        co_return;
    }
    // Looked up again because frames have passed during the wait and the earlier pointer may no
    // longer be current.
    hub = Engine::Instance();
    if (!hub) co_return;
    newVersion = Trimmed(fields[0]);
    // Tests for difference, not order, so a published version that is lower than the running one
    // also opens the panel.
    if (hub->config.currTavrelVersion != newVersion) {
        updateUrl = Trimmed(fields[1]);
        ShowUpdatePanel();
    }
}

void TavrelVersionUpdater::SetInfo(const std::string& text) {
    if (engine::GameObject* panel = versionUpdaterPanel.get()) SetChildText(panel, "Info", text);
}

void TavrelVersionUpdater::ShowUpdatePanel() {
    engine::GameObject* panel = versionUpdaterPanel.get();
    Engine* hub = Engine::Instance();
    // A panel that is already open is left alone, so a timed check cannot overwrite the progress
    // or failure text of an update.
    if (!panel || !hub || panel->activeSelf()) return;
    // Both versions are escaped because they sit between colour tags; a "<" inside one would
    // otherwise be read as markup.
    SetInfo("<color=yellow>Current Version: " + EscapeMarkup(hub->config.currTavrelVersion) +
            "</color>\n<color=lime>New Version: " + EscapeMarkup(newVersion) + "</color>");
    panel->SetActive(true);
}

void TavrelVersionUpdater::ClickStartUpdate() {
    if (updating_) return;
    if (auto* b = buttonStartUpdate.get()) b->SetActive(false);
    if (auto* b = buttonDownloadArchive.get()) b->SetActive(false);
    if (engine::GameObject* panel = versionUpdaterPanel.get()) SetChildActive(panel, "Title", false);
    SetInfo("");
    if (auto* s = sliderUpdateProcess.get()) {
        s->SetValueWithoutNotify(0);
        s->gameObject()->SetActive(true);
        SetChildText(s->gameObject(), "_progressValue", "0%");
    }
    StartCoroutine(UpdatePROCESS());
}

// `why` goes to the log with the details, `info` to the panel. Clearing `updating_` is what lets
// ClickStartUpdate run again.
void TavrelVersionUpdater::UpdateFailed(const std::string& why, const char* info) {
    engine::Log::Warning("[UPDATER] " + why);
    updating_ = false;
    if (auto* s = sliderUpdateProcess.get()) s->gameObject()->SetActive(false);
    SetInfo(info);
    // The update button stays as the retry.
    if (auto* b = buttonStartUpdate.get()) b->SetActive(true);
}

engine::Routine TavrelVersionUpdater::UpdatePROCESS() {
    updating_ = true;
    Engine* hub = Engine::Instance();
    if (!hub) co_return;
    // Fixed for this download, whatever later checks find.
    const std::string url = updateUrl;
    const std::string version = newVersion;
    const std::string key = hub->config.updatePublicKey;
    const std::string archive = pathForDownload + "/" + kArchiveName;
    if (!engine::IsHttpsUrl(url)) {
        UpdateFailed("the archive address is not https; nothing was fetched", kDownloadFailedInfo);
        co_return;
    }

    auto manifestReq = SmallGet(url + ".manifest");
    auto signatureReq = SmallGet(url + ".manifest.sig");
    manifestReq->Send();
    signatureReq->Send();
    engine::WebRequest* m = manifestReq.get();
    engine::WebRequest* s = signatureReq.get();
    co_await engine::WaitUntil([m, s] { return m->isDone() && s->isDone(); });
    if (manifestReq->result() != engine::WebResult::Success) {
        UpdateFailed("the manifest could not be fetched: " + manifestReq->error(), kDownloadFailedInfo);
        co_return;
    }
    // A service that answers without a signature offers nothing that can be trusted.
    if (signatureReq->result() != engine::WebResult::Success) {
        // With a ProtocolError the service did answer, so this is shown as a failed verification;
        // other errors are shown as a failed download.
        const bool missing = signatureReq->result() == engine::WebResult::ProtocolError;
        UpdateFailed("the manifest's signature could not be fetched: " + signatureReq->error(),
                     missing ? kVerifyFailedInfo : kDownloadFailedInfo);
        co_return;
    }
    // Only the signature text is trimmed. The manifest is passed untouched, since changing a
    // single byte, even a final newline, would make the check fail.
    if (!SignatureHolds(manifestReq->text(), Trimmed(signatureReq->text()), key)) {
        UpdateFailed("the manifest's signature does not hold; nothing was downloaded", kVerifyFailedInfo);
        co_return;
    }
    std::optional<UpdateManifest> manifest = ParseUpdateManifest(manifestReq->text());
    // A valid signature alone is not enough: a correctly signed manifest of another release is
    // refused, because it does not name the version the check announced.
    if (!manifest || manifest->version != version) {
        UpdateFailed("the signed manifest is not for version " + version + "; nothing was downloaded", kVerifyFailedInfo);
        co_return;
    }

    std::error_code folderError;
    std::filesystem::create_directories(pathForDownload, folderError);
    engine::DownloadCheck check;
    check.size = manifest->size;
    check.sha256 = manifest->sha256;
    auto download = engine::WebRequest::GetToFile(url, archive, check);
    // The signed size also caps the transfer, so an oversized body need not be received in full
    // before it is refused.
    download->SetMaxBodyBytes(manifest->size);
    download->SetMaxRedirects(0);
    download->Send();
    engine::WebRequest* d = download.get();
    while (!d->isDone()) {
        const float progress = d->downloadProgress();
        if (auto* slider = sliderUpdateProcess.get()) {
            // The number shown is read back from the slider and truncated, so 0.437 appears as
            // 43%.
            slider->SetValueWithoutNotify(progress);
            SetChildText(slider->gameObject(), "_progressValue",
                         std::to_string(static_cast<int>(slider->value() * 100)) + "%");
        }
        co_await engine::NextFrame{};
    }
    if (download->result() != engine::WebResult::Success) {
        // The error code overload keeps a failed removal from throwing; a file that was never
        // created is no error either.
        std::error_code ec;
        std::filesystem::remove(archive, ec);
        const bool checkFailed = download->result() == engine::WebResult::DataProcessingError;
        UpdateFailed("the archive download failed: " + download->error(),
                     checkFailed ? kVerifyFailedInfo : kDownloadFailedInfo);
        co_return;
    }

    engine::Log::Info(kCompletedLine);
    if (auto* slider = sliderUpdateProcess.get()) slider->gameObject()->SetActive(false);
    if (engine::GameObject* panel = versionUpdaterPanel.get()) SetChildActive(panel, "Title", false);
    SetInfo(kInstallInfo);
    co_await engine::WaitForSecondsRealtime(2);
    // The script receives the archive path as its first argument and this process's id as its
    // second. It is started detached because the editor quits right afterwards.
    engine::SpawnResult started =
        engine::Opener::StartDetached({"/bin/sh", ScriptPath(), archive, std::to_string(::getpid())});
    // Quitting comes only after a successful start; otherwise the editor stays open and offers the
    // retry.
    if (!started.ok()) {
        UpdateFailed("the updater script could not be started: " + started.error, kDownloadFailedInfo);
        co_return;
    }
    engine::Application::Quit(0);
}

void TavrelVersionUpdater::ClickDownloadArchive() {
    if (!engine::IsHttpsUrl(updateUrl)) {
        engine::Log::Warning("[UPDATER] the archive address is not https; it is not opened");
        return;
    }
    engine::SpawnResult opened = engine::Opener::OpenURL(updateUrl);
    if (!opened.ok()) {
        engine::Log::Warning("[UPDATER] the archive address could not be opened: " + opened.error);
        return;
    }
    // Reached only when the opener succeeded; after a refused address or a failed opening the
    // editor keeps running.
    engine::Application::Quit(0);
}

}  // namespace Tavrel
