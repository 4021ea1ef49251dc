#include "foundation/savedata/save_data_engine.h"

#include <exception>

#include "engine/io/atomic_file.h"
#include "engine/io/files.h"

namespace ProjectHalcyra {

namespace {

// One code point of a UTF-8 name; 0 bytes for an invalid sequence.
int DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c0 = b(i);
    int len;
    char32_t min;
    if (c0 < 0x80) {
        cp = c0;
        return 1;
    } else if ((c0 & 0xE0) == 0xC0) {
        len = 2, cp = c0 & 0x1F, min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        len = 3, cp = c0 & 0x0F, min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        len = 4, cp = c0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// XML 1.0 NameStartChar without ':' (names carry no namespace prefix).
bool IsNameStart(char32_t c) {
    return In(c, 'A', 'Z') || c == '_' || In(c, 'a', 'z') || In(c, 0xC0, 0xD6) || In(c, 0xD8, 0xF6) ||
           In(c, 0xF8, 0x2FF) || In(c, 0x370, 0x37D) || In(c, 0x37F, 0x1FFF) || In(c, 0x200C, 0x200D) ||
           In(c, 0x2070, 0x218F) || In(c, 0x2C00, 0x2FEF) || In(c, 0x3001, 0xD7FF) || In(c, 0xF900, 0xFDCF) ||
           In(c, 0xFDF0, 0xFFFD) || In(c, 0x10000, 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStart(c) || c == '-' || c == '.' || In(c, '0', '9') || c == 0xB7 || In(c, 0x300, 0x36F) ||
           In(c, 0x203F, 0x2040);
}

bool IsXmlName(std::string_view s) {
    if (s.empty()) return false;
    bool first = true;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        int n = DecodeUtf8(s, i, cp);
        if (n == 0) return false;
        if (first ? !IsNameStart(cp) : !IsNameChar(cp)) return false;
        first = false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

void CheckName(std::string_view name, const char* what) {
    if (!IsXmlName(name))
        throw SaveDataWriteError(std::string(what) + " \"" + std::string(name) + "\" is not an XML name");
}

void AppendEscaped(std::string& out, std::string_view v, const std::string& key, const std::string& title) {
    static const char* kHex = "0123456789ABCDEF";
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < v.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(v[i]);
        const char* entity = nullptr;
        switch (c) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            default:
                if (c >= 0x20 && c != 0x7F) continue;
        }
        out.append(v.data() + run, i - run);
        run = i + 1;
        if (entity) {
            out += entity;
        } else if (c == 0) {
            throw SaveDataWriteError("the value of \"" + key + "\" in \"" + title + "\" holds a NUL character");
        } else {
            // Control characters, line breaks and tabs included, as character
            // references, so that they survive attribute-value normalisation.
            out += "&#x";
            if (c >= 16) out += kHex[c >> 4];
            out += kHex[c & 15];
            out += ';';
        }
    }
    out.append(v.data() + run, v.size() - run);
}

void AppendElement(std::string& out, const SaveDataNodeParameters& p, int indent, bool close) {
    CheckName(p.nodeTitle, "the node title");
    out.append(static_cast<std::size_t>(indent), ' ');
    out += '<';
    out += p.nodeTitle;
    for (const auto& [key, value] : *p.nodeParameters) {
        CheckName(key, "the key");
        out += ' ';
        out += key;
        out += "=\"";
        if (const std::string* s = value.Text()) {
            AppendEscaped(out, *s, key, p.nodeTitle);
        } else if (value.IsNone()) {
            throw SaveDataWriteError("the parameter \"" + key + "\" of \"" + p.nodeTitle + "\" has no value");
        } else {
            AppendEscaped(out, value.ToText(), key, p.nodeTitle);
        }
        out += '"';
    }
    out += close ? " />" : ">";
}

}  // namespace

std::string SaveDataFilePath(std::string_view fileName, std::string_view folderPath) {
    bool bad = fileName.empty() || fileName == "." || fileName.find_first_of(std::string_view("/\\\0", 3)) !=
                                                          std::string_view::npos ||
               fileName.find("..") != std::string_view::npos;
    if (bad) throw SaveDataPathError("not a plain file name: \"" + std::string(fileName) + "\"");
    std::string path(folderPath);
    if (!path.empty() && path.back() != '/') path += '/';
    path += fileName;
    return path;
}

std::string SaveDataEngine::WriteToString(const SaveData& data) {
    CheckName(data.docName, "the document name");
    std::string out;
    out.reserve(4096);
    out += '<';
    out += data.docName;
    if (!data.nodes || data.nodes->empty()) {
        out += " />";
        return out;
    }
    out += '>';
    for (const auto& node : *data.nodes) {
        if (!node || !node->mainNodeData) throw SaveDataWriteError("a node of \"" + data.docName + "\" is none");
        out += '\n';
        bool leaf = node->subNodes.empty();
        AppendElement(out, *node->mainNodeData, 2, leaf);
        if (leaf) continue;
        for (const auto& sub : node->subNodes) {
            if (!sub)
                throw SaveDataWriteError("a sub-node of \"" + node->mainNodeData->nodeTitle + "\" is none");
            out += '\n';
            AppendElement(out, *sub, 4, true);
        }
        out += "\n  </";
        out += node->mainNodeData->nodeTitle;
        out += '>';
    }
    out += "\n</";
    out += data.docName;
    out += '>';
    return out;
}

void SaveDataEngine::SaveFileViaAbsolutePath(std::string_view fileName, std::string_view folderPath,
                                             const SaveData& data) {
    if (folderPath.empty()) throw SaveDataPathError("no folder given for \"" + std::string(fileName) + "\"");
    std::string path = SaveDataFilePath(fileName, folderPath);
    std::string bytes = WriteToString(data);
    try {
        engine::Files::CreateDirectories(std::string(folderPath));
        engine::WriteFileAtomic(path, bytes);
    } catch (const engine::IoError& e) {
        std::throw_with_nested(SaveDataIoError(std::string("cannot write the save-data file: ") + e.what()));
    }
}

void SaveDataEngine::SaveFileViaAbsolutePath(std::string_view fileName, std::string_view folderPath,
                                             const SaveDataPtr& data) {
    if (!data) throw SaveDataWriteError("no document to write to \"" + std::string(fileName) + "\"");
    SaveFileViaAbsolutePath(fileName, folderPath, *data);
}

}  // namespace ProjectHalcyra
