/*
 * Converts numbers, booleans, vectors, colours, dates and Unicode text to and from fixed text
 * forms that do not depend on the process locale. Parsers work through shared helpers that return
 * an empty result or raise a typed error quoting the input, and the public Parse and TryParse
 * functions choose between the two. Formatters build their digits with to_chars or to_string and
 * lay them out by hand. The Unicode functions walk UTF-8 one character at a time and treat each
 * malformed byte as a unit. The only state kept is a C locale made on first need.
 */
#include "engine/io/text_forms.h"

#include "engine/io/utf8.h"

#include <locale.h>
#include <stdlib.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

namespace engine {

namespace {

// The range covers tab, line feed, vertical tab, form feed and carriage return. Unlike isspace it
// ignores the locale and accepts negative char values.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns a view into the same storage, so the caller's text must outlive it. A text of blanks
// alone becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only A to Z; other bytes, including those of UTF-8 letters, must be equal.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The offending text in an error message, cut so a huge input stays readable.
std::string Quote(std::string_view s) {
    // Counted in bytes: a 100-byte text shows its first 80 followed by "...".
    constexpr std::size_t kMax = 80;
    std::string out = "\"";
    if (s.size() > kMax) {
        out.append(s.substr(0, kMax));
        out += "...";
    } else {
        out.append(s);
    }
    out += '"';
    return out;
}

// Expects a NaN or an infinity, since any other positive value would also come out as "Infinity".
// The sign of a NaN is dropped.
std::string SpecialFloat(float v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

locale_t CLocale() {
    // Made once, in a thread-safe static initialisation, and kept for the life of the process.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Checks the invariant float grammar; on success `number` is the part that
// from_chars reads (the sign kept only when it is '-').
bool CheckFloatSyntax(std::string_view s, std::string_view& number) {
    // The form is an optional sign, digits with an optional point, and an optional exponent.
    // from_chars alone would also accept "inf" or stop quietly after the "1.5" of "1.5abc", so the
    // whole text is checked first.
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    std::size_t start = i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "."
    // fails.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        // An exponent mark needs at least one digit after it: "1e" and "1e+" fail.
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    // from_chars refuses a leading '+'. "+1.5" is passed on as "1.5", while "-1.5" keeps its sign
    // by starting one character earlier.
    number = neg ? s.substr(start - 1) : s.substr(start);
    return true;
}

// Gives an empty result for text that is not a number. The special words are tried first, because
// the grammar check knows only digits.
std::optional<float> ParseFloatImpl(std::string_view text) {
    std::string_view s = Trim(text);
    std::string_view body = s;
    bool neg = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    if (EqualsNoCase(body, "infinity") || body == "\u221E")
        return neg ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    if (EqualsNoCase(body, "nan")) return std::numeric_limits<float>::quiet_NaN();

    std::string_view number;
    // The sign is still part of s, so a doubled sign such as "+-5" fails here.
    if (!CheckFloatSyntax(s, number)) return std::nullopt;
    float value = 0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), value,
                             std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == number.data() + number.size()) return value;
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the float range: overflow gives an infinity, underflow zero,
        // as strtof does.
        std::string copy(number);
        // The copy supplies the terminating zero that strtof_l needs and a view may lack. "1e50"
        // becomes Infinity, "-1e50" becomes -Infinity and "1e-60" becomes 0.
        return strtof_l(copy.c_str(), nullptr, CLocale());
    }
    return std::nullopt;
}

// Accepts an optional sign and decimal digits, with blanks around them. Checking the digits first
// keeps the two errors apart: for 32 bits "12a" is a format error, while "99999999999" is an
// overflow. The kind text goes into the message only.
template <class Int>
Int ParseIntImpl(std::string_view text, const char* kind) {
    std::string_view s = Trim(text);
    std::string_view digits = s;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    // Refuses an empty text, blanks alone and a lone sign.
    bool ok = !digits.empty();
    for (char c : digits) ok = ok && IsDigit(c);
    if (!ok) throw NumberFormatError(std::string("not ") + kind + ": " + Quote(text));
    // from_chars takes '-' but not '+'.
    std::string_view number = (!s.empty() && s[0] == '+') ? s.substr(1) : s;
    Int value = 0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        throw NumberOverflowError(std::string("out of range for ") + kind + ": " + Quote(text));
    if (r.ec != std::errc() || r.ptr != number.data() + number.size())
        throw NumberFormatError(std::string("not ") + kind + ": " + Quote(text));
    return value;
}

// Splits a vector text the stored way: '(' dropped, ')' made a blank, ','
// separates pieces.
std::vector<std::string> VectorPieces(std::string_view text) {
    // Starts with one piece, so the count is the number of commas plus one and even an empty text
    // gives one. "(1, 2, 3)" becomes "1", " 2" and " 3 "; ParseFloatImpl trims the blanks later.
    // Brackets need not be paired.
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '(') continue;
        if (c == ')') c = ' ';
        if (c == ',') {
            pieces.emplace_back();
            continue;
        }
        pieces.back() += c;
    }
    return pieces;
}

