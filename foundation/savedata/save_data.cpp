/*
 * Holds save data in memory as ordered lists, and fills, compares and searches them. Lookups by
 * key or title scan from the front, so the first match wins and cost grows with length. A typed
 * getter goes through TextOf, which separates an absent key from a value that is not text, then
 * through ParseParameter, which turns a format error into one naming the parameter and its node.
 * The Create functions refuse null pointers before linking anything, and the AddNode overloads
 * build on them. Nothing here takes a lock, and even the non-const ParameterMap::Find writes to
 * the map.
 */
#include "foundation/savedata/save_data.h"

#include <exception>


namespace ProjectHalcyra {

// --- SaveDataValue, ParameterMap ---

std::string SaveDataValue::ToText() const {
    using namespace engine::text;
    // One overload per stored type. A type added to the variant needs its own overload, or the
    // visit fails to compile or picks another one by implicit conversion. Borrowed text is copied
    // out, so the result does not depend on the buffer it pointed into.
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const SaveDataValue::Borrowed& s) const { return std::string(s.text); }
        std::string operator()(bool b) const { return FormatBool(b); }
        std::string operator()(std::int32_t i) const { return FormatInt(i); }
        std::string operator()(std::int64_t i) const { return FormatInt(i); }
        std::string operator()(float f) const { return FormatFloat(f); }
        std::string operator()(engine::Vector2 v) const { return FormatVector2(v); }
        std::string operator()(engine::Vector3 v) const { return FormatVector3(v); }
        std::string operator()(const engine::DateTime& t) const { return FormatDate(t, kSaveDatePattern); }
    };
    return std::visit(Visitor{}, v_);
}

// Values of different kinds are unequal without any conversion: the number 5 does not equal the
// text "5". Text is compared by its characters through Text().
bool SaveDataValue::operator==(const SaveDataValue& o) const {
    if (kind() != o.kind()) return false;
    if (IsText()) return *Text() == *o.Text();
    // Vectors compare exactly here, not within the engine's tolerance.
    if (auto a = std::get_if<engine::Vector3>(&v_)) {
        // The kinds were found equal above, so this get cannot throw.
        auto b = std::get<engine::Vector3>(o.v_);
        return a->x == b.x && a->y == b.y && a->z == b.z;
    }
    if (auto a = std::get_if<engine::Vector2>(&v_)) {
        auto b = std::get<engine::Vector2>(o.v_);
        return a->x == b.x && a->y == b.y;
    }
    if (v_.index() == 0) return true;
    // The vectors must be handled before this point, since the variant's own comparison would use
    // their operator== and its tolerance.
    return v_ == o.v_;
}

const SaveDataValue* ParameterMap::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

