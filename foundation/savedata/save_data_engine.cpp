/*
 * Turns a save-data document into XML text and puts it on disk. WriteToString guesses the final
 * size, then sends the root, its nodes and their sub-nodes through one growing buffer, where
 * PutElement checks each name and escapes each value as it goes. Faults surface as exceptions in
 * the middle of building, so a half-built text is dropped with its buffer. SaveFileViaAbsolutePath
 * settles the path and the bytes first and only then touches the file system.
 */
#include "foundation/savedata/save_data_engine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <exception>

#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "engine/io/utf8.h"
#include "foundation/savedata/xml_chars.h"

namespace ProjectHalcyra {

namespace {

// Both ends of the range belong to it.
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

// ASCII name characters: 1 may start a name, 2 may only follow; bytes from
// 0x80 on are 3 (decoded and checked against the full tables).
constexpr std::array<std::uint8_t, 256> kNameByte = [] {
    // Bytes not set below stay 0, which marks them as barred from names: blanks, quotes, '/', ':'
    // and the controls among them.
    std::array<std::uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = 1;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = 1;
    t['_'] = 1;
    for (int c = '0'; c <= '9'; ++c) t[c] = 2;
    t['-'] = t['.'] = 2;
    for (int c = 0x80; c < 0x100; ++c) t[c] = 3;
    return t;
}();

// Decodes the whole name again, since the byte table cannot tell which character a sequence stands
// for. The bytes C3 A9 give U+00E9, a valid start; U+00B7 is refused at offset 0 but accepted
// later on.
bool IsXmlNameSlow(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        engine::Utf8Char c = engine::Utf8At(s, i);
        if (!c.valid) return false;
        if (i == 0 ? !IsNameStart(c.cp) : !IsNameChar(c.cp)) return false;
        i += c.size;
    }
    return true;
}

// Settles plain ASCII names in one pass over the table. A byte of class 3 only sets `wide`, which
// leaves the verdict to IsXmlNameSlow; a barred ASCII byte ends the check at once in either case.
bool IsXmlName(std::string_view s) {
    if (s.empty()) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    std::uint8_t first = kNameByte[p[0]];
    if (first == 0 || first == 2) return false;
    bool wide = first == 3;
    for (std::size_t i = 1; i < s.size(); ++i) {
        std::uint8_t k = kNameByte[p[i]];
        if (k == 0) return false;
        wide |= k == 3;
    }
    return !wide || IsXmlNameSlow(s);
}

// `what` opens the message, as in: the key "2nd" is not an XML name.
void CheckName(std::string_view name, const char* what) {
    if (!IsXmlName(name))
        throw SaveDataWriteError(std::string(what) + " \"" + std::string(name) + "\" is not an XML name");
}

// The text being built, written through a pointer into a buffer that grows
// only when an estimate falls short.
class Out {
public:
    explicit Out(std::size_t estimate) { buf_.resize(estimate); }
    // Makes room for k bytes and returns where they go, without advancing n_; the caller does that
    // after writing. The pointer holds only until the next call, as a resize may move the buffer.
    // With 90 of 100 bytes used and k = 20, the buffer grows to max(200, 110) = 200.
    char* Room(std::size_t k) {
        if (n_ + k > buf_.size()) buf_.resize(std::max(buf_.size() * 2, n_ + k));
        return buf_.data() + n_;
    }
    // `s` must not point into buf_, which Room may reallocate before the copy.
    void Put(std::string_view s) {
        std::memcpy(Room(s.size()), s.data(), s.size());
        n_ += s.size();
    }
    void Put(char c) {
        *Room(1) = c;
        ++n_;
    }
    void Blanks(int k) {
        std::memset(Room(static_cast<std::size_t>(k)), ' ', static_cast<std::size_t>(k));
        n_ += static_cast<std::size_t>(k);
    }
    // Cuts off the unused part of the estimate, which would otherwise end up in the file as zero
    // bytes. The buffer is moved out, so this is the last call on an Out.
    std::string Take() {
        buf_.resize(n_);
        return std::move(buf_);
    }

private:
    std::string buf_;
    std::size_t n_ = 0;
};

// Bytes that a double-quoted attribute value cannot hold as they are, and
// those from 0x80 on, whose sequences are checked.
constexpr std::array<bool, 256> kEscaped = [] {
    // Must flag the same bytes as WordNeedsEscape: CleanRun skips a word that passes there without
    // asking this table.
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = true;
    t['&'] = t['<'] = t['>'] = t['"'] = t[0x7F] = true;
    for (int c = 0x80; c < 0x100; ++c) t[c] = true;
    return t;
}();

// Whether any of the eight bytes needs a closer look (a control byte, one of
// & < > " DEL, a byte from 0x80 on); exact, so a clean word is copied without
// a look at each byte.
inline bool WordNeedsEscape(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    // XOR with a repeated byte turns each matching lane into zero, and this sets the high bit of a
    // zero lane: 0x00 - 0x01 gives 0xFF. A borrow can wrongly mark the lane above, but only when a
    // lane below is truly zero, so the yes or no for the whole word stays right.
    auto zeroByte = [&](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    // The same trick for controls: 0x1F - 0x20 wraps to 0xFF and is flagged, 0x20 - 0x20 gives 0
    // and is not.
    std::uint64_t below20 = (x - kOnes * 0x20) & ~x & kHigh;
    return (below20 | (x & kHigh) | zeroByte(x ^ (kOnes * '&')) | zeroByte(x ^ (kOnes * '<')) |
            zeroByte(x ^ (kOnes * '>')) | zeroByte(x ^ (kOnes * '"')) | zeroByte(x ^ (kOnes * 0x7F))) != 0;
}

// Length of the leading run that needs no escape.
std::size_t CleanRun(const unsigned char* p, std::size_t n) {
    // Words are skipped while clean; the byte loop then finds the exact spot in a flagged word and
    // covers a tail shorter than eight. For "abcdefgh12&x" the word loop stops at 8 and the byte
    // loop at 10.
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        // memcpy because p + i need not be aligned for a 64-bit load.
        std::memcpy(&w, p + i, 8);
        if (WordNeedsEscape(w)) break;
    }
    while (i < n && !kEscaped[p[i]]) ++i;
    return i;
}

// Alternates between copying a clean run and handling the one character that ended it, so "a<b"
// goes out as "a", "&lt;", "b". `key` and `title` serve the error message alone.
void PutEscaped(Out& out, std::string_view v, const std::string& key, const std::string& title) {
    static const char* kHex = "0123456789ABCDEF";
    auto refuse = [&](XmlCharFault fault) {
        throw SaveDataWriteError("the value of \"" + key + "\" in \"" + title + "\" holds " + fault.Describe() +
                                 ", which XML cannot hold");
    };
    const unsigned char* p = reinterpret_cast<const unsigned char*>(v.data());
    std::size_t n = v.size();
    for (;;) {
        std::size_t run = CleanRun(p, n);
        out.Put(std::string_view(reinterpret_cast<const char*>(p), run));
        if (run == n) return;
        unsigned char c = p[run];
        // Counted from the start of the value, not from p, which moves on with each round; error
        // messages and the decoding below need the full offset.
        std::size_t at = static_cast<std::size_t>(p + run - reinterpret_cast<const unsigned char*>(v.data()));
        if (c >= 0x80) {  // one character of a longer sequence, copied once checked
            engine::Utf8Char u = engine::Utf8At(v, at);
            if (!u.valid) refuse({at, 0, true});
            // Valid UTF-8 is not enough: U+FFFE decodes well and is still no XML character.
            if (!IsXmlChar(u.cp)) refuse({at, u.cp, false});
            out.Put(v.substr(at, u.size));
            p += run + u.size;
            n -= run + u.size;
            continue;
        }
        if (!IsXmlChar(c)) refuse({at, c, false});
        switch (c) {
            case '&': out.Put("&amp;"); break;
            case '<': out.Put("&lt;"); break;
            case '>': out.Put("&gt;"); break;
            case '"': out.Put("&quot;"); break;
            default: {
                // Tab, line feed, carriage return and DEL (the only control
                // characters left) as character references: the first three
                // would come back as blanks after attribute-value
                // normalisation.
                char ref[7] = {'&', '#', 'x', 0, 0, 0, 0};
                // Writing starts after "&#x". Tab (0x09) has no high digit and gives "&#x9;", DEL
                // gives "&#x7F;", six characters at the longest.
                std::size_t k = 3;
                if (c >= 16) ref[k++] = kHex[c >> 4];
                ref[k++] = kHex[c & 15];
                ref[k++] = ';';
                out.Put(std::string_view(ref, k));
            }
        }
        p += run + 1;
        n -= run + 1;
    }
}

// Each element brings its own line feed in front, which is why the document ends without one. With
// `close` false the tag stays open and the caller must write the end tag after the children.
void PutElement(Out& out, const SaveDataNodeParameters& p, int indent, bool close) {
    CheckName(p.nodeTitle, "the node title");
    out.Put('\n');
    out.Blanks(indent);
    out.Put('<');
    out.Put(p.nodeTitle);
    for (const auto& [key, value] : *p.nodeParameters) {
        CheckName(key, "the key");
        out.Put(' ');
        out.Put(key);
        out.Put("=\"");
        // Text is escaped straight from its stored place, without a copy. An empty text is a value
        // and gives key="".
        if (auto s = value.Text()) {
            PutEscaped(out, *s, key, p.nodeTitle);
        } else if (value.IsNone()) {
            // Has to come before ToText, which gives nothing for such a value and would hide the
            // gap as an empty attribute.
            throw SaveDataWriteError("the parameter \"" + key + "\" of \"" + p.nodeTitle + "\" has no value");
        } else {
            PutEscaped(out, value.ToText(), key, p.nodeTitle);
        }
        out.Put('"');
    }
    out.Put(close ? std::string_view(" />") : std::string_view(">"));
}

// Each attribute costs 4 characters besides key and value: blank, equals sign and two quotes.
// Non-text values count as a flat 24. Title "Slot" at indent 4 with id="7" is estimated at 16 + 7
// = 23 and takes 20.
std::size_t EstimatedSize(const SaveDataNodeParameters& p, int indent) {
    std::size_t n = static_cast<std::size_t>(indent) + p.nodeTitle.size() + 8;
    for (const auto& [key, value] : *p.nodeParameters) {
        auto text = value.Text();
        n += key.size() + 4 + (text ? text->size() : 24);
    }
    return n;
}

// Room for the whole text without escapes, so that it is built in one buffer.
std::size_t EstimatedSize(const SaveData& data) {
    std::size_t n = 2 * data.docName.size() + 8;
    if (!data.nodes) return n;
    for (const auto& node : *data.nodes) {
        // Skipped rather than reported, as WriteToString raises the error when it reaches the
        // node.
        if (!node || !node->mainNodeData) continue;
        n += EstimatedSize(*node->mainNodeData, 2) + node->mainNodeData->nodeTitle.size() + 6;
        for (const auto& sub : node->subNodes)
            if (sub) n += EstimatedSize(*sub, 4);
    }
    // A sixteenth on top leaves slack for some escapes, 1600 becoming 1700; beyond that Out grows.
    return n + n / 16;
}

}  // namespace