float VectorComponent(const std::string& piece, std::string_view whole) {
    auto v = ParseFloatImpl(piece);
    // Quotes both the bad piece and the whole text, so the fault can be found in a longer line.
    if (!v) throw NumberFormatError("not a vector component: " + Quote(piece) + " in " + Quote(whole));
    return *v;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Callers must test for -1 before they do arithmetic with the result.
    return -1;
}

std::uint8_t ChannelByte(float v) {
    // NaN fails both comparisons below and would reach the cast, where a value that does not fit
    // is undefined.
    if (std::isnan(v)) return 0;
    float c = v < 0 ? 0 : (v > 1 ? 1 : v);
    // For 0.5 the product is 127.5, which becomes 128 in the default rounding mode.
    return static_cast<std::uint8_t>(std::nearbyint(c * 255.0f));  // halves to even
}

void AppendHex(std::string& out, std::uint8_t b) {
    static const char* kDigits = "0123456789ABCDEF";
    // The high half comes first: 160 is written as "A0".
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

struct NamedColor {
    const char* name;
    // Red in bits 16 to 23, green in 8 to 15, blue in 0 to 7. Named colours have full alpha.
    std::uint32_t rgb;
};

// The size must equal the number of entries: a spare slot would have a null name, which the
// comparison in ParseColorImpl cannot take. Some names share a value, such as cyan and aqua, so a
// colour cannot be turned back into one certain name.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", 0xFF0000},      {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},  {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},  {"grey", 0x808080},
    {"gray", 0x808080},     {"black", 0x000000},  {"orange", 0xFFA500},  {"brown", 0xA52A2A},
    {"maroon", 0x800000},   {"green", 0x008000},  {"olive", 0x808000},   {"navy", 0x000080},
    {"teal", 0x008080},     {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
}};

std::optional<Color> ParseColorImpl(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return std::nullopt;
    // Without '#' the text can only be a name, so "FF0000" gives an empty result.
    if (s[0] != '#') {
        for (const auto& n : kNamedColors) {
            // For orange, 0xFFA500 splits into 255, 165 and 0, giving about 1, 0.647 and 0.
            if (EqualsNoCase(s, n.name))
                return Color(((n.rgb >> 16) & 255) / 255.0f, ((n.rgb >> 8) & 255) / 255.0f,
                             (n.rgb & 255) / 255.0f, 1.0f);
        }
        return std::nullopt;
    }
    std::string_view hex = s.substr(1);
    // Checked up front, so the arithmetic below never meets the -1 of HexValue.
    for (char c : hex)
        if (HexValue(c) < 0) return std::nullopt;
    // Alpha stays 255 when the text has no digits for it.
    int ch[4] = {255, 255, 255, 255};
    if (hex.size() == 3 || hex.size() == 4) {
        // Multiplying by 17 doubles the digit: A is 10, and 170 is AA. "#F80" therefore equals
        // "#FF8800".
        for (std::size_t i = 0; i < hex.size(); ++i) ch[i] = HexValue(hex[i]) * 17;
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (std::size_t i = 0; i < hex.size() / 2; ++i)
            ch[i] = HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]);
    } else {
        return std::nullopt;
    }
    return Color(ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, ch[3] / 255.0f);
}

