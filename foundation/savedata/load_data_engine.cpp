#include "foundation/savedata/load_data_engine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <pugixml.hpp>

#include "engine/io/files.h"
#include "engine/io/text_forms.h"
#include "engine/io/utf8.h"
#include "foundation/savedata/read_arena.h"
#include "foundation/savedata/save_data_engine.h"
#include "foundation/savedata/xml_chars.h"

namespace ProjectHalcyra {

// The reader's way of filling a map with texts that stay in the read buffer.
struct ParameterMapAccess {
    static void AppendBorrowed(ParameterMap& m, std::string_view key, std::string_view text) {
        if (key.size() > std::string().capacity()) m.plain_ = false;  // a key on the heap
        m.entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                std::forward_as_tuple(static_cast<const SaveDataValue::BorrowTag*>(nullptr), text));
    }
};

namespace {

// Fragment mode keeps text outside the root so that it can be refused.
// Literal white space in values is normalised to blanks, as XML requires.
constexpr unsigned kBaseFlags = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                                pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype | pugi::parse_fragment;

[[noreturn]] void Fail(std::string_view source, const std::string& why) {
    throw SaveDataReadError("not a valid save-data document (" + std::string(source) + "): " + why);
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
    // Only characters XML text can hold: no NUL or other control character
    // but tab and line breaks, no surrogate, no U+FFFE or U+FFFF.
    if (!IsXmlChar(v)) return std::nullopt;
    return v;
}

// The character an entity name stands for ("amp", "#65", "#x41"), or
// nothing for a name that is not one of the five predefined entities or a
// reference to a character XML allows.
std::optional<char32_t> EntityValue(std::string_view name) {
    switch (name.size()) {
        case 2:
            if (name == "lt") return U'<';
            if (name == "gt") return U'>';
            break;
        case 3:
            if (name == "amp") return U'&';
            break;
        case 4:
            if (name == "quot") return U'"';
            if (name == "apos") return U'\'';
            break;
        default: break;
    }
    return CharRef(name);
}

// Resolves the references of a NUL-terminated value in place (every
// reference is longer than the bytes it stands for) and gives its length. A
// '<' must have been written as "&lt;".
std::size_t DecodeInPlace(char* value, std::string_view source, const char* key) {
    std::size_t len = std::strlen(value);
    if (std::memchr(value, '<', len) != nullptr)
        Fail(source, std::string("an unescaped '<' in the value of \"") + key + "\"");
    const char* amp = static_cast<const char*>(std::memchr(value, '&', len));
    if (amp == nullptr) return len;
    char* w = value + (amp - value);
    for (const char* r = w; *r;) {
        if (*r != '&') {
            std::size_t run = std::strcspn(r, "&");
            std::memmove(w, r, run);
            w += run;
            r += run;
            continue;
        }
        const char* semi = std::strchr(r, ';');
        if (semi == nullptr || semi - r > 12) Fail(source, std::string("a bare '&' in the value of \"") + key + "\"");
        std::string_view name(r + 1, static_cast<std::size_t>(semi - r - 1));
        auto cp = EntityValue(name);
        if (!cp) Fail(source, "the entity &" + std::string(name) + "; in the value of \"" + key + "\"");
        w += engine::Utf8Put(w, *cp);
        r = semi + 1;
    }
    *w = '\0';
    return static_cast<std::size_t>(w - value);
}

// What the references of a text are: all of a kind XML allows (then pugixml
// may resolve them), and whether one stands for '<'.
struct References {
    bool allValid = true;
    bool lessThan = false;
};

References ScanReferences(const std::string& text) {
    References refs;
    const char* p = text.data();
    const char* end = p + text.size();
    auto is = [&](const char* ref, std::size_t n) {
        return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, ref, n) == 0;
    };
    while ((p = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)))) != nullptr) {
        if (is("&amp;", 5)) p += 5;
        else if (is("&quot;", 6) || is("&apos;", 6)) p += 6;
        else if (is("&gt;", 4)) p += 4;
        else {
            const char* semi = static_cast<const char*>(std::memchr(p, ';', std::min<std::size_t>(13, end - p)));
            auto cp = semi ? EntityValue(std::string_view(p + 1, static_cast<std::size_t>(semi - p - 1))) : std::nullopt;
            if (!cp) {
                refs.allValid = false;
                return refs;
            }
            refs.lessThan |= *cp == U'<';
            p = semi + 1;
        }
    }
    return refs;
}

