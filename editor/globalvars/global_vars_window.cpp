/*
 * Edits the engine's own variable list in place through a set of rows. Each row object is named
 * after its variable's ident, and the handlers use that name to find the entry, while Move relies
 * on the row's sibling index being the entry's list index. Adding, renaming, removing and moving
 * must therefore change list and rows together. LoadFromFile fills the list, ShowWindow builds the
 * rows from it, and HideWindow writes it back to the project folder.
 */
#include "editor/globalvars/global_vars_window.h"

#include <algorithm>

#include "editor/main/engine.h"
#include "editor/misc/notifications.h"
#include "editor/project/save_module.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "foundation/savedata/save_data_error.h"
#include "foundation/variables/global_variables.h"

namespace Tavrel {

using ProjectHalcyra::GameVar;
using ProjectHalcyra::GameVarList;

YUVO_REGISTER(Tavrel::GlobalVarsEdWindow) {
    type.Field("content", &GlobalVarsEdWindow::content)
        .Field("fab", &GlobalVarsEdWindow::fab)
        .Method("LoadFromFile", &GlobalVarsEdWindow::LoadFromFile)
        .Method("ShowWindow", &GlobalVarsEdWindow::ShowWindow)
        .Method("HideWindow", &GlobalVarsEdWindow::HideWindow)
        .Method("UpdateWindow", &GlobalVarsEdWindow::UpdateWindow)
        .Method("SaveInFile", &GlobalVarsEdWindow::SaveInFile)
        .Method("AddNewVar", &GlobalVarsEdWindow::AddNewVar)
        .Method("SetVarName", &GlobalVarsEdWindow::SetVarName)
        .Method("SetVarType", &GlobalVarsEdWindow::SetVarType)
        .Method("SetVarValue", &GlobalVarsEdWindow::SetVarValue)
        .Method("ClickRemoveVar", &GlobalVarsEdWindow::ClickRemoveVar)
        .Method("MoveVarUP", &GlobalVarsEdWindow::MoveVarUP)
        .Method("MoveVarDOWN", &GlobalVarsEdWindow::MoveVarDOWN);
}

namespace {

// Gives null for a null row, a missing child or a missing component, so the handlers can pass
// their argument in unchecked and test only the result.
template <class T>
T* RowPart(engine::GameObject* row, const char* name) {
    if (!row) return nullptr;
    engine::Transform* t = row->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// "0", "1", "2" as the type; anything else is a String, with a log line.
GameVar::VarType TypeFromText(const std::string& ident, const std::string& text) {
    if (text.empty()) return GameVar::VarType::String;  // a missing "Type" reads as 0
    // Only these three one-character texts pass, which keeps the cast within the known types: "2"
    // gives '2' - '0' = 2. A text such as "02" falls through to String.
    if (text == "0" || text == "1" || text == "2") return static_cast<GameVar::VarType>(text[0] - '0');
    engine::Log::Warning("[TAVREL] global variable \"" + ident + "\" has the unknown type \"" + text +
                         "\"; read as String");
    return GameVar::VarType::String;
}

}  // namespace

// Points at the engine's list, not a copy, so an edit counts at once for all who read it. Null
// without an engine or its global variables.
GameVarList* GlobalVarsEdWindow::List() const {
    Engine* e = Engine::Instance();
    ProjectHalcyra::GlobalVariables* g = e ? e->globalVariables.get() : nullptr;
    return g ? &g->projectVars : nullptr;
}

void GlobalVarsEdWindow::LoadFromFile() {
    GameVarList* list = List();
    if (!list || !TavrelLoadModule::SaveFileIsExistInProjectFolder(kFileName, "")) return;
    try {
        ProjectHalcyra::SaveDataPtr doc = TavrelLoadModule::LoadFileInProjectFolder(kFileName, "");
        if (!doc) return;
        for (const auto& node : *doc->nodes) {
            const auto& p = *node->mainNodeData;
            GameVar v;
            v.ident = p.GetParameterStringValue("Ident");
            v.varType = TypeFromText(v.ident, p.GetParameterStringValue("Type"));
            v.value = p.GetParameterStringValue("Value");
            // A repeated ident would make two rows answer for one variable.
            if (ProjectHalcyra::FindGameVar(*list, v.ident)) {
                engine::Log::Warning("[TAVREL] global variable \"" + v.ident + "\" appears twice; the later one is dropped");
                continue;
            }
            // Entries are added to what the list already holds, and an ident already there wins
            // over the one in the file.
            list->push_back(std::move(v));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[TAVREL] \"global_vars.data\" cannot be read: ") + e.what());
        // SaveInFile later writes under this same file name, so the damaged file is handed over
        // here first. Variables read before the exception stay in the list.
        TavrelLoadModule::SetAsideDamagedFileInProjectFolder(kFileName, "");
    }
}

void GlobalVarsEdWindow::ShowWindow() {
    UpdateWindow();
    gameObject()->SetActive(true);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = false;
}

void GlobalVarsEdWindow::HideWindow() {
    // SaveInFile catches a failed write itself, so the window still closes and the hotkeys come
    // back.
    SaveInFile();
    gameObject()->SetActive(false);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = true;
}

engine::GameObject* GlobalVarsEdWindow::MakeRow(const GameVar& v) {
    engine::GameObject* parent = content.get();
    engine::GameObject* tmpl = fab.get();
    if (!parent || !tmpl) return nullptr;
    engine::GameObject* row = engine::Instantiate(tmpl, parent->transform());
    row->SetName(v.ident);
    row->SetActive(true);
    // The parts are filled without change events. An event that reached SetVarType would replace
    // the variable's value with the default of its type.
    if (auto* f = RowPart<engine::ui::InputField>(row, "InputName")) f->SetTextWithoutNotify(v.ident);
    if (auto* d = RowPart<engine::ui::Dropdown>(row, "DropdownType")) d->SetValueWithoutNotify(static_cast<int>(v.varType));
    if (auto* f = RowPart<engine::ui::InputField>(row, "InputValue")) f->SetTextWithoutNotify(v.value);
    return row;
}

void GlobalVarsEdWindow::UpdateWindow() {
    engine::GameObject* parent = content.get();
    if (!parent) return;
    Engine::DestroyAllChildsInParent(parent->transform(), false);
    if (GameVarList* list = List())
        for (const GameVar& v : *list) MakeRow(v);
}

void GlobalVarsEdWindow::SaveInFile() {
    GameVarList* list = List();
    if (!list) return;
    auto doc = ProjectHalcyra::SaveData::Create("GlobalVariables");
    for (const GameVar& v : *list) {
        auto node = ProjectHalcyra::SaveDataNodeParameters::Create("Var");
        node->AddParameter("Ident", v.ident);
        // Stored as the number of the type, the form that TypeFromText reads back.
        node->AddParameter("Type", std::to_string(static_cast<int>(v.varType)));
        node->AddParameter("Value", v.value);
        doc->AddNode(node);
    }
    try {
        TavrelSaveModule::SaveFileInProject(kFileName, "", *doc);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[TAVREL] \"global_vars.data\" cannot be written: ") + e.what());
        // The project file is saved only after the variables were written.
        return;
    }
    if (Engine* e = Engine::Instance())
        if (TavrelSaveModule* save = e->saveModule.get()) save->SaveProject();
}

