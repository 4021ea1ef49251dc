#pragma once
// The project's global variables: one row per variable of the project list
// (ident, type, value), in list order, stored as "global_vars.data" in the
// project folder each time the window closes. Rows find their variables by
// ident, so the list never holds one ident twice.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "foundation/variables/game_var.h"

namespace Tavrel {

class GlobalVarsEdWindow : public engine::Behaviour {
    YUVO_COMPONENT(GlobalVarsEdWindow, engine::Behaviour)
public:
    static constexpr const char* kFileName = "global_vars.data";
    static constexpr const char* kIdentTaken = "The ident is already taken by another variable";

    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> fab;

    void LoadFromFile();
    void ShowWindow();
    void HideWindow();
    void UpdateWindow();
    void SaveInFile();
    void AddNewVar();
    void SetVarName(engine::GameObject* fromButton);
    void SetVarType(engine::GameObject* fromButton);
    void SetVarValue(engine::GameObject* fromButton);
    void ClickRemoveVar(engine::GameObject* fromButton);
    void RemoveVarProcess(const std::string& name);
    void MoveVarUP(engine::GameObject* button);
    void MoveVarDOWN(engine::GameObject* button);

private:
    ProjectHalcyra::GameVarList* List() const;
    engine::GameObject* MakeRow(const ProjectHalcyra::GameVar& v);
    void Move(engine::GameObject* row, int by);
};

}  // namespace Tavrel
