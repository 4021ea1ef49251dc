#pragma once
// The save-data model: a document (SaveData) of titled nodes (SaveDataNode),
// each with its own parameter set and a flat list of titled sub-nodes
// (SaveDataNodeParameters). Documents go three levels deep at most: root,
// nodes, sub-nodes.
//
// Holders share: a document takes over the node list given to Create (the
// caller and the document see one list), a parameter set takes over the map
// given to Create, and a node holds the very parameter sets it was given.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "foundation/savedata/save_data_error.h"
#include "foundation/savedata/save_data_value.h"

namespace ProjectHalcyra {

class SaveDataNodeParameters;
class SaveDataNode;
class SaveData;
using SaveDataNodeParametersPtr = std::shared_ptr<SaveDataNodeParameters>;
using SaveDataNodePtr = std::shared_ptr<SaveDataNode>;
using SaveDataPtr = std::shared_ptr<SaveData>;
using SaveDataNodeList = std::vector<SaveDataNodePtr>;
using SaveDataNodeListPtr = std::shared_ptr<SaveDataNodeList>;
using SaveDataSubNodeList = std::vector<SaveDataNodeParametersPtr>;

// A titled parameter set: a node's own data or one sub-node.
class SaveDataNodeParameters {
public:
    std::string nodeTitle;                                          // the element name on disk
    ParameterMapPtr nodeParameters = std::make_shared<ParameterMap>();  // attribute order on disk

    SaveDataNodeParameters() = default;
    SaveDataNodeParameters(std::string title, ParameterMapPtr parameters)
        : nodeTitle(std::move(title)), nodeParameters(std::move(parameters)) {}

    static SaveDataNodeParametersPtr Create(std::string nodeTitle);
    // Wraps the given map itself (not a copy); a null map is an error.
    static SaveDataNodeParametersPtr Create(std::string nodeTitle, ParameterMapPtr nodeParameters);

    // Appends the pair; a key already present raises SaveDataDuplicateKeyError
    // and the set stays as it was.
    void AddParameter(std::string keyName, SaveDataValue keyValue);
    bool ExistParameter(std::string_view paramName) const;
    // The stored value as it is, or null.
    const SaveDataValue* GetParameterValue(std::string_view paramName) const;

    // Typed getters: an absent key gives the default. A present value must
    // be text (SaveDataValueKindError) and parse as the kind asked for
    // (SaveDataParseError).
    std::string GetParameterStringValue(std::string_view paramName, std::string_view defaultValue = {}) const;
    bool GetParameterBoolValue(std::string_view paramName, bool defaultValue = false) const;
    std::int32_t GetParameterIntValue(std::string_view paramName, std::int32_t defaultValue = 0) const;
    float GetParameterFloatValue(std::string_view paramName, float defaultValue = 0.0f) const;
    // Absent: (0, 0, 0).
    engine::Vector3 GetParameterVector3Value(std::string_view paramName) const;
    // Absent: (0, 0, 0, 0), not white.
    engine::Color GetParameterColorValue(std::string_view paramName) const;

private:
    std::optional<std::string_view> TextOf(std::string_view paramName) const;
};

class SaveDataNode {
public:
    SaveDataNodeParametersPtr mainNodeData;
    SaveDataSubNodeList subNodes;

    static SaveDataNodePtr Create(SaveDataNodeParametersPtr mainData);
    static SaveDataNodePtr Create(SaveDataNodeParametersPtr mainData, SaveDataNodeParametersPtr subNode);
    // The node's list is new; its elements are the given sets themselves.
    static SaveDataNodePtr Create(SaveDataNodeParametersPtr mainData, const SaveDataSubNodeList& subNodes);

    bool HasSubNode(std::string_view nodeTitle) const;
    SaveDataNodeParametersPtr GetSubNode(std::string_view nodeTitle) const;
    SaveDataSubNodeList GetSubNodesList(std::string_view nodeTitle) const;
    // The first sub-node of that title whose parameter, read as text, equals
    // paramValue. A sub-node lacking the parameter but holding others reads
    // it as ""; a sub-node without parameters never matches.
    SaveDataNodeParametersPtr FindSubNodeViaNodeParameter(std::string_view nodeTitle, std::string_view paramName,
                                                          std::string_view paramValue) const;
};

class SaveData {
public:
    std::string docName;  // the root element's name; empty after a read
    SaveDataNodeListPtr nodes = std::make_shared<SaveDataNodeList>();

    static SaveDataPtr Create(std::string docName);
    static SaveDataPtr Create(std::string docName, SaveDataNodePtr node);
    // Takes over the given list itself (not a copy); a null list is an error.
    static SaveDataPtr Create(std::string docName, SaveDataNodeListPtr nodes);

    void AddNode(SaveDataNodeParametersPtr mainData);
    void AddNode(SaveDataNodeParametersPtr mainData, SaveDataNodeParametersPtr subNode);
    void AddNode(SaveDataNodeParametersPtr mainData, const SaveDataSubNodeList& subNodes);
    void AttachNode(SaveDataNodePtr targetNode);

    SaveDataNodePtr GetNode(std::string_view mainNodeTitle) const;
    // The node at that place; an index outside the list raises SaveDataError.
    SaveDataNodePtr GetNode(int nodeIndex) const;
    SaveDataNodeList GetNodesList(std::string_view mainNodeTitle) const;
};

}  // namespace ProjectHalcyra
