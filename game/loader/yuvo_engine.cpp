/*
 * Loads level scenes one at a time through a queue. LoadGameLevel adds a request, BeginNext takes
 * the front one and readies the panel, and LoadRoutine does the scene work over several frames,
 * then calls BeginNext for the next. The flag running_ keeps a second routine from starting, and
 * requests asked during a load stay in queue_. StartLevel activates the player's object and takes
 * the progress display away, which BeginNext brings back for the next load.
 */
#include "game/loader/yuvo_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/io/prefs.h"
#include "engine/render/components.h"
#include "engine/render/render_settings.h"
#include "game/core/provider.h"
#include "game/core/widget_fields.h"
#include "game/player/player.h"

namespace ProjectHalcyra::YuvoPlayer {

// Looked up at each call, so a change of myPlayer needs no other update.
Player* YuvoEngine::player() const {
    if (engine::GameObject* go = myPlayer.get()) return go->GetComponent<Player>();
    return nullptr;
}

void YuvoEngine::Awake() {
    // A player already set on the component wins over the single instance.
    if (!myPlayer)
        if (Player* p = Player::Instance()) myPlayer = p->gameObject();
    Provider* provider = Provider::Instance();
    if (provider && provider->yuvoPlayerSceneInitializeEvent) {
        // A copy: the hand-over stays set for the next entry into this scene.
        auto handOver = provider->yuvoPlayerSceneInitializeEvent;
        handOver();
    }
}

void YuvoEngine::Start() {
    float distance = engine::PlayerPrefs::GetFloat(kRenderDistanceKey, kDefaultRenderDistance);
    Player* p = player();
    engine::GameObject* camObj = p ? p->mainCamera.get() : nullptr;
    if (auto* cam = camObj ? camObj->GetComponent<engine::Camera>() : nullptr) cam->farClipPlane = distance;
    // Fog ends half a unit before the far plane, so things are fully fogged before they are
    // clipped: the default 17 gives 16.5. It is set even when no camera is found.
    engine::RenderSettings::fogEndDistance = distance - 0.5f;
}

void YuvoEngine::LoadGameLevel(const std::string& vexelSceneName, Action before, Action after) {
    Request r;
    r.scene = vexelSceneName;
    r.before = std::move(before);
    r.after = std::move(after);
    // Decided when asked: a request made while no level was loaded (nor any
    // on its way) leaves the levels loaded before it in place.
    r.unloadCurrent = !currLevelVexelSceneName.empty();
    queue_.push_back(std::move(r));
    // Asked from Awake (the hand-over), the routine starts once this
    // behaviour is live, in the same frame.
    if (!running_ && isActiveAndEnabled()) BeginNext();
}

// Starts what was queued while this behaviour was not live. While a load is running, its own end
// takes the next request.
void YuvoEngine::OnEnable() {
    if (!running_) BeginNext();
}

void YuvoEngine::BeginNext() {
    if (queue_.empty()) return;
    Request r = std::move(queue_.front());
    queue_.pop_front();
    // Set before the callback below, so a load asked from inside it only joins the queue.
    running_ = true;
    // Clears the last load's 100 before the panel is shown again.
    SetProgress(0);
    if (engine::GameObject* ui = loaderUI.get()) {
        if (auto* display = ChildAt(ui, 0)) display->SetActive(true);
        if (auto* overlay = ChildAt(ui, 1)) overlay->SetActive(false);
        ui->SetActive(true);
    }
    SetReminderEnabled(false);
    if (r.before) r.before();
    StartCoroutine(LoadRoutine(std::move(r)));
}

// Takes 0 to 100. The label rounds down, so 99.7 reads "99%" and only a full 100 reads "100%".
void YuvoEngine::SetProgress(float value) {
    progress_ = value;
    engine::GameObject* display = ChildAt(loaderUI.get(), 0);
    SetSliderValue(ChildAt(display, "PROCESS/Slider"), value);
    SetLabelText(ChildAt(display, "PROCESS/PercentText"), std::to_string(static_cast<int>(std::floor(value))) + "%");
}

void YuvoEngine::SetReminderEnabled(bool on) {
    if (engine::Behaviour* b = smartReminder.get()) b->SetEnabled(on);
}

engine::Routine YuvoEngine::LoadRoutine(Request request) {
    // The flag dates from the asking, the name from this turn. With A loaded and B then C asked,
    // B's turn unloads A and C's turn unloads B.
    if (request.unloadCurrent && !currLevelVexelSceneName.empty()) {
        auto unload = engine::SceneManager::UnloadSceneAsync(currLevelVexelSceneName);
        while (unload && !unload->isDone()) co_await engine::NextFrame{};
        // No baked light maps here; what the old level alone held is freed
        // before the next one loads.
        engine::Resources::UnloadUnusedAssets();
        co_await engine::NextFrame{};
    }
    auto op = engine::SceneManager::LoadSceneAsync(request.scene, engine::LoadSceneMode::Additive);
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        float p = op->progress();
        // A progress of 0.9 counts as full: 0.45 shows 50, 0.9 shows 100, and anything above is
        // clamped to 100.
        SetProgress(std::min(std::max(p / 0.9f, 0.0f), 1.0f) * 100.0f);
        // Activation is held back until loading has reached this point.
        if (p >= 0.9f) op->allowSceneActivation = true;
        co_await engine::NextFrame{};
    }
    // A failed load skips the after callback and StartLevel, but still reaches the end of the
    // routine, so later requests are not stuck.
    if (op->failed()) {
        engine::Log::Error("[YuvoEngine] level scene '" + request.scene + "' did not load");
        SetReminderEnabled(true);
    } else {
        SetProgress(100);
        // Set before the after callback, so a load asked there counts this level as current and
        // will unload it at its turn.
        currLevelVexelSceneName = request.scene;
        engine::GameObject* levelObject = FindLevelObject(engine::SceneManager::GetSceneByName(request.scene));
        GameLevel* level = GameLevelOf(levelObject);
        currLevelObject = levelObject;
        currGameLevel = level;
        // A level without a GameLevel still counts as loaded; only its initialization is skipped.
        if (!level) engine::Log::Warning("[YuvoEngine] level scene '" + request.scene + "' has no [LEVEL] with a GameLevel");
        else level->InitializeGameLevel();
        if (auto ambience = RoomAmbienceColor(FirstRoomObject(levelObject))) engine::RenderSettings::ambientLight = *ambience;
        SetReminderEnabled(true);
        // Runs before StartLevel, while the player's object has not yet been activated by it.
        if (request.after) request.after();
        if (autoStartLevelAfterLoad) StartLevel();
    }
    // Cleared before BeginNext, which sets it again if a request is waiting. The other way round,
    // a started load would look idle.
    running_ = false;
    BeginNext();
}

