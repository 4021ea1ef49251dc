/*
 * Connects the shared save and load windows to the Documents Editor found on the same game object.
 * Saving gathers the creator and date held by the window and the texts held by the current
 * document into one file tree. Loading runs the other way: it parses the file, resets the editor
 * to an empty document, then fills that document and refreshes the fields and page rows.
 */
#include "editor/documents/documents_file_windows.h"

#include <exception>

#include "editor/documents/document_file.h"
#include "editor/documents/module_documents_editor.h"

namespace Tavrel::DocumentsEditor {

// Registered by their full names: other modules have a SaveModule and a
// LoadModule of their own.
YUVO_REGISTER(Tavrel::DocumentsEditor::SaveModule) {}
YUVO_REGISTER(Tavrel::DocumentsEditor::LoadModule) {}

ModuleFileKind DocumentFileKind() {
    return {kDocumentFolder,
            kDocumentExtension,
            "The document was successfully saved",
            "The document could not be saved",
            "The document was successfully loaded",
            "The document could not be loaded"};
}

// With no editor or no current document the tree is still built, with an empty ident, head and
// page list.
ProjectHalcyra::SaveDataPtr SaveModule::BuildFile() {
    DocumentFileContent content;
    content.creator = fileCreator;
    content.createDate = createDate;
    if (auto* module = gameObject()->GetComponent<ModuleDocumentsEditor>())
        if (ProjectHalcyra::GameDocument* doc = module->_currDocument.get()) {
            content.ident = doc->ident;
            content.head = doc->head;
            content.pages = doc->pages;
        }
    return MakeDocumentFile(content);
}

// Once the editor knows the name, its next save asks for confirmation and writes to this name
// instead of opening the window.
void SaveModule::FileSaved(const std::string& fileName) {
    if (auto* module = gameObject()->GetComponent<ModuleDocumentsEditor>()) module->SetDocFileName(fileName);
}

bool LoadModule::StartLoadFromFile(const std::string& fileName) {
    auto* module = gameObject()->GetComponent<ModuleDocumentsEditor>();
    if (!module) return false;
    ProjectHalcyra::SaveDataPtr file = ReadModuleFile(fileName);
    if (!file) return false;
    DocumentFileContent content;
    try {
        content = ReadDocumentFile(*file);
    } catch (const std::exception& ex) {
        ReportLoadFailure(fileName, ex.what());
        return false;
    }
    // Everything below has to follow this reset, which makes a fresh document object, empties the
    // rows and clears the file name, creator and date.
    module->CreateNewEmptyDocument();
    if (auto* save = gameObject()->GetComponent<SaveModule>()) {
        save->fileCreator = content.creator;
        save->createDate = content.createDate;
    }
    ProjectHalcyra::GameDocument* doc = module->_currDocument.get();
    if (!doc) return false;
    doc->ident = content.ident;
    doc->head = content.head;
    doc->pages = content.pages;
    // Filled without a notification, as the document already holds this value.
    if (auto* f = module->inputIdent.get()) f->SetTextWithoutNotify(doc->ident);
    module->ShowHead();
    module->RebuildPageRows();
    module->SetDocFileName(fileName);
    ReportLoaded();
    return true;
}

}  // namespace Tavrel::DocumentsEditor