// --- dates ---

struct DateToken {
    // Points at a string literal, so it stays valid after the pattern is gone.
    std::string_view token;
    // Both the letters to skip in the pattern and the digits to read or pad to.
    int width;
};

// The token at pattern[i], or width 0 for a literal character.
DateToken TokenAt(std::string_view pattern, std::size_t i) {
    // Case matters: MM is the month, mm the minute. No token begins another, so their order is
    // free. Near the end substr returns a shorter piece, which simply does not match, and "yyy" is
    // treated as literal letters.
    static constexpr std::array<std::string_view, 6> kTokens{"yyyy", "MM", "dd", "HH", "mm", "ss"};
    for (auto t : kTokens)
        if (pattern.substr(i, t.size()) == t) return {t, static_cast<int>(t.size())};
    return {{}, 0};
}

// Returns a pointer into t, so one mapping serves both reading and writing. Any token not listed
// falls through to the second; pass only what TokenAt returned.
int* Field(DateTime& t, std::string_view token) {
    if (token == "yyyy") return &t.year;
    if (token == "MM") return &t.month;
    if (token == "dd") return &t.day;
    if (token == "HH") return &t.hour;
    if (token == "mm") return &t.minute;
    return &t.second;
}

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2000 and 2024 but 28
// in 1900.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

template <class Map>
std::string MapCase(std::string_view s, Map map) {
    std::string out;
    // Only an estimate, since a mapped character can take a different number of bytes: U+0131
    // takes two and its upper case 'I' takes one.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        Utf8Char c = Utf8At(s, i);
        if (!c.valid) {
            // A malformed byte is copied unchanged, and decoding resumes at the next byte.
            out += s[i++];
            continue;
        }
        Utf8Append(out, map(c.cp));
        i += c.size;
    }
    return out;
}

// Both ends belong to the range.
bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
bool Odd(char32_t c) { return (c & 1) != 0; }

}  // namespace

