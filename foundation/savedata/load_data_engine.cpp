#include "foundation/savedata/load_data_engine.h"

#include <cstring>
#include <exception>
#include <optional>

#include <pugixml.hpp>

#include "engine/io/files.h"
#include "engine/io/text_forms.h"
#include "foundation/savedata/save_data_engine.h"

namespace ProjectHalcyra {

namespace {

// Entities are resolved by us, not by pugixml, so that unknown ones are
// refused instead of kept as text. Fragment mode keeps text outside the root
// so that it can be refused too. Literal white space in values is still
// normalised to blanks by pugixml, as XML requires.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                                 pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                                 pugi::parse_fragment;

[[noreturn]] void Fail(std::string_view source, const std::string& why) {
    throw SaveDataReadError("not a valid save-data document (" + std::string(source) + "): " + why);
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A character reference's code point ("#65", "#x41"), or nothing.
std::optional<char32_t> CharRef(std::string_view ref) {
    if (ref.size() < 2 || ref[0] != '#') return std::nullopt;
    bool hex = ref[1] == 'x';
    std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    char32_t v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = v * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    // NUL cannot stand in a value; surrogates are no characters.
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
    return v;
}

// The attribute's value with entities resolved.
std::string DecodeValue(const char* raw, std::string_view source, const char* key) {
    const char* special = std::strpbrk(raw, "&<");
    if (special == nullptr) return std::string(raw);
    std::string out(raw, special);
    for (const char* p = special; *p;) {
        if (*p == '<') Fail(source, std::string("'<' in the value of \"") + key + "\"");
        if (*p != '&') {
            const char* next = std::strpbrk(p, "&<");
            if (next == nullptr) next = p + std::strlen(p);
            out.append(p, next);
            p = next;
            continue;
        }
        const char* semi = std::strchr(p, ';');
        if (semi == nullptr || semi - p > 12)
            Fail(source, std::string("a bare '&' in the value of \"") + key + "\"");
        std::string_view name(p + 1, static_cast<std::size_t>(semi - p - 1));
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (auto cp = CharRef(name)) AppendUtf8(out, *cp);
        else Fail(source, "the entity &" + std::string(name) + "; in the value of \"" + key + "\"");
        p = semi + 1;
    }
    return out;
}

SaveDataNodeParametersPtr ReadSet(const pugi::xml_node& e, std::string_view source) {
    auto set = SaveDataNodeParameters::Create(e.name());
    ParameterMap& map = *set->nodeParameters;
    std::size_t count = 0;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) ++count;
    map.reserve(count);
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
        if (map.Contains(a.name()))
            Fail(source, std::string("the attribute \"") + a.name() + "\" twice in <" + e.name() + ">");
        map.AppendUnchecked(a.name(), DecodeValue(a.value(), source, a.name()));
    }
    return set;
}

// Only elements (and ignored white space) may stand among these children.
void CheckOnlyElements(const pugi::xml_node& parent, std::string_view source) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        switch (c.type()) {
            case pugi::node_element: break;
            case pugi::node_pcdata: Fail(source, std::string("text inside <") + parent.name() + ">");
            case pugi::node_cdata: Fail(source, std::string("a character-data section inside <") + parent.name() + ">");
            case pugi::node_comment: Fail(source, std::string("a comment inside <") + parent.name() + ">");
            case pugi::node_pi: Fail(source, std::string("a processing instruction inside <") + parent.name() + ">");
            default: Fail(source, std::string("unexpected content inside <") + parent.name() + ">");
        }
    }
}

SaveDataPtr ReadDocument(std::string& bytes, std::string_view source) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer_inplace(bytes.data(), bytes.size(), kParseFlags, pugi::encoding_auto);
    if (!r) Fail(source, std::string(r.description()) + " at byte " + std::to_string(r.offset));

    pugi::xml_node root;
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
        switch (c.type()) {
            case pugi::node_element:
                if (root) Fail(source, "more than one root element");
                root = c;
                break;
            case pugi::node_doctype: Fail(source, "a document type declaration is not accepted");
            case pugi::node_pcdata:
            case pugi::node_cdata: Fail(source, "text outside the root element");
            default: break;  // comments and processing instructions around the root
        }
    }
    if (!root) Fail(source, "no root element");

    auto data = std::make_shared<SaveData>();
    CheckOnlyElements(root, source);
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
        auto node = std::make_shared<SaveDataNode>();
        node->mainNodeData = ReadSet(e, source);
        CheckOnlyElements(e, source);
        for (pugi::xml_node s = e.first_child(); s; s = s.next_sibling()) node->subNodes.push_back(ReadSet(s, source));
        data->nodes->push_back(std::move(node));
    }
    return data;
}

template <class F>
auto ParseText(F&& parse) {
    try {
        return parse();
    } catch (const engine::FormatError& e) {
        std::throw_with_nested(SaveDataParseError(e.what()));
    }
}

}  // namespace

SaveDataPtr LoadDataEngine::LoadFileViaAbsolutePath(std::string_view fileName, std::string_view folderPath) {
    std::string path = SaveDataFilePath(fileName, folderPath);
    std::optional<std::string> bytes;
    try {
        // A folder at the path is no file, as for a missing one.
        if (engine::Files::DirectoryExists(path)) return nullptr;
        bytes = engine::Files::TryReadAllText(path);
    } catch (const engine::IoError& e) {
        std::throw_with_nested(SaveDataIoError(std::string("cannot read the save-data file: ") + e.what()));
    }
    if (!bytes) return nullptr;
    return ReadDocument(*bytes, path);
}

SaveDataPtr LoadDataEngine::ReadFromString(std::string xml, std::string_view source) {
    return ReadDocument(xml, source);
}

engine::Vector3 LoadDataEngine::GetVector3FromString(std::string_view str) {
    return ParseText([&] { return engine::text::ParseVector3(str); });
}

engine::Vector3 LoadDataEngine::GetVector2FromString(std::string_view str) {
    return ParseText([&] { return engine::Vector3(engine::text::ParseVector2(str)); });
}

engine::Color LoadDataEngine::GetColorFromString(std::string_view str) {
    return ParseText([&] { return engine::text::ParseHtmlColor(str); });
}

}  // namespace ProjectHalcyra