// What a look at every attribute value of a UTF-8 text before parsing found.
enum class ValueScan {
    Valid,    // every value holds only references XML allows and no '<': pugixml may resolve them
    Fault,    // one does not; the read fails
    Unknown,  // markup this scan does not follow (a document type, an unclosed construct):
              // each value is resolved by us, and checked, as it is read
};

// The name of the attribute whose value's opening quote is at q.
std::string KeyBefore(const char* tagStart, const char* q) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const char* e = q;
    while (e > tagStart && (e[-1] == '=' || blank(e[-1]))) --e;
    const char* b = e;
    while (b > tagStart && !blank(b[-1]) && b[-1] != '<') --b;
    return std::string(b, e);
}

// The bytes that markup turns on ('<', '>', quotes, '&') in a text, one
// after another, found sixty-four at a time. The same look checks the
// characters (xml_chars.h) of every byte up to those handed out, closely only
// where a block holds a control byte or a longer sequence.
class MarkupBytes {
public:
    explicit MarkupBytes(std::string_view text)
        : text_(text), begin_(text.data()), end_(text.data() + text.size()), checked_(text.data()) {
        Load(begin_);
    }
    // The next one not yet taken, or end (also at the first character that
    // XML text cannot hold: see charFault).
    const char* Next() {
        while (mask_ == 0) {
            if (end_ - at_ <= kChunk) return end_;
            Load(at_ + kChunk);
        }
        return at_ + __builtin_ctzll(mask_);
    }
    void Take() { mask_ &= mask_ - 1; }
    // Goes on from p, the bytes before it left out.
    void JumpTo(const char* p) { Load(p); }
    // Checks the characters of the rest of the text, the bytes left out included.
    void CheckRest() {
        if (!charFault_) CheckChars(end_);
    }
    const std::optional<XmlCharFault>& charFault() const { return charFault_; }

private:
    static constexpr std::ptrdiff_t kChunk = 64;
    static bool Special(char c) { return c == '<' || c == '>' || c == '"' || c == '\'' || c == '&'; }
    // The characters from checked_ on, to at least `to`; a fault stops the walk.
    void CheckChars(const char* to) {
        std::size_t stop = 0;
        charFault_ = FindNonXmlCharIn(text_, static_cast<std::size_t>(checked_ - begin_),
                                      static_cast<std::size_t>(to - begin_), stop);
        checked_ = begin_ + stop;
        if (charFault_) {
            at_ = end_;
            mask_ = 0;
        }
    }
    void Load(const char* p) {
        at_ = p;
        mask_ = 0;
        std::uint64_t odd = 0;
        const std::ptrdiff_t n = std::min<std::ptrdiff_t>(kChunk, end_ - p);
#if defined(__SSE2__)
        if (n == kChunk) {
            for (int k = 0; k < 4; ++k) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
                __m128i hit = _mm_or_si128(
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')),
                                              _mm_cmpeq_epi8(v, _mm_set1_epi8('>'))),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                              _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')))),
                    _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
                __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
                __m128i bad = _mm_andnot_si128(blank, _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
                mask_ |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * k);
                odd |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bad))) << (16 * k);
            }
        } else
#endif
        {
            for (std::ptrdiff_t i = 0; i < n; ++i) {
                if (Special(p[i])) mask_ |= std::uint64_t{1} << i;
                odd |= 1;  // the last bytes are checked closely
            }
        }
        // Plain ASCII right after checked text needs no closer look.
        if (odd == 0 && p <= checked_) checked_ = std::max(checked_, p + n);
        else if (checked_ < p + n) CheckChars(p + n);
    }

    std::string_view text_;
    const char* begin_;
    const char* end_;
    const char* at_ = nullptr;
    std::uint64_t mask_ = 0;
    const char* checked_;  // the characters before it are XML character data
    std::optional<XmlCharFault> charFault_;
};

// The length of a predefined entity's reference at p ("&amp;" and the like),
// or 0.
std::size_t PredefinedRef(const char* p, const char* end) {
    auto is = [&](const char* ref, std::size_t n) {
        return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, ref, n) == 0;
    };
    switch (end - p > 1 ? p[1] : 0) {
        case 'a': return is("&amp;", 5) ? 5 : is("&apos;", 6) ? 6 : 0;
        case 'l': return is("&lt;", 4) ? 4 : 0;
        case 'g': return is("&gt;", 4) ? 4 : 0;
        case 'q': return is("&quot;", 6) ? 6 : 0;
        default: return 0;
    }
}