DateTime DateTime::FromTimeT(std::int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // The C library counts years from 1900 and months from 0. The result is in the local time
    // zone.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime DateTime::Now() { return FromTimeT(static_cast<std::int64_t>(std::time(nullptr))); }

namespace text {

// Writes at most seven significant digits, so a value need not read back exactly: 16777216 becomes
// "1.677722E+07", which reads as 16777220. Zero keeps its sign.
std::string FormatFloat(float value) {
    if (!std::isfinite(value)) return SpecialFloat(value);
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    // Seven significant digits from the exact value: d.dddddde[+-]XX.
    char buf[32];
    // Precision 6 means one digit before the point and six after. Rounding happens here, so a
    // carry is already in the exponent: 99999.99609375 gives 1.000000e+05 and is written as
    // "100000".
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    bool neg = sci[0] == '-';
    if (neg) sci.remove_prefix(1);
    std::size_t e = sci.find('e');
    std::string digits;
    digits += sci[0];
    // Skips the point at index 1, so 1234.5 gives "1234500", cut to "12345" once trailing zeros
    // go.
    digits.append(sci.substr(2, e - 2));
    int exp = 0;
    // from_chars takes '-' but not '+', so a plus is stepped over.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (neg) out += '-';
    // Exponents from -4 to 6 are written out plainly: 0.0001 stays plain, while 0.00001 becomes
    // "1E-05" and 10000000 becomes "1E+07".
    if (exp > -5 && exp < 7) {
        if (exp >= 0) {
            std::size_t intLen = static_cast<std::size_t>(exp) + 1;
            if (digits.size() <= intLen) {
                out += digits;
                // Puts back zeros that were trimmed before the point: digits "12" with exponent 4
                // give "12000".
                out.append(intLen - digits.size(), '0');
            } else {
                // With digits "12345" and exponent 3, four digits go before the point, giving
                // "1234.5".
                out.append(digits, 0, intLen);
                out += '.';
                out.append(digits, intLen, std::string::npos);
            }
        } else {
            out += "0.";
            // With exponent -4, three zeros follow the point: 0.00012 has digits "12" and gives
            // "0.00012".
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'E';
        out += exp < 0 ? '-' : '+';
        int a = exp < 0 ? -exp : exp;
        // The exponent has at least two digits.
        if (a < 10) out += '0';
        out += std::to_string(a);
    }
    return out;
}

std::string FormatFixed(float value, int decimals) {
    if (!std::isfinite(value)) return SpecialFloat(value);
    // The clamp to 0 to 8 keeps the index inside the table below.
    if (decimals < 0) decimals = 0;
    if (decimals > 8) decimals = 8;
    static constexpr double kPow10[9] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // A float has 24 significant bits and 10^8 = 2^8 * 5^8 adds 19, so the
    // product is exact in a double; std::round then rounds ties away from zero.
    double scaled = std::round(static_cast<double>(value) * kPow10[decimals]);
    // Taken after rounding, so a value that rounds to zero has no minus: -0.001 with two decimals
    // gives "0.00".
    bool neg = scaled < 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(scaled), std::chars_format::fixed, 0);
    std::string digits(buf, r.ptr);
    if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    std::string out;
    if (neg) out += '-';
    out.append(digits, 0, digits.size() - decimals);
    if (decimals > 0) {
        out += '.';
        out.append(digits, digits.size() - decimals, std::string::npos);
    }
    return out;
}

std::string FormatInt(std::int64_t value) {
    // The longest value, the smallest 64-bit integer, needs 20 characters.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::int32_t ParseInt(std::string_view text) { return ParseIntImpl<std::int32_t>(text, "an integer"); }
std::int64_t ParseInt64(std::string_view text) { return ParseIntImpl<std::int64_t>(text, "a long integer"); }

std::optional<std::int32_t> TryParseInt(std::string_view text) {
    try {
        return ParseInt(text);
    } catch (const FormatError&) {
        // Other exception types pass through to the caller.
        return std::nullopt;
    }
}

float ParseFloat(std::string_view text) {
    auto v = ParseFloatImpl(text);
    if (!v) throw NumberFormatError("not a number: " + Quote(text));
    return *v;
}

std::optional<float> TryParseFloat(std::string_view text) { return ParseFloatImpl(text); }

// Takes the two words in any letter case with blanks around them; "1" and "yes" are refused.
bool ParseBool(std::string_view text) {
    std::string_view s = Trim(text);
    if (EqualsNoCase(s, "true")) return true;
    if (EqualsNoCase(s, "false")) return false;
    throw BoolFormatError("not True or False: " + Quote(text));
}

// Brackets and commas are the form VectorPieces takes apart again.
std::string FormatVector3(Vector3 v) {
    std::string out = "(";
    out += FormatF2(v.x);
    out += ", ";
    out += FormatF2(v.y);
    out += ", ";
    out += FormatF2(v.z);
    out += ')';
    return out;
}

std::string FormatVector2(Vector2 v) {
    std::string out = "(";
    out += FormatF2(v.x);
    out += ", ";
    out += FormatF2(v.y);
    out += ')';
    return out;
}

Vector3 ParseVector3(std::string_view text) {
    auto p = VectorPieces(text);
    // More than three pieces are accepted and the rest ignored, so "1,2,3,4" gives the first
    // three. "(1, 2)" raises an error carrying the wanted count 3 and the found count 2.
    if (p.size() < 3)
        throw PieceCountError("not a vector of 3 components: " + Quote(text), 3, static_cast<int>(p.size()));
    return {VectorComponent(p[0], text), VectorComponent(p[1], text), VectorComponent(p[2], text)};
}

Vector2 ParseVector2(std::string_view text) {
    auto p = VectorPieces(text);
    // A text with three components is accepted too, and its third is left unread.
    if (p.size() < 2)
        throw PieceCountError("not a vector of 2 components: " + Quote(text), 2, static_cast<int>(p.size()));
    return {VectorComponent(p[0], text), VectorComponent(p[1], text)};
}

// Alpha is left out, so reading the text back gives a fully opaque colour.
std::string FormatHtmlColor(Color c) {
    std::string out = "#";
    AppendHex(out, ChannelByte(c.r));
    AppendHex(out, ChannelByte(c.g));
    AppendHex(out, ChannelByte(c.b));
    return out;
}

std::string FormatHtmlColorWithAlpha(Color c) {
    std::string out = FormatHtmlColor(c);
    // Alpha goes last, where ParseColorImpl looks for it in the eight-digit form.
    AppendHex(out, ChannelByte(c.a));
    return out;
}

Color ParseHtmlColor(std::string_view text) {
    auto c = ParseColorImpl(text);
    if (!c) throw ColorFormatError("not an HTML colour: " + Quote(text));
    return *c;
}

std::optional<Color> TryParseHtmlColor(std::string_view text) { return ParseColorImpl(text); }

std::string FormatDate(const DateTime& t, std::string_view pattern) {
    std::string out;
    // Field needs a modifiable object, and t is const.
    DateTime copy = t;
    for (std::size_t i = 0; i < pattern.size();) {
        DateToken tok = TokenAt(pattern, i);
        if (tok.width == 0) {
            out += pattern[i++];
            continue;
        }
        int v = *Field(copy, tok.token);
        std::string digits = std::to_string(v < 0 ? -v : v);
        // Pads but does not cut: with yyyy, year 987 gives "0987" and year 12345 keeps its five
        // digits, which ParseDate would refuse for that pattern.
        if (digits.size() < static_cast<std::size_t>(tok.width))
            digits.insert(0, tok.width - digits.size(), '0');
        if (v < 0) out += '-';
        out += digits;
        i += tok.width;
    }
    return out;
}

// The hour is not padded but the minute is, as in "9:05".
std::string FormatHourMinute(const DateTime& t) {
    std::string out = std::to_string(t.hour) + ":";
    if (t.minute < 10) out += '0';
    return out + std::to_string(t.minute);
}

// The text must follow the pattern exactly: no blanks are trimmed and each token takes exactly its
// width in digits. Fields the pattern does not name keep the values of a fresh DateTime.
DateTime ParseDate(std::string_view text, std::string_view pattern) {
    // A lambda, so the message is built only when the parse fails.
    auto fail = [&]() -> DateFormatError {
        return DateFormatError("not a date of the form " + std::string(pattern) + ": " + Quote(text));
    };
    DateTime t;
    std::size_t j = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        DateToken tok = TokenAt(pattern, i);
        if (tok.width == 0) {
            if (j >= text.size() || text[j] != pattern[i]) throw fail();
            ++i, ++j;
            continue;
        }
        int v = 0;
        for (int k = 0; k < tok.width; ++k, ++j) {
            if (j >= text.size() || !IsDigit(text[j])) throw fail();
            v = v * 10 + (text[j] - '0');
        }
        *Field(t, tok.token) = v;
        i += tok.width;
    }
    // Text left over after the pattern is an error.
    if (j != text.size()) throw fail();
    // The month is tested before DaysInMonth uses it as an index, so this order matters. Digits
    // alone cannot give a negative number, so the time parts read from text need only upper
    // limits.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        throw fail();
    return t;
}

// Equals the size of ToUtf16 for the same text without building it. Characters from U+10000 up
// count as two, a malformed byte as one: "a" followed by U+1F600 has length 3.
std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        Utf8Char c = Utf8At(utf8, i);
        if (!c.valid) {
            ++units, ++i;
            continue;
        }
        units += c.cp >= 0x10000 ? 2 : 1;
        i += c.size;
    }
    return units;
}

