#pragma once
// The app's and the current project's variable lists, answering typed gets
// and sets by name. One per scene, reached through Instance().
//
// Set and add on an unknown name, and add on a String variable, write an
// information line and change nothing. An add amount of the wrong numeric
// kind and a stored value that does not parse raise GameVarError.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "foundation/savedata/save_data_value.h"
#include "foundation/variables/game_var.h"

namespace ProjectHalcyra {

class GlobalVariables : public engine::Behaviour, public engine::SingleInstance<GlobalVariables> {
    YUVO_COMPONENT(GlobalVariables, engine::Behaviour)
public:
    GameVarList appGlobalVars;
    GameVarList projectVars;

    // Value of any kind, stored as its text form; the variable's type is not
    // checked.
    void SetAppGlobalVarValue(std::string_view varName, const SaveDataValue& value);
    // Float variables take a float amount, Int variables an int (the sum
    // wraps around beyond the 32-bit range).
    void AddAppGlobalVarValue(std::string_view varName, const SaveDataValue& modificator);
    std::string GetAppGlobalVarStringValue(std::string_view varName) const;
    std::int32_t GetAppGlobalVarIntValue(std::string_view varName) const;
    float GetAppGlobalVarFloatValue(std::string_view varName) const;
    void ResetAppGlobalVarsToDefaultValues();

    void SetProjectVarValue(std::string_view varName, const SaveDataValue& value);
    void AddProjectVarValue(std::string_view varName, const SaveDataValue& modificator);
    std::string GetProjectVarStringValue(std::string_view varName) const;
    std::int32_t GetProjectVarIntValue(std::string_view varName) const;
    float GetProjectVarFloatValue(std::string_view varName) const;
    void ResetProjectVarsToDefaultValues();

    // The app list, then the project list.
    void ResetAllVariablesToDefaultValues();

};

}  // namespace ProjectHalcyra
