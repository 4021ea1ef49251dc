#pragma once
// The Documents Editor's save and load windows over the shared ones: the
// writer and reader of its ".tvdoc" files in the project's "Documents".

#include "editor/filewindows/module_file_windows.h"

namespace Tavrel {
class ModuleDocumentsEditor;
}

namespace Tavrel::DocumentsEditor {

ModuleFileKind DocumentFileKind();

class SaveModule : public ModuleSaveWindow {
    YUVO_COMPONENT(SaveModule, ModuleSaveWindow)
public:
    ModuleFileKind FileKind() const override { return DocumentFileKind(); }

protected:
    ProjectHalcyra::SaveDataPtr BuildFile() override;
    void FileSaved(const std::string& fileName) override;
};

class LoadModule : public ModuleLoadWindow {
    YUVO_COMPONENT(LoadModule, ModuleLoadWindow)
public:
    ModuleFileKind FileKind() const override { return DocumentFileKind(); }
    // Reads the file first; only a readable document replaces the one in work.
    bool StartLoadFromFile(const std::string& fileName) override;
};

}  // namespace Tavrel::DocumentsEditor
