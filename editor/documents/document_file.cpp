/*
 * Converts a document between its in-memory content and the node tree of a save file. The two
 * public functions mirror each other, so a node or parameter name changed in one must change in
 * the other. Text lists travel as JSON strings inside single parameters. Disk access is left to
 * the callers, which also have to catch what a malformed tree raises.
 */
#include "editor/documents/document_file.h"

#include <stdexcept>

namespace Tavrel::DocumentsEditor {

using ProjectHalcyra::SaveData;
using ProjectHalcyra::SaveDataNodeParameters;
using ProjectHalcyra::SaveDataPtr;

SaveDataPtr MakeDocumentFile(const DocumentFileContent& content) {
    SaveDataPtr doc = SaveData::Create("DOCUMENT");
    auto technical = SaveDataNodeParameters::Create("Technical");
    technical->AddParameter("Creator", content.creator);
    technical->AddParameter("CreateDate", content.createDate);
    doc->AddNode(technical);
    auto meta = SaveDataNodeParameters::Create("MainMeta");
    meta->AddParameter("Ident", content.ident);
    meta->AddParameter("Head", content.head.SaveListToJson());
    doc->AddNode(meta);
    auto pages = SaveDataNodeParameters::Create("Pages");
    pages->AddParameter("Count", std::to_string(content.pages.size()));
    ProjectHalcyra::SaveDataSubNodeList pageNodes;
    for (const VRAX::VRAXLocalizatorTextList& page : content.pages) {
        auto node = SaveDataNodeParameters::Create("Page");
        node->AddParameter("Text", page.SaveListToJson());
        pageNodes.push_back(node);
    }
    doc->AddNode(pages, pageNodes);
    return doc;
}

namespace {

// Wraps the parser's own error so that the message names the part at fault: a bad second page
// gives "page 2 is not a text list: ..." followed by the parser's text.
VRAX::VRAXLocalizatorTextList TextListOf(const SaveDataNodeParameters& node, const char* key, const std::string& what) {
    VRAX::VRAXLocalizatorTextList list;
    try {
        list.LoadListFromJson(node.GetParameterStringValue(key));
    } catch (const std::exception& ex) {
        throw std::runtime_error(what + " is not a text list: " + ex.what());
    }
    return list;
}

}  // namespace

DocumentFileContent ReadDocumentFile(const SaveData& file) {
    DocumentFileContent content;
    if (auto technical = file.GetNode("Technical")) {
        content.creator = technical->mainNodeData->GetParameterStringValue("Creator");
        content.createDate = technical->mainNodeData->GetParameterStringValue("CreateDate");
    }
    // Unlike the two other nodes this one is required; a file without "Pages" simply yields a
    // document with no pages.
    auto meta = file.GetNode("MainMeta");
    if (!meta) throw std::runtime_error("the file has no \"MainMeta\"");
    content.ident = meta->mainNodeData->GetParameterStringValue("Ident");
    content.head = TextListOf(*meta->mainNodeData, "Head", "the head");
    if (auto pages = file.GetNode("Pages")) {
        // Counts from 1 for the error text only; the order of the sub-nodes decides the order of
        // the pages.
        int n = 0;
        for (const auto& page : pages->GetSubNodesList("Page"))
            content.pages.push_back(TextListOf(*page, "Text", "page " + std::to_string(++n)));
    }
    return content;
}

}  // namespace Tavrel::DocumentsEditor
