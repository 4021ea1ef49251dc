#pragma once
// The Documents Editor: one readable document in work ("CurrDocument"), its
// pages as a list of rows, and two language columns side by side, each with
// a head field and a page text field and a dropdown per field choosing its
// language (the fourteen languages in text-list order). Texts reach the
// document at the end of an edit; the counters follow every change in
// UTF-16 units.

#include <string>

#include "editor/modules/workspace_module.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "foundation/mapdoc/game_document.h"

namespace Tavrel {

class ModuleDocumentsEditor : public TavrelWorkspaceModule {
    YUVO_COMPONENT(ModuleDocumentsEditor, TavrelWorkspaceModule)
public:
    static constexpr const char* kDocumentObjectName = "CurrDocument";
    static constexpr const char* kNewDocumentName = "New Document";

    engine::Ref<engine::ui::Button> removePageButton;
    engine::Ref<engine::GameObject> pagesContent;
    engine::Ref<engine::GameObject> pageFab;
    engine::Ref<engine::ui::InputField> inputIdent;
    engine::Ref<engine::ui::InputField> inputLocalization1Name;
    engine::Ref<engine::ui::InputField> inputLocalization2Name;
    engine::Ref<engine::ui::InputField> inputLocalization1Text;
    engine::Ref<engine::ui::InputField> inputLocalization2Text;
    engine::Ref<engine::ui::Dropdown> dropdownLocalization1Name;
    engine::Ref<engine::ui::Dropdown> dropdownLocalization2Name;
    engine::Ref<engine::ui::Dropdown> dropdownLocalization1Text;
    engine::Ref<engine::ui::Dropdown> dropdownLocalization2Text;
    engine::Ref<engine::ui::Text> documentFileNameText;
    engine::Ref<engine::GameObject> currDocumentContainer;
    engine::Ref<engine::ui::Text> localizSymbolsCountText1;
    engine::Ref<engine::ui::Text> localizSymbolsCountText2;
    std::string docFileName;
    engine::Ref<ProjectHalcyra::GameDocument> _currDocument;
    int _currPageIndex = -1;

    void LoadModule() override;
    void UnloadModule() override;
    void StartModule() override;
    void PauseModule() override;

    void CreateNewEmptyDocument();
    void ClickNewDocument();
    void ClickSave();
    void SetEditorToDefaultState();
    void AddNewPage();
    void ClickRemoveSelectedPage();
    void ConfirmRemoveSelectedPage();
    void SelectPage(engine::GameObject* row);

    void EndEditInputIdent();
    void EndEditInputLocaliz1Name();
    void EndEditInputLocaliz2Name();
    void EndEditInputLocaliz1Text();
    void EndEditInputLocaliz2Text();
    void UpdateEditInputLocaliz1Text();
    void UpdateEditInputLocaliz2Text();
    void OnSwitchLocalizName(int inputIndex);
    void OnSwitchLocalizText(int inputIndex);

    void Update() override;

    // Makes a row for every page of the document in work, numbered from 1.
    void RebuildPageRows();
    // The head fields show the head in their dropdowns' languages.
    void ShowHead();
    // The file name in work and its label ("New Document" for none).
    void SetDocFileName(const std::string& name);

private:
    engine::GameObject* MakePageRow(int number);
    VRAX::VRAXLocalizatorTextList* SelectedPage();
};

}  // namespace Tavrel