// What one walk over the markup found.
struct MarkupScan {
    ValueScan values = ValueScan::Valid;
    std::string fault;                       // with Fault
    std::optional<XmlCharFault> charFault;  // the first character XML cannot hold, anywhere
};

// Walks the markup of the text and checks every attribute value (the root's
// and those below sub-nodes included): no '<', and every '&' a reference
// that XML allows. Comments, processing instructions and character-data
// sections are skipped. Every character of the text is checked on the way.
MarkupScan ScanValues(std::string_view text) {
    MarkupScan out;
    const char* end = text.data() + text.size();
    auto skipPast = [&](const char* from, std::string_view close) -> const char* {
        std::string_view rest(from, static_cast<std::size_t>(end - from));
        std::size_t at = rest.find(close);
        return at == std::string_view::npos ? nullptr : from + at + close.size();
    };
    enum class In { Text, Tag, Value } in = In::Text;
    const char* tag = nullptr;   // the '<' of the tag being read
    const char* open = nullptr;  // the opening quote of the value being read
    MarkupBytes bytes(text);
    auto finish = [&](ValueScan v) {
        bytes.CheckRest();
        out.values = v;
        out.charFault = bytes.charFault();
        return out;
    };
    for (;;) {
        const char* c = bytes.Next();
        if (c == end) return finish(in == In::Text ? ValueScan::Valid : ValueScan::Unknown);
        bytes.Take();
        switch (in) {
            case In::Text: {
                if (*c != '<') break;
                std::string_view rest(c, static_cast<std::size_t>(end - c));
                const char* next = nullptr;
                if (rest.starts_with("<!--")) next = skipPast(c + 4, "-->");
                else if (rest.starts_with("<![CDATA[")) next = skipPast(c + 9, "]]>");
                else if (rest.starts_with("<!")) return finish(ValueScan::Unknown);
                else if (rest.starts_with("<?")) next = skipPast(c + 2, "?>");
                else if (rest.starts_with("</")) next = skipPast(c + 2, ">");
                else {
                    in = In::Tag;
                    tag = c;
                    break;
                }
                if (next == nullptr) return finish(ValueScan::Unknown);
                bytes.JumpTo(next);
                break;
            }
            case In::Tag:
                if (*c == '"' || *c == '\'') {
                    in = In::Value;
                    open = c;
                } else if (*c == '>') {
                    in = In::Text;
                } else if (*c == '<') {
                    return finish(ValueScan::Unknown);
                }
                break;
            case In::Value:
                if (*c == *open) {
                    in = In::Tag;
                } else if (*c == '<') {
                    out.fault = "an unescaped '<' in the value of \"" + KeyBefore(tag, open) + "\"";
                    return finish(ValueScan::Fault);
                } else if (*c == '&' && PredefinedRef(c, end) == 0) {
                    // A valid reference holds no byte of markup after its '&'.
                    const char* semi = static_cast<const char*>(
                        std::memchr(c, ';', std::min<std::size_t>(13, static_cast<std::size_t>(end - c))));
                    std::string_view name;
                    if (semi != nullptr) name = std::string_view(c + 1, static_cast<std::size_t>(semi - c - 1));
                    if (semi == nullptr || !EntityValue(name)) {
                        out.fault = semi == nullptr ? "a bare '&' in the value of \"" + KeyBefore(tag, open) + "\""
                                                    : "the entity &" + std::string(name) + "; in the value of \"" +
                                                          KeyBefore(tag, open) + "\"";
                        return finish(ValueScan::Fault);
                    }
                }
                break;
        }
    }
}

// The parsed text: values are kept as views into it when pugixml parsed in
// place (it does unless it had to convert the encoding).
struct Buffer {
    std::shared_ptr<ReadArena> arena;
    const char* begin = nullptr;
    const char* end = nullptr;
    bool resolved = false;       // pugixml resolved the references
    bool checkValues = false;    // the text was not checked before parsing (not UTF-8)
    bool valuesScanned = false;  // ScanValues checked every value as written
    // With pugixml resolving and values not scanned, a '<' in a value is one
    // written as it is, unless the text holds references to '<'; then the
    // value is looked at in `original`, the text as it was before the parse
    // (a buffer of the thread's, kept from read to read so that it is not
    // allocated and faulted in anew each time).
    bool lessThanReferences = false;
    std::string_view original{};
    bool Holds(const char* p) const { return p >= begin && p < end; }
};