namespace {

// C0 controls (NUL and line breaks included), DEL and C1 controls.
bool HasControlCharacter(std::string_view name) {
    // Works on characters, not bytes: U+00C0 is stored as C3 80, and its second byte would pass
    // for a C1 control in a plain byte scan.
    for (std::size_t pos = 0; pos < name.size();) {
        engine::Utf8Char c = engine::Utf8At(name, pos);
        if (c.cp < 0x20 || (c.cp >= 0x7F && c.cp <= 0x9F)) return true;
        pos += c.size;
    }
    return false;
}

}  // namespace

std::string SaveDataFilePath(std::string_view fileName, std::string_view folderPath) {
    // "x..y" is a name; only "." and ".." are steps.
    bool bad = fileName.empty() || fileName == "." || fileName == ".." ||
               fileName.find_first_of("/\\") != std::string_view::npos || HasControlCharacter(fileName);
    if (bad) throw SaveDataPathError("not a plain file name: \"" + std::string(fileName) + "\"");
    std::string path(folderPath);
    // "saves" and "saves/" both lead to "saves/a.xml".
    if (!path.empty() && path.back() != '/') path += '/';
    path += fileName;
    return path;
}

std::string SaveDataEngine::WriteToString(const SaveData& data) {
    CheckName(data.docName, "the document name");
    Out out(EstimatedSize(data));
    out.Put('<');
    out.Put(data.docName);
    // A missing node list and an empty one give the same text, a root closed in its own tag.
    if (!data.nodes || data.nodes->empty()) {
        out.Put(" />");
        return out.Take();
    }
    out.Put('>');
    for (const auto& node : *data.nodes) {
        if (!node || !node->mainNodeData) throw SaveDataWriteError("a node of \"" + data.docName + "\" is none");
        // Decides who closes the element: PutElement for a leaf, the end tag below for a node with
        // sub-nodes.
        bool leaf = node->subNodes.empty();
        PutElement(out, *node->mainNodeData, 2, leaf);
        if (leaf) continue;
        for (const auto& sub : node->subNodes) {
            if (!sub)
                throw SaveDataWriteError("a sub-node of \"" + node->mainNodeData->nodeTitle + "\" is none");
            PutElement(out, *sub, 4, true);
        }
        out.Put("\n  </");
        out.Put(node->mainNodeData->nodeTitle);
        out.Put('>');
    }
    out.Put("\n</");
    out.Put(data.docName);
    out.Put('>');
    return out.Take();
}

