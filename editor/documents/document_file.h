#pragma once
// The document file ".tvdoc": "DOCUMENT" with "Technical" (Creator,
// CreateDate), "MainMeta" (Ident, Head as a text-list JSON object) and
// "Pages" (Count, then one "Page" with its "Text" per page).

#include <string>
#include <vector>

#include "foundation/localization/vrax_localizator_text_list.h"
#include "foundation/savedata/save_data.h"

namespace Tavrel::DocumentsEditor {

inline constexpr const char* kDocumentFolder = "Documents";
inline constexpr const char* kDocumentExtension = ".tvdoc";

struct DocumentFileContent {
    std::string creator;
    std::string createDate;
    std::string ident;
    VRAX::VRAXLocalizatorTextList head;
    std::vector<VRAX::VRAXLocalizatorTextList> pages;

    bool operator==(const DocumentFileContent&) const = default;
};

ProjectHalcyra::SaveDataPtr MakeDocumentFile(const DocumentFileContent& content);

// The content of a read document. Absent "Technical" values read as empty;
// the pages are the "Page" sub-nodes present ("Count" is not read). A file
// without "MainMeta", or a head or page that is not a text-list JSON object,
// raises std::runtime_error.
DocumentFileContent ReadDocumentFile(const ProjectHalcyra::SaveData& file);

}  // namespace Tavrel::DocumentsEditor