void YuvoEngine::UnloadGameLevel(const std::string& vexelSceneName) { StartCoroutine(UnloadRoutine(vexelSceneName)); }

// The name is held by value because the routine lives on across frames, after the caller's string
// may be gone.
engine::Routine YuvoEngine::UnloadRoutine(std::string scene) {
    auto op = engine::SceneManager::UnloadSceneAsync(scene);
    while (op && !op->isDone()) co_await engine::NextFrame{};
}

void YuvoEngine::StartLevel() {
    if (engine::GameObject* p = myPlayer.get()) p->SetActive(true);
    engine::GameObject* ui = loaderUI.get();
    if (!ui) return;
    // With the fade, the panel stays active and its overlay, made opaque before it is shown,
    // replaces the progress display. Otherwise the whole panel goes.
    if (fadeAfterLoad) {
        if (auto* overlay = ChildAt(ui, 1)) {
            SetGroupAlpha(overlay, 1.0f);
            overlay->SetActive(true);
        }
        if (auto* display = ChildAt(ui, 0)) display->SetActive(false);
    } else {
        ui->SetActive(false);
    }
}

}  // namespace ProjectHalcyra::YuvoPlayer

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::YuvoEngine) {
    using E = ProjectHalcyra::YuvoPlayer::YuvoEngine;
    // "LoadGameLevel" is bound to the form that takes only a scene name, with both callbacks left
    // empty.
    type.Field("autoStartLevelAfterLoad", &E::autoStartLevelAfterLoad)
        .Field("currLevelVexelSceneName", &E::currLevelVexelSceneName)
        .Field("myPlayer", &E::myPlayer)
        .Field("fadeAfterLoad", &E::fadeAfterLoad)
        .Field("loaderUI", &E::loaderUI)
        .Field("playersContainer", &E::playersContainer)
        .Field("smartReminder", &E::smartReminder)
        .Method("StartLevel", &E::StartLevel)
        .Method("LoadGameLevel", &E::LoadGameLevelNamed)
        .Method("UnloadGameLevel", &E::UnloadGameLevel);
}
