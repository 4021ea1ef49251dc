/*
 * Blends the scene's ambient light, stores the level's variables and keeps a list of the level
 * components in existence so that the current one can be found. A colour request records start and
 * target, then the frame update moves the global ambient colour between them until it lands on the
 * target. The text versions parse first and then make the same request. Variables are kept as
 * text, so the number getters parse on each read.
 */
#include "foundation/level/game_level.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/text_forms.h"
#include "engine/render/render_settings.h"

namespace ProjectHalcyra {

namespace {

constexpr const char* kVarNotFound = "[X] [GAME LEVEL] Level Var Not Found!";

// Levels in order of creation; the last live one is the current level.
std::vector<GameLevel*>& Levels() {
    // Built on first use, so a level constructed during static initialisation still finds the list
    // ready. The pointers are not owned.
    static std::vector<GameLevel*> levels;
    return levels;
}


std::optional<engine::Color> ColorFromText(const std::string& text) {
    std::optional<engine::Color> c = engine::text::TryParseHtmlColor(text);
    if (!c) engine::Log::Error("[GameLevel] not a colour: \"" + text + "\"");
    return c;
}

}  // namespace

GameLevel::GameLevel() { Levels().push_back(this); }

// A level has to leave the list here, since the list holds raw pointers. The order of the others
// is kept, which Instance relies on.
GameLevel::~GameLevel() {
    auto& levels = Levels();
    levels.erase(std::remove(levels.begin(), levels.end(), this), levels.end());
}

// Searches from the newest entry and passes over levels that are still listed but no longer alive:
// with A then B listed and B dead, A is returned.
GameLevel* GameLevel::Instance() {
    auto& levels = Levels();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if ((*it)->IsAlive()) return *it;
    return nullptr;
}

void GameLevel::InitializeGameLevel() {}

void GameLevel::ChangeLevelAmbience(engine::Color targetAmbienceColor, bool instantly) {
    currAmbienceColor = targetAmbienceColor;
    blendTarget_ = targetAmbienceColor;
    // Starts from the colour now in force, not from the old target, so a request made during a
    // blend goes on without a jump.
    blendStart_ = engine::RenderSettings::ambientLight;
    if (instantly) {
        engine::RenderSettings::ambientLight = targetAmbienceColor;
        // A blend still running would pull the colour back toward its target.
        blendRunning_ = false;
        return;
    }
    blendProgress_ = 0;
    blendRunning_ = true;
}

void GameLevel::ChangeLevelAmbienceByText(const std::string& htmlColor) {
    if (auto c = ColorFromText(htmlColor)) ChangeLevelAmbience(*c, false);
}

void GameLevel::ChangeLevelAmbienceInstantlyByText(const std::string& htmlColor) {
    if (auto c = ColorFromText(htmlColor)) ChangeLevelAmbience(*c, true);
}

void GameLevel::Update() {
    if (!blendRunning_) return;
    if (blendProgress_ < 1) {
        // A frame of 0.1 s adds 0.05. For a channel going from 0.2 to 0.6, progress 0.25 gives 0.2
        // + 0.4 * 0.25 = 0.3. The clamp keeps a long frame from overshooting.
        blendProgress_ = std::clamp(blendProgress_ + engine::Time::deltaTime() * kAmbienceBlendSpeed, 0.0f, 1.0f);
        engine::RenderSettings::ambientLight = blendStart_ + (blendTarget_ - blendStart_) * blendProgress_;
    } else {
        // Writes the exact target, free of any rounding in the sum above.
        engine::RenderSettings::ambientLight = blendTarget_;
        blendRunning_ = false;
    }
}

void GameLevel::SetVariableValue(std::string_view varName, const SaveDataValue& value) {
    GameVar* v = FindGameVar(levelVars, varName);
    if (!v) {
        engine::Log::Info(kVarNotFound);
        return;
    }
    // Text such as "abc" is accepted here even for a number; it shows only when an int or float
    // getter parses it.
    v->value = value.ToText();
}

std::string GameLevel::GetVariableStringValue(std::string_view varName) const {
    const GameVar* v = FindGameVar(levelVars, varName);
    if (!v) {
        engine::Log::Info(kVarNotFound);
        return {};
    }
    return v->value;
}

std::int32_t GameLevel::GetVariableIntValue(std::string_view varName) const {
    const GameVar* v = FindGameVar(levelVars, varName);
    if (!v) {
        engine::Log::Info(kVarNotFound);
        return 0;
    }
    return ParseGameVarInt(*v, "level variable");
}

float GameLevel::GetVariableFloatValue(std::string_view varName) const {
    const GameVar* v = FindGameVar(levelVars, varName);
    if (!v) {
        engine::Log::Info(kVarNotFound);
        return 0.0f;
    }
    return ParseGameVarFloat(*v, "level variable");
}

std::string GameLevel::GetLevelName() const { return levelName.GetLocalizationText(); }

std::string GameLevel::GetLevelDescr() const { return levelDescr.GetLocalizationText(); }

}  // namespace ProjectHalcyra

// The scene-bound name ChangeLevelAmbience leads to the text version, not to the C++ method of
// that name.
YUVO_REGISTER(ProjectHalcyra::GameLevel) {
    using ProjectHalcyra::GameLevel;
    type.Field("levelIdent", &GameLevel::levelIdent)
        .Field("levelName", &GameLevel::levelName)
        .Field("levelDescr", &GameLevel::levelDescr)
        .Field("levelVars", &GameLevel::levelVars)
        .Field("levelClusterNames", &GameLevel::levelClusterNames)
        .Field("currAmbienceColor", &GameLevel::currAmbienceColor)
        .Method("InitializeGameLevel", &GameLevel::InitializeGameLevel)
        .Method("ChangeLevelAmbience", &GameLevel::ChangeLevelAmbienceByText)
        .Method("ChangeLevelAmbienceInstantly", &GameLevel::ChangeLevelAmbienceInstantlyByText);
}
