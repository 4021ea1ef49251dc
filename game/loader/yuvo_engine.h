#pragma once
// The controller of the player scene "Yuvo Player": runs the provider's
// hand-over when the scene starts, and loads level scenes additively behind
// the loader panel (its child 0 the progress display with "PROCESS/Slider"
// and "PROCESS/PercentText", its child 1 the overlay over a started level).
//
// Load requests run one after another in the order asked: a request waits
// until the one before it has finished, then unloads the level that is
// current at its turn and loads its own. A request asked while no level was
// loaded unloads nothing, so the new game's "Intro" and "House" stay loaded
// together, "House" ending current.

#include <deque>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "game/core/level_access.h"

namespace ProjectHalcyra::YuvoPlayer {

class Player;

class YuvoEngine : public engine::Behaviour, public engine::SingleInstance<YuvoEngine> {
    YUVO_COMPONENT(YuvoEngine, engine::Behaviour)
public:
    static constexpr const char* kRenderDistanceKey = "settings_game_render_distance";
    static constexpr float kDefaultRenderDistance = 17;

    bool autoStartLevelAfterLoad = true;
    std::string currLevelVexelSceneName;
    GameLevelRef currGameLevel;
    // The loaded level's "[LEVEL]" object.
    engine::Ref<engine::GameObject> currLevelObject;
    engine::Ref<engine::GameObject> myPlayer;
    bool fadeAfterLoad = false;
    engine::Ref<engine::GameObject> loaderUI;
    engine::Ref<engine::GameObject> playersContainer;
    engine::Ref<engine::Behaviour> smartReminder;

    using Action = std::function<void()>;
    void LoadGameLevel(const std::string& vexelSceneName, Action beforeLoadGameLevelEvents,
                       Action afterLoadGameLevelEvents);
    void UnloadGameLevel(const std::string& vexelSceneName);
    void StartLevel();

    // The `Player` on `myPlayer`, or none.
    Player* player() const;
    // A load request is running or waiting.
    bool isLoading() const { return running_ || !queue_.empty(); }
    // The slider's last value (0..100).
    float loaderProgress() const { return progress_; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    // Named-call forms for scene action lists.
    void LoadGameLevelNamed(const std::string& vexelSceneName) { LoadGameLevel(vexelSceneName, nullptr, nullptr); }

private:
    struct Request {
        std::string scene;
        Action before, after;
        bool unloadCurrent = false;
    };
    void BeginNext();
    engine::Routine LoadRoutine(Request request);
    engine::Routine UnloadRoutine(std::string scene);
    void SetProgress(float value);
    void SetReminderEnabled(bool on);

    std::deque<Request> queue_;
    bool running_ = false;
    float progress_ = 0;
};

}  // namespace ProjectHalcyra::YuvoPlayer
