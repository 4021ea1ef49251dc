#pragma once
// A loaded level: its ident, display texts, its own variables and the blend
// of the scene's ambient light. Sits on the level scene's object "[LEVEL]";
// child 0 of that object holds the rooms (LevelScene).
//
// The ambient blend runs on game time: it takes 2 s, stands still while the
// game is paused, and ends one frame after it reaches its target. An instant
// change sets the colour at once and stops a running blend.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "foundation/localization/vrax_localizator_text_list.h"
#include "foundation/savedata/save_data_value.h"
#include "foundation/variables/game_var.h"

namespace ProjectHalcyra {

class GameLevel : public engine::Behaviour {
    YUVO_COMPONENT(GameLevel, engine::Behaviour)
public:
    static constexpr const char* kObjectName = "[LEVEL]";
    static constexpr float kAmbienceBlendSpeed = 0.5f;  // progress per second of game time

    GameLevel();
    ~GameLevel() override;

    // The most recently created level that still exists; none without one.
    static GameLevel* Instance();

    std::string levelIdent;  // selects the level's map drawing and hints
    VRAX::VRAXLocalizatorTextList levelName;
    VRAX::VRAXLocalizatorTextList levelDescr;
    GameVarList levelVars;
    std::vector<std::string> levelClusterNames;  // the level designer's room clusters
    engine::Color currAmbienceColor;            // the last ambient colour asked for

    // Called by the level loader right after the level scene has loaded.
    void InitializeGameLevel();

    // Blends the scene's ambient colour from its present value to the target
    // over 2 s of game time, or sets it at once (which stops a running blend).
    void ChangeLevelAmbience(engine::Color targetAmbienceColor, bool instantly);
    // The same for scene-bound calls, with the colour as HTML colour text
    // ("#RRGGBB", "#RRGGBBAA", a colour name); text
    // that is no colour is logged and changes nothing.
    void ChangeLevelAmbienceByText(const std::string& htmlColor);
    void ChangeLevelAmbienceInstantlyByText(const std::string& htmlColor);

    bool ambienceBlendRunning() const { return blendRunning_; }
    float ambienceBlendProgress() const { return blendProgress_; }
    engine::Color ambienceBlendStart() const { return blendStart_; }
    engine::Color ambienceBlendTarget() const { return blendTarget_; }

    // The first variable of that ident takes the value's text form; the type
    // is not checked. An unknown ident writes "[X] [GAME LEVEL] Level Var Not
    // Found!" (information) and changes nothing.
    void SetVariableValue(std::string_view varName, const SaveDataValue& value);
    // The first variable of that ident, as text or parsed (GameVarParseError
    // when it does not parse). An unknown ident writes the same line and gives
    // "" or 0.
    std::string GetVariableStringValue(std::string_view varName) const;
    std::int32_t GetVariableIntValue(std::string_view varName) const;
    float GetVariableFloatValue(std::string_view varName) const;

    // Name and description in the current language.
    std::string GetLevelName() const;
    std::string GetLevelDescr() const;

    void Update() override;

private:
    engine::Color blendStart_;
    engine::Color blendTarget_;
    bool blendRunning_ = false;
    float blendProgress_ = 0;
};

}  // namespace ProjectHalcyra