void GlobalVarsEdWindow::AddNewVar() {
    GameVarList* list = List();
    if (!list) return;
    GameVar v;
    // The count plus one, moved on past idents still in use.
    for (std::size_t n = list->size() + 1;; ++n) {
        // With two variables named "global_var_1" and "global_var_3" the search starts at 3, finds
        // it taken and settles on "global_var_4".
        v.ident = "global_var_" + std::to_string(n);
        if (!ProjectHalcyra::FindGameVar(*list, v.ident)) break;
    }
    v.varType = GameVar::VarType::String;
    list->push_back(v);
    MakeRow(v);
}

void GlobalVarsEdWindow::SetVarName(engine::GameObject* fromButton) {
    GameVarList* list = List();
    auto* input = RowPart<engine::ui::InputField>(fromButton, "InputName");
    // A null button has already given a null input, so the name can be read from it below.
    if (!list || !input) return;
    GameVar* v = ProjectHalcyra::FindGameVar(*list, fromButton->name());
    if (!v) return;
    const std::string wanted = input->text();
    // This test must come before the search for a taken ident, or an unchanged name would find its
    // own variable and be refused.
    if (wanted == v->ident) return;
    if (ProjectHalcyra::FindGameVar(*list, wanted)) {
        input->SetTextWithoutNotify(v->ident);
        Notifications::Show(kIdentTaken, Notifications::redColor);
        return;
    }
    // The ident and the row's name change together; if only one did, the next edit of this row
    // would no longer find its variable.
    v->ident = wanted;
    fromButton->SetName(wanted);
}