std::string Utf16Substring(std::string_view utf8, std::size_t start, std::size_t length) {
    // Stops at the largest value instead of wrapping, so a huge length means up to the end.
    std::size_t end = length > std::numeric_limits<std::size_t>::max() - start ? std::numeric_limits<std::size_t>::max()
                                                                             : start + length;
    std::string out;
    std::size_t unit = 0;
    for (std::size_t i = 0; i < utf8.size() && unit < end;) {
        Utf8Char c = Utf8At(utf8, i);
        std::size_t bytes = c.valid ? c.size : 1;
        std::size_t width = (c.valid && c.cp >= 0x10000) ? 2 : 1;
        // A character whose two units straddle either end is left out whole. In "a", U+1F600, "b",
        // start 0 with length 2 gives "a", and start 2 gives "b". Malformed bytes inside the range
        // are copied as they are.
        if (unit >= start && unit + width <= end) out.append(utf8.substr(i, bytes));
        unit += width;
        i += bytes;
    }
    return out;
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the result, as no character needs more UTF-16 units than UTF-8 bytes.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        Utf8Char c = Utf8At(utf8, i);
        if (!c.valid) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        char32_t cp = c.cp;
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split in two. For U+1F600 they are
            // 0xF600: the upper ten give 0xD83D and the lower ten 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += c.size;
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // The index test comes before the look at the next unit, so a high half at the very end
        // counts as unpaired.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // Undoes the split in ToUtf16: 0xD83D and 0xDE00 give 0x1F600 again. The extra step
            // below consumes the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Half of a pair on its own has no UTF-8 form, so the replacement character takes its
            // place.
            c = 0xFFFD;
        }
        Utf8Append(out, c);
    }
    return out;
}