void SaveDataEngine::SaveFileViaAbsolutePath(std::string_view fileName, std::string_view folderPath,
                                             const SaveData& data) {
    // SaveDataFilePath accepts an empty folder, so writing has to refuse it here.
    if (folderPath.empty()) throw SaveDataPathError("no folder given for \"" + std::string(fileName) + "\"");
    std::string path = SaveDataFilePath(fileName, folderPath);
    // Built before the folder is created, so a document that cannot be written leaves no new
    // folder behind either.
    std::string bytes = WriteToString(data);
    try {
        engine::Files::CreateDirectories(std::string(folderPath));
        engine::WriteFileAtomic(path, bytes);
    } catch (const engine::IoError& e) {
        // Called inside the handler so that the caught IoError travels along as the nested
        // exception. Exceptions of other types pass through unchanged.
        std::throw_with_nested(SaveDataIoError(std::string("cannot write the save-data file: ") + e.what()));
    }
}

void SaveDataEngine::SaveFileViaAbsolutePath(std::string_view fileName, std::string_view folderPath,
                                             const SaveDataPtr& data) {
    if (!data) throw SaveDataWriteError("no document to write to \"" + std::string(fileName) + "\"");
    SaveFileViaAbsolutePath(fileName, folderPath, *data);
}

}  // namespace ProjectHalcyra