void GlobalVarsEdWindow::SetVarType(engine::GameObject* fromButton) {
    GameVarList* list = List();
    auto* dropdown = RowPart<engine::ui::Dropdown>(fromButton, "DropdownType");
    if (!list || !dropdown) return;
    GameVar* v = ProjectHalcyra::FindGameVar(*list, fromButton->name());
    if (!v) return;
    // An index outside the list of types is pulled to the nearest one, so -1 becomes 0 and 5
    // becomes 2. The value then starts anew, as "" for String and "0" for the other types.
    const int t = std::clamp(dropdown->value(), 0, 2);
    v->varType = static_cast<GameVar::VarType>(t);
    v->value = v->varType == GameVar::VarType::String ? "" : "0";
    if (auto* f = RowPart<engine::ui::InputField>(fromButton, "InputValue")) f->SetTextWithoutNotify(v->value);
}

void GlobalVarsEdWindow::SetVarValue(engine::GameObject* fromButton) {
    GameVarList* list = List();
    auto* input = RowPart<engine::ui::InputField>(fromButton, "InputValue");
    if (!list || !input) return;
    if (GameVar* v = ProjectHalcyra::FindGameVar(*list, fromButton->name())) v->value = input->text();
}

void GlobalVarsEdWindow::ClickRemoveVar(engine::GameObject* fromButton) {
    if (!fromButton) return;
    const std::string name = fromButton->name();
    // The answer comes through a callback, so it carries a ref to the window and a copy of the
    // name instead of the row pointer.
    engine::Ref<GlobalVarsEdWindow> self(this);
    ConfirmPanel::Show("Remove the variable [" + name + "] ?", [self, name] {
        if (GlobalVarsEdWindow* w = self.get()) w->RemoveVarProcess(name);
    });
}

void GlobalVarsEdWindow::RemoveVarProcess(const std::string& name) {
    if (GameVarList* list = List()) {
        auto it = std::find_if(list->begin(), list->end(), [&](const GameVar& v) { return v.ident == name; });
        if (it != list->end()) list->erase(it);
    }
    // By exact name: Find would read a '/' in an ident as a path.
    engine::GameObject* parent = content.get();
    if (!parent) return;
    engine::Transform* rows = parent->transform();
    for (int i = 0; i < rows->childCount(); ++i) {
        engine::Transform* row = rows->GetChild(i);
        if (row->gameObject()->name() != name) continue;
        // Detached first, so the row leaves the sibling order at once, whenever the object itself
        // goes. A leftover row would shift the indexes that Move uses for the list.
        row->SetParent(nullptr, false);
        engine::Destroy(row->gameObject());
        return;
    }
}

void GlobalVarsEdWindow::Move(engine::GameObject* row, int by) {
    GameVarList* list = List();
    if (!list || !row) return;
    const int at = row->transform()->GetSiblingIndex();
    const int to = at + by;
    // With three variables, moving row 2 by -1 swaps entries 2 and 1; row 0 up gives -1 and row 2
    // down gives 3, and both are ignored.
    if (at < 0 || to < 0 || to >= static_cast<int>(list->size()) || at >= static_cast<int>(list->size())) return;
    // A swap matches SetSiblingIndex only for a step of one; a longer step would shift the rows
    // between and break the match with the list.
    std::swap((*list)[at], (*list)[to]);
    row->transform()->SetSiblingIndex(to);
}

void GlobalVarsEdWindow::MoveVarUP(engine::GameObject* button) { Move(button, -1); }
void GlobalVarsEdWindow::MoveVarDOWN(engine::GameObject* button) { Move(button, +1); }

}  // namespace Tavrel