// Maps one character to one character by ranges; a letter outside them, such as U+00DF, is
// returned unchanged. Many alphabets alternate capital and small letters, so parity decides, and
// which parity is the capital differs from range to range.
char32_t ToUpperInvariant(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c == 0xB5) return 0x39C;
    // U+00F7 is the division sign, which sits among the letters and has no case.
    if (In(c, 0xE0, 0xFE) && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // This and the next line go one way only: the lower case of 'I' is 'i', not U+0131, and that
    // of 'S' is 's'.
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    // Here capitals are even: U+0101 becomes U+0100.
    if (In(c, 0x100, 0x12F) || In(c, 0x132, 0x137) || In(c, 0x14A, 0x177)) return Odd(c) ? c - 1 : c;
    // Here capitals are odd: U+013A becomes U+0139.
    if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E)) return Odd(c) ? c : c - 1;
    if (In(c, 0x1CD, 0x1DC)) return Odd(c) ? c : c - 1;
    if (In(c, 0x1DE, 0x1EF) || In(c, 0x1F8, 0x21F) || In(c, 0x222, 0x233)) return Odd(c) ? c - 1 : c;
    // Greek
    if (c == 0x3AC) return 0x386;
    if (In(c, 0x3AD, 0x3AF)) return c - 0x25;
    if (In(c, 0x3B1, 0x3C1) || In(c, 0x3C3, 0x3CB)) return c - 0x20;
    // The final sigma shares its capital with the ordinary one, so lowering that capital gives
    // U+03C3.
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3CC) return 0x38C;
    if (In(c, 0x3CD, 0x3CE)) return c - 0x3F;
    if (In(c, 0x3D8, 0x3EF)) return Odd(c) ? c - 1 : c;
    // Cyrillic
    if (In(c, 0x430, 0x44F)) return c - 0x20;
    if (In(c, 0x450, 0x45F)) return c - 0x50;
    if (In(c, 0x460, 0x481) || In(c, 0x48A, 0x4BF) || In(c, 0x4D0, 0x52F)) return Odd(c) ? c - 1 : c;
    if (In(c, 0x4C1, 0x4CE)) return Odd(c) ? c : c - 1;
    // This pair encloses the alternating run handled above, so it needs a line of its own.
    if (c == 0x4CF) return 0x4C0;
    // Armenian
    if (In(c, 0x561, 0x586)) return c - 0x30;
    // Latin Extended Additional (Vietnamese among others)
    if (In(c, 0x1E00, 0x1E95) || In(c, 0x1EA0, 0x1EFF)) return Odd(c) ? c - 1 : c;
    // Full-width Latin
    if (In(c, 0xFF41, 0xFF5A)) return c - 0x20;
    return c;
}