// The length of a name: short, so counted here rather than by a call.
std::size_t NameLength(const char* name) {
    std::size_t n = 0;
    while (name[n] != '\0') ++n;
    return n;
}

// A value that pugixml resolved holds '<' only through a reference.
void CheckResolvedValue(const char* value, std::size_t len, const Buffer& buf, std::string_view source,
                        const char* key) {
    if (buf.valuesScanned || std::memchr(value, '<', len) == nullptr) return;
    if (buf.lessThanReferences && buf.Holds(value)) {
        std::size_t at = static_cast<std::size_t>(value - buf.begin);
        std::string_view rest = buf.original.substr(at);
        std::size_t close = at > 0 ? rest.find(buf.original[at - 1]) : std::string_view::npos;  // its quote
        if (close != std::string_view::npos && rest.substr(0, close).find('<') == std::string_view::npos) return;
    }
    Fail(source, std::string("an unescaped '<' in the value of \"") + key + "\"");
}

// A key's length and a few of its bytes, to tell keys apart without a
// comparison (equal signatures are compared in full).
std::uint64_t KeySignature(std::string_view key) {
    if (key.empty()) return 0;
    auto at = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])); };
    return key.size() | at(0) << 32 | at(key.size() / 2) << 40 | at(key.size() - 1) << 48;
}

// The parameter sets of one node, its own first, in one allocation; each set
// handed out shares it.
using SetBlock = std::vector<SaveDataNodeParameters>;

SaveDataNodeParametersPtr ReadSet(const pugi::xml_node& e, const Buffer& buf, const std::shared_ptr<SetBlock>& block,
                                  std::string_view source) {
    ParameterMap& m = buf.arena->NewMap();
    block->emplace_back(std::string(e.name()), ParameterMapPtr(buf.arena, &m));
    SaveDataNodeParametersPtr set(block, &block->back());
    // Names and values in one walk; most elements have a few, kept on the stack.
    struct Attr {
        const char* name;
        char* value;
    };
    constexpr std::size_t kLocal = 32;
    Attr local[kLocal];
    std::vector<Attr> many;
    std::size_t count = 0;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute(), ++count) {
        // pugixml hands out its strings as mutable buffers.
        Attr at{a.name(), const_cast<char*>(a.value())};
        if (count < kLocal) {
            local[count] = at;
        } else {
            if (many.empty()) many.assign(local, local + kLocal);
            many.push_back(at);
        }
    }
    const Attr* attrs = count <= kLocal ? local : many.data();
    m.reserve(count);
    std::uint64_t sigs[kLocal];  // signatures of the first keys, to spot a repeated one cheaply
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view key(attrs[i].name, NameLength(attrs[i].name));
        std::uint64_t sig = KeySignature(key);
        bool maybeTwice = i >= kLocal;
        for (std::size_t j = 0; j < std::min(i, kLocal) && !maybeTwice; ++j) maybeTwice = sigs[j] == sig;
        if (i < kLocal) sigs[i] = sig;
        if (maybeTwice && m.Contains(key))
            Fail(source, "the attribute \"" + std::string(key) + "\" twice in <" + e.name() + ">");
        char* raw = attrs[i].value;
        std::size_t len = buf.resolved ? std::strlen(raw) : DecodeInPlace(raw, source, key.data());
        if (buf.resolved) CheckResolvedValue(raw, len, buf, source, key.data());
        std::string_view text(raw, len);
        if (buf.checkValues) {
            if (auto fault = FindNonXmlChar(text))
                Fail(source, "the value of \"" + std::string(key) + "\" holds " + fault->Describe());
        }
        if (buf.Holds(raw))
            ParameterMapAccess::AppendBorrowed(m, key, text);
        else
            m.AppendUnchecked(std::string(key), SaveDataValue(text));
    }
    return set;
}

// Only elements (and ignored white space) may stand among the root's and a
// node's children.
void CheckElement(const pugi::xml_node& c, const pugi::xml_node& parent, std::string_view source) {
    switch (c.type()) {
        case pugi::node_element: return;
        case pugi::node_pcdata: Fail(source, std::string("text inside <") + parent.name() + ">");
        case pugi::node_cdata: Fail(source, std::string("a character-data section inside <") + parent.name() + ">");
        case pugi::node_comment: Fail(source, std::string("a comment inside <") + parent.name() + ">");
        case pugi::node_pi: Fail(source, std::string("a processing instruction inside <") + parent.name() + ">");
        default: Fail(source, std::string("unexpected content inside <") + parent.name() + ">");
    }
}

