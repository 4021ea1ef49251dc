/*
 * Holds two separate lists of named variables, app-wide and project, and runs the same operations
 * on both. The public methods only choose a list and its log lines; Set, Add, Get and Reset do the
 * work. Values stay text throughout, so Add parses, sums and formats back, and typed reads parse
 * on each call. An unknown name is logged and otherwise harmless, while a wrong amount kind or
 * unparsable text throws.
 */
#include "foundation/variables/global_variables.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/text_forms.h"

namespace ProjectHalcyra {

namespace {
// The log lines of one list.
struct ListLines {
    // Kept per list so that the shared helpers can report which list a name was missing from.
    const char* notFound;
    const char* typeIncorrect;
};

constexpr ListLines kAppLines{"[X] [GLOBAL VARIABLES] App Global Var Not Found!",
                              "[X] [GLOBAL VARIABLES] App Global Var Type Incorrect!"};
constexpr ListLines kProjectLines{"[X] [GLOBAL VARIABLES] Project Var Not Found!",
                                  "[X] [GLOBAL VARIABLES] Porject Var Type Incorrect!"};

std::int32_t ParseIntOf(const GameVar& v) {
    return ParseGameVarInt(v, "variable");
}

float ParseFloatOf(const GameVar& v) {
    return ParseGameVarFloat(v, "variable");
}

// Two's-complement sum: beyond the 32-bit range it wraps around.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    // Done on unsigned values because signed overflow is undefined in C++. 2147483647 + 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void Set(GameVarList& list, std::string_view name, const SaveDataValue& value, const ListLines& lines) {
    // The first entry with the name wins; a later duplicate is neither read nor changed, except by
    // a reset.
    GameVar* v = FindGameVar(list, name);
    if (!v) {
        engine::Log::Info(lines.notFound);
        return;
    }
    // The variable's varType is not consulted: text that does not fit it is stored as it is, and
    // shows up as a GameVarParseError at the next typed read or Add.
    v->value = value.ToText();
}

// The variable's varType, not the amount, decides the arithmetic. An Int variable holding "5" with
// the amount 3 becomes "8". Each throw happens before the assignment, so a failed Add leaves the
// old value.
void Add(GameVarList& list, std::string_view name, const SaveDataValue& amount, const ListLines& lines) {
    GameVar* v = FindGameVar(list, name);
    if (!v) {
        engine::Log::Info(lines.notFound);
        return;
    }
    switch (v->varType) {
        case GameVar::VarType::Float: {
            const float* f = amount.Get<float>();
            // There is no conversion between kinds: an integer amount for a Float variable throws,
            // and so does a float amount for an Int one.
            if (!f) throw GameVarKindError("the Float variable \"" + v->ident + "\" takes a float amount");
            v->value = engine::text::FormatFloat(ParseFloatOf(*v) + *f);
            return;
        }
        case GameVar::VarType::Int: {
            const std::int32_t* i = amount.Get<std::int32_t>();
            if (!i) throw GameVarKindError("the Int variable \"" + v->ident + "\" takes an integer amount");
            v->value = engine::text::FormatInt(WrappingAdd(ParseIntOf(*v), *i));
            return;
        }
        default:
            // String variables end up here: they cannot be added to, so the call is logged and the
            // value kept.
            engine::Log::Info(lines.typeIncorrect);
            return;
    }
}

// Reading an unknown name writes the list's "Not Found!" line and gives the
// empty value.
const GameVar* Get(const GameVarList& list, std::string_view name, const ListLines& lines) {
    const GameVar* v = FindGameVar(list, name);
    if (!v) engine::Log::Info(lines.notFound);
    // Points into the list itself, so it is good only until the list is changed; the callers use
    // it at once.
    return v;
}

void Reset(GameVarList& list) {
    // Covers every entry, duplicates included, and leaves names, kinds and defaults alone.
    for (auto& v : list) v.value = v.defaultValue;
}

}  // namespace