// Mirrors the ranges of ToUpperInvariant, so a change to a paired range belongs in both. Some
// mappings have no way back: U+0130 becomes 'i', whose capital is 'I'.
char32_t ToLowerInvariant(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // U+00D7 is the multiplication sign and stays as it is.
    if (In(c, 0xC0, 0xDE) && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c == 0x130) return 'i';
    if (In(c, 0x100, 0x12F) || In(c, 0x132, 0x137) || In(c, 0x14A, 0x177)) return Odd(c) ? c : c + 1;
    if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E)) return Odd(c) ? c + 1 : c;
    if (In(c, 0x1CD, 0x1DC)) return Odd(c) ? c + 1 : c;
    if (In(c, 0x1DE, 0x1EF) || In(c, 0x1F8, 0x21F) || In(c, 0x222, 0x233)) return Odd(c) ? c : c + 1;
    // Greek
    if (c == 0x386) return 0x3AC;
    if (In(c, 0x388, 0x38A)) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (In(c, 0x38E, 0x38F)) return c + 0x3F;
    // The gap at U+03A2 holds no letter, hence the two ranges.
    if (In(c, 0x391, 0x3A1) || In(c, 0x3A3, 0x3AB)) return c + 0x20;
    if (In(c, 0x3D8, 0x3EF)) return Odd(c) ? c : c + 1;
    // Cyrillic
    if (In(c, 0x400, 0x40F)) return c + 0x50;
    if (In(c, 0x410, 0x42F)) return c + 0x20;
    if (In(c, 0x460, 0x481) || In(c, 0x48A, 0x4BF) || In(c, 0x4D0, 0x52F)) return Odd(c) ? c : c + 1;
    if (In(c, 0x4C1, 0x4CE)) return Odd(c) ? c + 1 : c;
    if (c == 0x4C0) return 0x4CF;
    // Armenian
    if (In(c, 0x531, 0x556)) return c + 0x30;
    if (In(c, 0x1E00, 0x1E95) || In(c, 0x1EA0, 0x1EFF)) return Odd(c) ? c : c + 1;
    // Capital sharp s becomes U+00DF, which ToUpperInvariant leaves alone.
    if (c == 0x1E9E) return 0xDF;
    if (In(c, 0xFF21, 0xFF3A)) return c + 0x20;
    return c;
}

std::string ToUpperInvariant(std::string_view utf8) {
    // The lambda picks the single-character overload; the bare name is overloaded, and the
    // template could not deduce which one is meant.
    return MapCase(utf8, [](char32_t c) { return ToUpperInvariant(c); });
}

std::string ToLowerInvariant(std::string_view utf8) {
    return MapCase(utf8, [](char32_t c) { return ToLowerInvariant(c); });
}

}  // namespace text
}  // namespace engine