// The flag is cleared even when the key is not found. The pointer refers to the entry itself and
// must not be used after that entry is removed.
SaveDataValue* ParameterMap::Find(std::string_view key) {
    plain_ = false;  // the caller may change the value
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void ParameterMap::Add(std::string key, SaveDataValue value) {
    // Checked before anything changes, so a refused key leaves the map as it was.
    if (Contains(key)) throw SaveDataDuplicateKeyError("the key \"" + key + "\" is already present");
    plain_ = false;
    entries_.emplace_back(std::move(key), std::move(value));
}

// Replacing a value keeps the entry's place in the order; a new key goes to the end. Find is the
// non-const overload and has already cleared plain_ for both paths, so a switch to a const lookup
// would have to clear it here.
void ParameterMap::Set(std::string key, SaveDataValue value) {
    if (auto* v = Find(key)) {
        *v = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool ParameterMap::Remove(std::string_view key) {
    plain_ = false;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            // The later entries keep their order. The iterator is invalid after the erase, hence
            // the immediate return; keys are unique when added through Add or Set, so one removal
            // is enough.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

// --- SaveDataNodeParameters ---

namespace {

std::string Where(const SaveDataNodeParameters& p, std::string_view key) {
    return "parameter \"" + std::string(key) + "\" of \"" + p.nodeTitle + "\"";
}

// Runs a parse of stored text; a format error becomes a SaveDataParseError
// naming the parameter, with the format error nested.
template <class F>
auto ParseParameter(const SaveDataNodeParameters& p, std::string_view key, F&& parse) {
    try {
        return parse();
    } catch (const engine::FormatError& e) {
        // Must be called inside the handler, because it nests the exception being handled. For key
        // "hp" in node "Player" the message starts: parameter "hp" of "Player":
        std::throw_with_nested(SaveDataParseError(Where(p, key) + ": " + e.what()));
    }
}

}  // namespace

SaveDataNodeParametersPtr SaveDataNodeParameters::Create(std::string nodeTitle) {
    auto p = std::make_shared<SaveDataNodeParameters>();
    p->nodeTitle = std::move(nodeTitle);
    return p;
}

SaveDataNodeParametersPtr SaveDataNodeParameters::Create(std::string nodeTitle, ParameterMapPtr nodeParameters) {
    // Tested before nodeTitle is moved from, as the message still needs it.
    if (!nodeParameters) throw SaveDataError("a parameter set needs a map, got none for \"" + nodeTitle + "\"");
    auto p = std::make_shared<SaveDataNodeParameters>();
    p->nodeTitle = std::move(nodeTitle);
    p->nodeParameters = std::move(nodeParameters);
    return p;
}

void SaveDataNodeParameters::AddParameter(std::string keyName, SaveDataValue keyValue) {
    // The check is made here rather than left to ParameterMap::Add so that the error can name the
    // node as well as the key.
    if (nodeParameters->Contains(keyName))
        throw SaveDataDuplicateKeyError("the key \"" + keyName + "\" is already present in \"" + nodeTitle + "\"");
    nodeParameters->AppendUnchecked(std::move(keyName), std::move(keyValue));
}

bool SaveDataNodeParameters::ExistParameter(std::string_view paramName) const {
    return nodeParameters->Contains(paramName);
}

const SaveDataValue* SaveDataNodeParameters::GetParameterValue(std::string_view paramName) const {
    return nodeParameters->Find(paramName);
}

// An empty optional means only that the key is absent. Text that is present but empty comes back
// as an empty view, so the getters parse it or return it instead of using their default. The view
// points into stored text and lasts no longer than that text.
std::optional<std::string_view> SaveDataNodeParameters::TextOf(std::string_view paramName) const {
    const SaveDataValue* v = nodeParameters->Find(paramName);
    if (v == nullptr) return std::nullopt;
    auto s = v->Text();
    // A value stored as a number is refused even by the getter for numbers: an int added under
    // "hp" raises this in GetParameterIntValue and can be read through GetParameterValue.
    if (!s) throw SaveDataValueKindError(Where(*this, paramName) + " holds a value that is not text");
    return s;
}

std::string SaveDataNodeParameters::GetParameterStringValue(std::string_view paramName,
                                                            std::string_view defaultValue) const {
    auto s = TextOf(paramName);
    return std::string(s ? *s : defaultValue);
}

bool SaveDataNodeParameters::GetParameterBoolValue(std::string_view paramName, bool defaultValue) const {
    auto s = TextOf(paramName);
    if (!s) return defaultValue;
    return ParseParameter(*this, paramName, [&] { return engine::text::ParseBool(*s); });
}

std::int32_t SaveDataNodeParameters::GetParameterIntValue(std::string_view paramName,
                                                          std::int32_t defaultValue) const {
    auto s = TextOf(paramName);
    if (!s) return defaultValue;
    return ParseParameter(*this, paramName, [&] { return engine::text::ParseInt(*s); });
}

float SaveDataNodeParameters::GetParameterFloatValue(std::string_view paramName, float defaultValue) const {
    auto s = TextOf(paramName);
    if (!s) return defaultValue;
    return ParseParameter(*this, paramName, [&] { return engine::text::ParseFloat(*s); });
}

engine::Vector3 SaveDataNodeParameters::GetParameterVector3Value(std::string_view paramName) const {
    auto s = TextOf(paramName);
    if (!s) return engine::Vector3::zero();
    return ParseParameter(*this, paramName, [&] { return engine::text::ParseVector3(*s); });
}

engine::Color SaveDataNodeParameters::GetParameterColorValue(std::string_view paramName) const {
    auto s = TextOf(paramName);
    if (!s) return engine::Color::clear();
    return ParseParameter(*this, paramName, [&] { return engine::text::ParseHtmlColor(*s); });
}

// --- SaveDataNode ---

namespace {

void RequireSet(const SaveDataNodeParametersPtr& p, const char* what) {
    if (!p) throw SaveDataError(std::string("a node needs ") + what + ", got none");
}

}  // namespace

SaveDataNodePtr SaveDataNode::Create(SaveDataNodeParametersPtr mainData) {
    RequireSet(mainData, "its main data");
    auto n = std::make_shared<SaveDataNode>();
    n->mainNodeData = std::move(mainData);
    return n;
}

SaveDataNodePtr SaveDataNode::Create(SaveDataNodeParametersPtr mainData, SaveDataNodeParametersPtr subNode) {
    // Comes before the main data is checked, so when both are missing the error speaks of the
    // sub-node.
    RequireSet(subNode, "a sub-node");
    auto n = Create(std::move(mainData));
    n->subNodes.push_back(std::move(subNode));
    return n;
}

SaveDataNodePtr SaveDataNode::Create(SaveDataNodeParametersPtr mainData, const SaveDataSubNodeList& subNodes) {
    // The whole list is checked before the node is made, so one null entry refuses all of it.
    for (const auto& s : subNodes) RequireSet(s, "sub-nodes");
    auto n = Create(std::move(mainData));
    n->subNodes = subNodes;
    return n;
}

bool SaveDataNode::HasSubNode(std::string_view nodeTitle) const { return GetSubNode(nodeTitle) != nullptr; }

SaveDataNodeParametersPtr SaveDataNode::GetSubNode(std::string_view nodeTitle) const {
    // subNodes is public and may have been given null entries directly, so the searches skip them.
    for (const auto& s : subNodes)
        if (s && s->nodeTitle == nodeTitle) return s;
    return nullptr;
}

// The returned list is new, but its elements are the node's own sets, so changing one changes the
// document. No match gives an empty list.
SaveDataSubNodeList SaveDataNode::GetSubNodesList(std::string_view nodeTitle) const {
    SaveDataSubNodeList out;
    for (const auto& s : subNodes)
        if (s && s->nodeTitle == nodeTitle) out.push_back(s);
    return out;
}

SaveDataNodeParametersPtr SaveDataNode::FindSubNodeViaNodeParameter(std::string_view nodeTitle,
                                                                    std::string_view paramName,
                                                                    std::string_view paramValue) const {
    for (const auto& s : subNodes) {
        // Without the empty() test, a sub-node with no parameters would match an empty paramValue
        // below.
        if (!s || s->nodeTitle != nodeTitle || s->nodeParameters->empty()) continue;
        const SaveDataValue* v = s->nodeParameters->Find(paramName);
        if (v == nullptr) {
            // A missing parameter counts as empty text: searching "name" for "" accepts a sub-node
            // that holds only "id", while searching it for "x" moves on to the next.
            if (paramValue.empty()) return s;
            continue;
        }
        // Stored text is compared in place; other kinds are formatted first, so the integer 7
        // matches "7".
        if (auto t = v->Text()) {
            if (*t == paramValue) return s;
        } else if (v->ToText() == paramValue) {
            return s;
        }
    }
    return nullptr;
}

// --- SaveData ---

SaveDataPtr SaveData::Create(std::string docName) {
    auto d = std::make_shared<SaveData>();
    d->docName = std::move(docName);
    return d;
}

SaveDataPtr SaveData::Create(std::string docName, SaveDataNodePtr node) {
    if (!node) throw SaveDataError("a document node must not be none");
    auto d = Create(std::move(docName));
    d->nodes->push_back(std::move(node));
    return d;
}

SaveDataPtr SaveData::Create(std::string docName, SaveDataNodeListPtr nodes) {
    if (!nodes) throw SaveDataError("a document needs a node list, got none");
    auto d = Create(std::move(docName));
    // Replaces the empty list the new document started with, so nodes the caller adds to its list
    // later appear in the document too.
    d->nodes = std::move(nodes);
    return d;
}

// The node is built before the list grows, so an error from Create leaves the document unchanged.
// The same holds for the overloads below.
void SaveData::AddNode(SaveDataNodeParametersPtr mainData) { nodes->push_back(SaveDataNode::Create(std::move(mainData))); }

void SaveData::AddNode(SaveDataNodeParametersPtr mainData, SaveDataNodeParametersPtr subNode) {
    nodes->push_back(SaveDataNode::Create(std::move(mainData), std::move(subNode)));
}

void SaveData::AddNode(SaveDataNodeParametersPtr mainData, const SaveDataSubNodeList& subNodes) {
    nodes->push_back(SaveDataNode::Create(std::move(mainData), subNodes));
}

void SaveData::AttachNode(SaveDataNodePtr targetNode) {
    if (!targetNode) throw SaveDataError("a document node must not be none");
    nodes->push_back(std::move(targetNode));
}

SaveDataNodePtr SaveData::GetNode(std::string_view mainNodeTitle) const {
    // Null nodes and nodes without main data are passed over, since both members are public and
    // can be set that way.
    for (const auto& n : *nodes)
        if (n && n->mainNodeData && n->mainNodeData->nodeTitle == mainNodeTitle) return n;
    return nullptr;
}

SaveDataNodePtr SaveData::GetNode(int nodeIndex) const {
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number. With 3
    // nodes, 0 to 2 are accepted and 3 raises the error.
    if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= nodes->size())
        throw SaveDataError("node index " + std::to_string(nodeIndex) + " outside a document of " +
                            std::to_string(nodes->size()) + " nodes");
    // The entry is returned as stored, so unlike the search by title this can hand back a null
    // that was put into the list directly.
    return (*nodes)[static_cast<std::size_t>(nodeIndex)];
}

SaveDataNodeList SaveData::GetNodesList(std::string_view mainNodeTitle) const {
    SaveDataNodeList out;
    for (const auto& n : *nodes)
        if (n && n->mainNodeData && n->mainNodeData->nodeTitle == mainNodeTitle) out.push_back(n);
    return out;
}

}  // namespace ProjectHalcyra