// Values that are not read (the root's, those of elements below sub-nodes)
// must be as well-formed as the others.
void CheckIgnoredValues(const pugi::xml_node& e, const Buffer& buf, std::string_view source) {
    if (buf.valuesScanned) return;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
        std::size_t len = 0;
        if (buf.resolved) {
            len = std::strlen(a.value());
            CheckResolvedValue(a.value(), len, buf, source, a.name());
        } else {
            len = DecodeInPlace(const_cast<char*>(a.value()), source, a.name());
        }
        // Converted text (not UTF-8) had no whole-file character check.
        if (buf.checkValues)
            if (auto fault = FindNonXmlChar(std::string_view(a.value(), len)))
                Fail(source, "the value of \"" + std::string(a.name()) + "\" holds " + fault->Describe());
    }
}

void CheckValuesBelow(const pugi::xml_node& top, const Buffer& buf, std::string_view source) {
    if (buf.valuesScanned) return;
    pugi::xml_node n = top.first_child();
    while (n && n != top) {  // depth first without recursion: nesting may be deep
        CheckIgnoredValues(n, buf, source);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != top && !n.next_sibling()) n = n.parent();
        if (n != top) n = n.next_sibling();
    }
}

SaveDataPtr ReadDocument(std::string&& text, std::string_view source) {
    auto arena = std::make_shared<ReadArena>(std::move(text));
    std::string& bytes = arena->text();
    Buffer buf{arena, bytes.data(), bytes.data() + bytes.size()};
    // UTF-8 text is checked whole before parsing (the parse writes into it):
    // its characters and its values. Text that pugixml converts (UTF-16,
    // UTF-32, Latin-1) is checked value by value.
    // One walk over the markup (ScanValues) checks every character and every
    // value; only markup it does not follow falls back to a look at the
    // references, and then values are checked as they are read.
    MarkupScan scan = ScanValues(bytes);
    std::optional<XmlCharFault> charFault = scan.charFault;
    if (!charFault) {
        if (scan.values == ValueScan::Fault) Fail(source, scan.fault);
        References refs;
        if (scan.values == ValueScan::Unknown) refs = ScanReferences(bytes);
        if (scan.values == ValueScan::Valid) {
            buf.resolved = buf.valuesScanned = true;
        } else if (!refs.allValid || (refs.lessThan && bytes.starts_with("<?xml"))) {
            buf.resolved = false;  // resolved by us, value by value
        } else {
            buf.resolved = true;
            buf.lessThanReferences = refs.lessThan;
            if (refs.lessThan) {
                thread_local std::string copy;
                copy.assign(bytes);
                buf.original = copy;
            }
        }
    }
    unsigned flags = kBaseFlags | (buf.resolved ? pugi::parse_escapes : 0u);
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer_inplace(bytes.data(), bytes.size(), flags, pugi::encoding_auto);
    buf.checkValues = r.encoding != pugi::encoding_utf8;
    if (charFault && !buf.checkValues) Fail(source, charFault->Describe());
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
    CheckIgnoredValues(root, buf, source);

    auto data = std::make_shared<SaveData>();
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
        CheckElement(e, root, source);
        std::size_t subs = 0;
        for (pugi::xml_node s = e.first_child(); s; s = s.next_sibling(), ++subs) CheckElement(s, e, source);
        auto block = std::make_shared<SetBlock>();
        block->reserve(subs + 1);  // no reallocation: the sets are handed out by address
        auto node = std::make_shared<SaveDataNode>();
        node->mainNodeData = ReadSet(e, buf, block, source);
        node->subNodes.reserve(subs);
        for (pugi::xml_node s = e.first_child(); s; s = s.next_sibling()) {
            node->subNodes.push_back(ReadSet(s, buf, block, source));
            CheckValuesBelow(s, buf, source);
        }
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
    return ReadDocument(std::move(*bytes), path);
}

SaveDataPtr LoadDataEngine::ReadFromString(std::string xml, std::string_view source) {
    return ReadDocument(std::move(xml), source);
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
