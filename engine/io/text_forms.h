#pragma once
// Invariant text forms of values: the one place where numbers, vectors,
// colours, booleans and dates become text and back. Nothing here looks at the
// process locale; '.' is always the decimal point.
//
// Floats follow the general format with seven significant digits ("G7"),
// vectors use two fixed decimals ("F2") with ties rounded away from zero,
// colours are HTML colour text. Parsers raise a FormatError subclass.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

// Base of every error raised by a parser of stored text.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Not a number of the kind asked for ("1.5" read as an integer, "abc" as a float).
class NumberFormatError : public FormatError {
public:
    using FormatError::FormatError;
};

// A well-formed integer outside the range of its type.
class NumberOverflowError : public FormatError {
public:
    using FormatError::FormatError;
};

// A vector text with fewer pieces than components.
class PieceCountError : public FormatError {
public:
    PieceCountError(std::string message, int expected, int actual)
        : FormatError(std::move(message)), expected_(expected), actual_(actual) {}
    int expected() const { return expected_; }
    int actual() const { return actual_; }

private:
    int expected_;
    int actual_;
};

class BoolFormatError : public FormatError {
public:
    using FormatError::FormatError;
};

class ColorFormatError : public FormatError {
public:
    using FormatError::FormatError;
};

class DateFormatError : public FormatError {
public:
    using FormatError::FormatError;
};

// A calendar date and wall-clock time, no time zone.
struct DateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    static DateTime Now();                       // local time
    static DateTime FromTimeT(std::int64_t t);   // local time of a Unix time
    bool operator==(const DateTime&) const = default;
};

namespace text {

// Date patterns the system writes.
inline constexpr std::string_view kSaveDatePattern = "MM/dd/yyyy HH:mm:ss";  // save-data values
inline constexpr std::string_view kClockDatePattern = "HH:mm | dd.MM.yyyy";  // slot summaries
inline constexpr std::string_view kFileStampPattern = "dd-MM-yyyy-HH_mm_ss"; // screenshot names
inline constexpr std::string_view kTimePattern = "HH:mm:ss";

// --- numbers ---------------------------------------------------------------

// General format, at most seven significant digits: fixed-point for decimal
// exponents -5 < e < 7, else d.ddddddE+XX. No trailing zeros. -0 gives "-0";
// NaN and infinities give "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);

// Fixed-point with `decimals` (0..8) decimals, ties away from zero, from the
// float's exact value. A result that shows only zeros carries no sign
// (-0.001 with two decimals is "0.00").
std::string FormatFixed(float value, int decimals);
inline std::string FormatF2(float value) { return FormatFixed(value, 2); }
// The "{0:0.0}" form: one decimal.
inline std::string FormatOneDecimal(float value) { return FormatFixed(value, 1); }

std::string FormatInt(std::int64_t value);

// Decimal 32-bit integer: white space around it and one leading sign allowed,
// nothing else. NumberFormatError or NumberOverflowError.
std::int32_t ParseInt(std::string_view text);
std::int64_t ParseInt64(std::string_view text);

// Invariant float: white space around it, optional sign, digits with an
// optional '.', optional exponent; "NaN", "Infinity", "-Infinity" in any case.
// Values beyond the float range give an infinity. NumberFormatError.
float ParseFloat(std::string_view text);

std::optional<std::int32_t> TryParseInt(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);

// --- booleans --------------------------------------------------------------

inline std::string FormatBool(bool value) { return value ? "True" : "False"; }
// "True" / "False" in any letter case, white space around it allowed.
bool ParseBool(std::string_view text);

// --- vectors ---------------------------------------------------------------

// "(x, y, z)" and "(x, y)", components in the F2 form.
std::string FormatVector3(Vector3 v);
std::string FormatVector2(Vector2 v);

// Drops every '(', turns every ')' into a blank, splits at ',' and reads the
// first three (two) pieces as floats; further pieces are ignored.
// PieceCountError on too few pieces, NumberFormatError on a bad piece.
Vector3 ParseVector3(std::string_view text);
Vector2 ParseVector2(std::string_view text);

// --- colours ---------------------------------------------------------------

// "#RRGGBB" / "#RRGGBBAA", upper-case digits; each channel clamped to 0..1,
// times 255, rounded with halves to even.
std::string FormatHtmlColor(Color c);
std::string FormatHtmlColorWithAlpha(Color c);

// HTML colour text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (either letter
// case; alpha 1 when absent) or a colour name (red, cyan, blue, ...).
Color ParseHtmlColor(std::string_view text);         // ColorFormatError
std::optional<Color> TryParseHtmlColor(std::string_view text);

// --- dates -----------------------------------------------------------------

// Patterns of the tokens yyyy, MM, dd, HH, mm, ss; any other character stands
// for itself.
std::string FormatDate(const DateTime& t, std::string_view pattern = kSaveDatePattern);
// The clock form "{0:0}:{1:00}": the hour without a leading zero, the minutes
// with two digits ("9:05", "14:30").
std::string FormatHourMinute(const DateTime& t);
DateTime ParseDate(std::string_view text, std::string_view pattern = kSaveDatePattern);  // DateFormatError

// --- UTF-8 text measured in UTF-16 code units --------------------------------
// Lengths and cuts count as a UTF-16 string does: a character beyond U+FFFF
// (an emoji) counts 2. A cut never splits such a character: it is left out
// whole. A byte that is not valid UTF-8 counts as one unit and is kept as is.

std::size_t Utf16Length(std::string_view utf8);
std::string Utf16Substring(std::string_view utf8, std::size_t start,
                           std::size_t length = std::string_view::npos);
inline std::string Utf16Truncate(std::string_view utf8, std::size_t maxUnits) {
    return Utf16Substring(utf8, 0, maxUnits);
}

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// Simple one-to-one case mapping, independent of any locale (no Turkish
// dotted/dotless i rules): ASCII, Latin-1, Latin Extended-A and Additional,
// Greek and Cyrillic.
std::string ToUpperInvariant(std::string_view utf8);
std::string ToLowerInvariant(std::string_view utf8);
char32_t ToUpperInvariant(char32_t c);
char32_t ToLowerInvariant(char32_t c);

}  // namespace text
}  // namespace engine