void GlobalVariables::SetAppGlobalVarValue(std::string_view varName, const SaveDataValue& value) {
    Set(appGlobalVars, varName, value, kAppLines);
}

void GlobalVariables::AddAppGlobalVarValue(std::string_view varName, const SaveDataValue& modificator) {
    Add(appGlobalVars, varName, modificator, kAppLines);
}

// Returns the stored text whatever the variable's kind. An unknown name gives the same empty
// string as an empty value; only the log line tells them apart.
std::string GlobalVariables::GetAppGlobalVarStringValue(std::string_view varName) const {
    const GameVar* v = Get(appGlobalVars, varName, kAppLines);
    return v ? v->value : std::string();
}

// Parses the text without looking at varType, so a String variable holding "12" reads as 12. An
// unknown name gives 0, but a known one with unparsable text throws.
std::int32_t GlobalVariables::GetAppGlobalVarIntValue(std::string_view varName) const {
    const GameVar* v = Get(appGlobalVars, varName, kAppLines);
    return v ? ParseIntOf(*v) : 0;
}

float GlobalVariables::GetAppGlobalVarFloatValue(std::string_view varName) const {
    const GameVar* v = Get(appGlobalVars, varName, kAppLines);
    return v ? ParseFloatOf(*v) : 0.0f;
}

void GlobalVariables::ResetAppGlobalVarsToDefaultValues() { Reset(appGlobalVars); }

void GlobalVariables::SetProjectVarValue(std::string_view varName, const SaveDataValue& value) {
    Set(projectVars, varName, value, kProjectLines);
}

void GlobalVariables::AddProjectVarValue(std::string_view varName, const SaveDataValue& modificator) {
    Add(projectVars, varName, modificator, kProjectLines);
}

std::string GlobalVariables::GetProjectVarStringValue(std::string_view varName) const {
    const GameVar* v = Get(projectVars, varName, kProjectLines);
    return v ? v->value : std::string();
}

// Same rules as the app-wide read: 0 for an unknown name, GameVarParseError for text that is not
// an integer.
std::int32_t GlobalVariables::GetProjectVarIntValue(std::string_view varName) const {
    const GameVar* v = Get(projectVars, varName, kProjectLines);
    return v ? ParseIntOf(*v) : 0;
}

float GlobalVariables::GetProjectVarFloatValue(std::string_view varName) const {
    const GameVar* v = Get(projectVars, varName, kProjectLines);
    return v ? ParseFloatOf(*v) : 0.0f;
}

void GlobalVariables::ResetProjectVarsToDefaultValues() { Reset(projectVars); }

// The two lists share nothing, so the order of the resets does not matter.
void GlobalVariables::ResetAllVariablesToDefaultValues() {
    ResetAppGlobalVarsToDefaultValues();
    ResetProjectVarsToDefaultValues();
}

}  // namespace ProjectHalcyra

YUVO_REGISTER_RECORD(ProjectHalcyra::GameVar) {
    type.Field("ident", &ProjectHalcyra::GameVar::ident)
        .Field("value", &ProjectHalcyra::GameVar::value)
        .Field("defaultValue", &ProjectHalcyra::GameVar::defaultValue)
        .Field("varType", &ProjectHalcyra::GameVar::varType);
}

YUVO_REGISTER(ProjectHalcyra::GlobalVariables) {
    using ProjectHalcyra::GlobalVariables;
    // Of the methods, just the resets are registered; the accessors that take a name are not.
    type.Field("appGlobalVars", &GlobalVariables::appGlobalVars)
        .Field("projectVars", &GlobalVariables::projectVars)
        .Method("ResetAppGlobalVarsToDefaultValues", &GlobalVariables::ResetAppGlobalVarsToDefaultValues)
        .Method("ResetProjectVarsToDefaultValues", &GlobalVariables::ResetProjectVarsToDefaultValues)
        .Method("ResetAllVariablesToDefaultValues", &GlobalVariables::ResetAllVariablesToDefaultValues);
}
