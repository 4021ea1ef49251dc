#pragma once
// A save-data file as libexpat reads it: a second XML parser that shares no
// code with ours, so that what the writer makes is checked against XML
// itself and not against our own reader.

#include <expat.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/savedata/save_data.h"

namespace testing_support {

struct ExpatElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in file order
    std::vector<ExpatElement> children;
    bool operator==(const ExpatElement&) const = default;
};

struct ExpatResult {
    bool ok = false;
    std::string error;  // expat's message and line when not ok
    ExpatElement root;
};

inline ExpatResult ParseWithExpat(const std::string& bytes) {
    struct State {
        std::vector<ExpatElement*> open;
        ExpatResult result;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** atts) {
            auto& s = *static_cast<State*>(data);
            ExpatElement* e = &s.result.root;
            if (!s.open.empty()) {
                s.open.back()->children.emplace_back();
                e = &s.open.back()->children.back();
            }
            e->name = name;
            for (int i = 0; atts[i] != nullptr; i += 2) e->attributes.emplace_back(atts[i], atts[i + 1]);
            s.open.push_back(e);
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
    bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    if (!parsed) {
        state.result.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                             std::to_string(XML_GetCurrentLineNumber(parser));
    }
    XML_ParserFree(parser);
    state.result.ok = parsed;
    return std::move(state.result);
}

// The same shape from a document of ours (values as their written text):
// root, nodes, sub-nodes.
inline ExpatElement AsElements(const ProjectHalcyra::SaveData& doc, const std::string& rootName) {
    auto set = [](const ProjectHalcyra::SaveDataNodeParameters& p) {
        ExpatElement e{p.nodeTitle, {}, {}};
        for (const auto& [key, value] : *p.nodeParameters) e.attributes.emplace_back(key, value.ToText());
        return e;
    };
    ExpatElement root{rootName, {}, {}};
    for (const auto& node : *doc.nodes) {
        ExpatElement e = set(*node->mainNodeData);
        for (const auto& sub : node->subNodes) e.children.push_back(set(*sub));
        root.children.push_back(std::move(e));
    }
    return root;
}

}  // namespace testing_support
