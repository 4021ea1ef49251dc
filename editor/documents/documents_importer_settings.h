#pragma once
// Settings of the import of documents into the game's assets. The importer
// runs outside the editor; here they are data only.

#include <string>

#include "engine/core/game_object.h"

namespace Tavrel {

class DocumentsImporterSettings {
public:
    // The document object an import copies for each file.
    engine::Ref<engine::GameObject> docBaseForImport;
    std::string pathToImport = "Assets/[SCRIPTS]/GameDocuments/ImportedDocs/";
};

}  // namespace Tavrel
