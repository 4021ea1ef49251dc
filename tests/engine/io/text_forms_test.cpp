/*
 * Pins down the exact text forms of numbers, booleans, vectors, colours and dates, plus the UTF-16
 * and letter case helpers. Formatters are compared with literal strings, and parsers are given
 * both accepted and rejected texts, with an error type for the kind of fault. Rounding differs by
 * form: seven-digit floats and colour bytes send ties to even, while fixed decimals send them away
 * from zero. Two tests change the time zone or locale of the whole process and must put it back.
 */
#include "engine/io/text_forms.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <cmath>
#include <limits>
#include <string>

using namespace engine;
using namespace engine::text;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct FloatCase {
    float value;
    const char* g7;
};

// Shared by the formatting and the reading-back test. The value is first rounded to seven digits,
// so 12345678 becomes 1.234568E+07. Plain notation runs from 0.0001 up to 9999999; below and above
// that an exponent with at least two digits is used, as 1E-05 and 1E+07 show. Trailing zeros are
// dropped, and the sign of minus zero is kept.
const FloatCase kFloatCases[] = {
    {0.5f, "0.5"},
    {2.0f, "2"},
    {100.0f, "100"},
    {-1.5f, "-1.5"},
    {0.0f, "0"},
    {-0.0f, "-0"},
    {0.1f, "0.1"},
    {1.0f / 3.0f, "0.3333333"},
    {123.456f, "123.456"},
    {1e-5f, "1E-05"},
    {0.0001f, "0.0001"},
    {0.00012345678f, "0.0001234568"},
    {1234567.0f, "1234567"},
    {9999999.0f, "9999999"},
    {1000000.0f, "1000000"},
    {10000000.0f, "1E+07"},
    {12345678.0f, "1.234568E+07"},
    {16777216.0f, "1.677722E+07"},
    {-98765432.0f, "-9.876543E+07"},
    // Exact ties at the seventh digit go to the even digit.
    {1000000.5f, "1000000"},
    {1000001.5f, "1000002"},
    {std::numeric_limits<float>::max(), "3.402823E+38"},
    {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    {1.5e-10f, "1.5E-10"},
    {kInf, "Infinity"},
    {-kInf, "-Infinity"},
    {kNaN, "NaN"},
};

TEST(TextForms, FloatsUseSevenSignificantDigitsInGeneralFormat) {
    for (const auto& c : kFloatCases) EXPECT_EQ(FormatFloat(c.value), c.g7) << c.g7;
}

TEST(TextForms, FloatTextReadsBackToTheNearestFloat) {
    for (const auto& c : kFloatCases) {
        float back = ParseFloat(FormatFloat(c.value));
        if (!std::isfinite(c.value)) {
            // NaN is not equal to itself, so it needs isnan; the infinities must come back
            // exactly.
            EXPECT_TRUE(std::isnan(c.value) ? std::isnan(back) : back == c.value) << c.g7;
            continue;
        }
        // Seven digits keep a float within one part in 10^6.
        EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-6f) << c.g7;
        // Zero and minus zero compare equal, so the check above cannot tell them apart.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << c.g7;
    }
}

TEST(TextForms, FixedDecimalsRoundTiesAwayFromZeroAndNeverShowMinusZero) {
    // Rounding looks at the exact stored value, not at the decimal in the source. 0.125f is an
    // exact tie and goes up to 0.13; 0.35f is stored slightly below 0.35 and gives 0.3, while
    // 1.45f is stored slightly above and gives 1.5. A negative value that rounds to zero loses its
    // sign, so -0.04f gives "0.0", but -0.05f lies just past the tie and gives "-0.1".
    struct Case {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.0f, 2, "1.00"},         {-2.5f, 2, "-2.50"},      {0.0f, 2, "0.00"},
        {-0.0f, 2, "0.00"},        {-0.004f, 2, "0.00"},     {-0.005f, 2, "0.00"},  // -0.004999...
        {0.125f, 2, "0.13"},       {-0.125f, 2, "-0.13"},    {0.375f, 2, "0.38"},
        {2.675f, 2, "2.67"},  // 2.67499995...
        {1.005f, 2, "1.00"},       {123.456f, 2, "123.46"},  {1e7f, 2, "10000000.00"},
        {0.25f, 1, "0.3"},         {0.35f, 1, "0.3"},        {1.45f, 1, "1.5"},
        {-0.04f, 1, "0.0"},        {-0.05f, 1, "-0.1"},      {2.5f, 0, "3"},
        {kNaN, 2, "NaN"},          {-kInf, 2, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " F" << c.decimals;
    EXPECT_EQ(FormatOneDecimal(0.25f), "0.3");
}

TEST(TextForms, IntegersParseStrictlyWithTypedErrors) {
    // Outer blanks, a plus sign and leading zeros are accepted, and 007 is read as decimal.
    struct Good {
        const char* text;
        int value;
    } good[] = {{"12", 12}, {"-5", -5}, {"+7", 7}, {"  42 \t", 42}, {"007", 7},
                {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& g : good) EXPECT_EQ(ParseInt(g.text), g.value) << g.text;

    for (const char* bad : {"1.5", "", " ", "1,000", "--1", "1e3", "- 1", "0x10", "12a", "True"})
        EXPECT_THROW(ParseInt(bad), NumberFormatError) << bad;
    // Well-formed numbers that do not fit have their own error type. The first two lie one step
    // outside the int range; the last exceeds 64 bits as well, so it must not wrap around into a
    // valid value.
    for (const char* big : {"2147483648", "-2147483649", "99999999999999999999"})
        EXPECT_THROW(ParseInt(big), NumberOverflowError) << big;
    // The lowest value has no positive counterpart in 64 bits, so reading the digits as a positive
    // number and negating it would overflow.
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");
    EXPECT_FALSE(TryParseInt("x").has_value());
}

TEST(TextForms, FloatsParseTheInvariantFormOnly) {
    // A digit may be missing on one side of the point, but not on both. 1e-50 is too small for a
    // float and becomes zero instead of an error.
    struct Good {
        const char* text;
        float value;
    } good[] = {{"12", 12.0f}, {"0.5", 0.5f}, {".5", 0.5f},     {"5.", 5.0f},    {"-1.5e3", -1500.0f},
                {"1E-05", 1e-5f}, {" 2.5 ", 2.5f}, {"+3", 3.0f}, {"1e-50", 0.0f}, {"-0", -0.0f}};
    for (const auto& g : good) EXPECT_EQ(ParseFloat(g.text), g.value) << g.text;
    // The loop above cannot see this sign, because -0 == 0.
    EXPECT_TRUE(std::signbit(ParseFloat("-0")));
    // Too large a float becomes infinity, whereas an int that is too large throws.
    EXPECT_EQ(ParseFloat("1e39"), kInf);
    EXPECT_EQ(ParseFloat("-infinity"), -kInf);
    EXPECT_EQ(ParseFloat("Infinity"), kInf);
    EXPECT_TRUE(std::isnan(ParseFloat("NaN")));
    // The whole text must be used up: a comma, a suffix, a second point or an exponent without
    // digits is an error, not the end of the number.
    for (const char* bad : {"1,5", "abc", "", ".", "1e", "1e+", "0x10", "1.5f", "1 2", "True", "1.2.3", "e5"})
        EXPECT_THROW(ParseFloat(bad), NumberFormatError) << bad;
}

TEST(TextForms, BooleansAreTrueAndFalseInAnyCase) {
    EXPECT_EQ(FormatBool(true), "True");
    EXPECT_EQ(FormatBool(false), "False");
    // Reading ignores letter case and outer blanks, although writing uses the capitalised words;
    // numbers such as "1" are refused.
    for (const char* t : {"True", "true", "TRUE", "  tRuE \t\n"}) EXPECT_TRUE(ParseBool(t)) << t;
    for (const char* f : {"False", "false", " FALSE "}) EXPECT_FALSE(ParseBool(f)) << f;
    for (const char* bad : {"yes", "1", "", "Tru", "True1"}) EXPECT_THROW(ParseBool(bad), BoolFormatError) << bad;
}

TEST(TextForms, VectorsWriteTwoDecimalsAndParseByPieces) {
    EXPECT_EQ(FormatVector3({1, -2.5f, 0}), "(1.00, -2.50, 0.00)");
    // The components follow the fixed two-decimal rule, so tiny negatives and minus zero lose
    // their sign.
    EXPECT_EQ(FormatVector3({-0.0f, 0.001f, -0.001f}), "(0.00, 0.00, 0.00)");
    EXPECT_EQ(FormatVector2({3.5f, -1.25f}), "(3.50, -1.25)");

    // The text is taken as pieces between commas, with blanks and parentheses around a number
    // ignored, so the outer pair may be missing and extra pairs do no harm.
    struct Case {
        const char* text;
        Vector3 value;
    } cases[] = {
        {"(1.00, 2.00, 3.00)", {1, 2, 3}},
        {" ( 1 ,2,  3 ) ", {1, 2, 3}},
        {"1, 2, 3", {1, 2, 3}},
        {"(1.00, 2.00, 3.00, 4.00)", {1, 2, 3}},  // further pieces ignored
        {"(1e2, -1E-2, .5)", {100, -0.01f, 0.5f}},
        {"((1), (2), (3))", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        Vector3 v = ParseVector3(c.text);
        EXPECT_FLOAT_EQ(v.x, c.value.x) << c.text;
        EXPECT_FLOAT_EQ(v.y, c.value.y) << c.text;
        EXPECT_FLOAT_EQ(v.z, c.value.z) << c.text;
    }
    Vector2 v2 = ParseVector2("(3.50, -1.25)");
    EXPECT_EQ(v2.x, 3.5f);
    EXPECT_EQ(v2.y, -1.25f);
    EXPECT_EQ(ParseVector2("(1, 2, 3)").x, 1.0f);
}

TEST(TextForms, VectorErrorsSayWhatIsWrong) {
    try {
        ParseVector3("(1.00, 2.00)");
        FAIL() << "no error";
    } catch (const PieceCountError& e) {
        EXPECT_EQ(e.expected(), 3);
        EXPECT_EQ(e.actual(), 2);
    }
    // The number of pieces is judged before their content. "(1; 2; 3)" has no comma and counts as
    // one piece, so it gives a count error and not a number error.
    for (const char* few : {"", "()", "(5)", "(1; 2; 3)"}) EXPECT_THROW(ParseVector3(few), PieceCountError) << few;
    EXPECT_THROW(ParseVector2("(3.5)"), PieceCountError);
    // These have enough pieces. In "(1,,3)" the middle one is empty, and an empty piece is a bad
    // number, not a missing one.
    for (const char* bad : {"(1, x, 3)", "(1,,3)", "(1, 2, 3)x"})
        EXPECT_THROW(ParseVector3(bad), NumberFormatError) << bad;
    // Every error is one of the text forms' errors.
    EXPECT_THROW(ParseVector3("(1)"), FormatError);
}

TEST(TextForms, ColoursWriteBytesWithHalvesToEven) {
    // A channel is clamped to 0..1, multiplied by 255 and rounded with ties to even, so 2.5 gives
    // 02 and 3.5 gives 04. FormatFixed would take 2.5 to 3. NaN is written as 00.
    struct Case {
        Color c;
        const char* rgb;
        const char* rgba;
    } cases[] = {
        {{1, 0, 0, 1}, "#FF0000", "#FF0000FF"},
        {{0.5f, 0.5f, 0.5f, 0.5f}, "#808080", "#80808080"},      // 127.5 -> 128
        {{2.5f / 255, 3.5f / 255, 0.5f / 255, 0}, "#020400", "#02040000"},  // 2.5 -> 2, 3.5 -> 4, 0.5 -> 0
        {{2, -1, 0.25f, 1}, "#FF0040", "#FF0040FF"},             // clamped; 63.75 -> 64
        {{kNaN, 0, 0, 1}, "#000000", "#000000FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatHtmlColor(c.c), c.rgb);
        EXPECT_EQ(FormatHtmlColorWithAlpha(c.c), c.rgba);
    }
}

TEST(TextForms, ColoursParseWithAndWithoutAlpha) {
    // In the short forms a digit is doubled, so the 8 in "#F008" means 0x88, or 136 of 255.
    // Without alpha digits the alpha is 1. Hex digits and colour names may use either case.
    struct Case {
        const char* text;
        Color c;
    } cases[] = {
        {"#FF000080", {1, 0, 0, 128 / 255.0f}},
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        {"#Ff8000", {1, 128 / 255.0f, 0, 1}},
        {"#F00", {1, 0, 0, 1}},
        {"#F008", {1, 0, 0, 0x88 / 255.0f}},
        {"red", {1, 0, 0, 1}},
        {"Grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    };
    for (const auto& c : cases) {
        Color got = ParseHtmlColor(c.text);
        EXPECT_EQ(got.r, c.c.r) << c.text;
        EXPECT_EQ(got.g, c.c.g) << c.text;
        EXPECT_EQ(got.b, c.c.b) << c.text;
        EXPECT_EQ(got.a, c.c.a) << c.text;
    }
    // The digit count after the # must be 3, 4, 6 or 8, so 5, 7 and 10 digits fail. The # is
    // required for hex, and a name must match as a whole: "reddish" is not red.
    for (const char* bad : {"", "#", "#GG0000", "#12345", "FF0000", "#FF0000F", "#FF00008000", "reddish"})
        EXPECT_THROW(ParseHtmlColor(bad), ColorFormatError) << bad;
    EXPECT_FALSE(TryParseHtmlColor("#XYZ").has_value());
}

TEST(TextForms, DatesUseTheFourStoredPatterns) {
    // The one-digit parts show the zero padding, and the different day and month show their order:
    // the save pattern puts the month first, the clock and file stamp patterns the day.
    DateTime t{2024, 3, 7, 9, 5, 2};
    EXPECT_EQ(FormatDate(t, kSaveDatePattern), "03/07/2024 09:05:02");
    EXPECT_EQ(FormatDate(t, kClockDatePattern), "09:05 | 07.03.2024");
    EXPECT_EQ(FormatDate(t, kFileStampPattern), "07-03-2024-09_05_02");
    EXPECT_EQ(FormatDate(t, kTimePattern), "09:05:02");

    EXPECT_EQ(ParseDate("03/07/2024 09:05:02"), t);
    // 2024 is a leap year, so 29 February is valid here and refused for 2023 below.
    EXPECT_EQ(ParseDate("29/02/2024-23_59_59", "dd/MM/yyyy-HH_mm_ss"), (DateTime{2024, 2, 29, 23, 59, 59}));
    // Dates are read more strictly than numbers: unpadded parts and a trailing blank are errors,
    // and so are days, months or hours outside the calendar.
    for (const char* bad : {"3/7/2024 9:05:02", "02/30/2024 00:00:00", "13/01/2024 00:00:00",
                            "03/07/2024 24:00:00", "03/07/2024 09:05:02 ", "02/29/2023 00:00:00", ""})
        EXPECT_THROW(ParseDate(bad), DateFormatError) << bad;
}

TEST(TextForms, ClockFormAndTheLocalDateOfAnInstant) {
    struct Case {
        DateTime t;
        const char* clock;
    };
    const Case clocks[] = {
        {{2024, 3, 7, 9, 5, 2}, "9:05"}, {{2024, 3, 7, 14, 30, 0}, "14:30"}, {{2024, 3, 7, 0, 0, 0}, "0:00"}};
    // The hour is not padded but the minutes are.
    for (const Case& c : clocks) EXPECT_EQ(FormatHourMinute(c.t), c.clock);

    // Local time follows the zone the process runs in.
    const char* old = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the text that getenv returned. Later, old
    // serves just to tell whether the variable was set.
    std::string saved = old ? old : "";
    struct Zone {
        const char* tz;
        DateTime epoch;
    };
    // POSIX zone strings count westward, so "EST5" is five hours behind UTC and "JST-9" nine hours
    // ahead. Instant 0 is therefore 19:00 on the previous day in the first and 09:00 in the
    // second.
    const Zone zones[] = {{"UTC0", {1970, 1, 1, 0, 0, 0}},
                          {"EST5", {1969, 12, 31, 19, 0, 0}},
                          {"JST-9", {1970, 1, 1, 9, 0, 0}}};
    for (const Zone& z : zones) {
        setenv("TZ", z.tz, 1);
        // Makes the C library read the changed TZ; without it the old zone could stay in use.
        tzset();
        EXPECT_EQ(DateTime::FromTimeT(0), z.epoch) << z.tz;
        // 3661 seconds are 1 hour, 1 minute and 1 second, so EST5 gives 20:01:01. The extra day
        // does not matter, as this pattern prints no date, which is also why the expected value
        // can use year 1.
        EXPECT_EQ(FormatDate(DateTime::FromTimeT(86400 + 3661), kTimePattern),
                  FormatDate(DateTime{1, 1, 1, (z.epoch.hour + 1) % 24, 1, 1}, kTimePattern));
    }
    // The second may change during the call, so the clock is read on both sides and either reading
    // is accepted.
    std::time_t before = std::time(nullptr);
    DateTime now = DateTime::Now();
    std::time_t after = std::time(nullptr);
    EXPECT_TRUE(now == DateTime::FromTimeT(before) || now == DateTime::FromTimeT(after));
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TextForms, Utf16LengthsAndCutsCountAnEmojiAsTwo) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600
    EXPECT_EQ(Utf16Length("abc"), 3u);
    // Six letters in twelve bytes: the result counts UTF-16 units, not bytes.
    EXPECT_EQ(Utf16Length("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"), 6u);  // Привет
    EXPECT_EQ(Utf16Length(emoji), 2u);
    EXPECT_EQ(Utf16Length("a" + emoji + "b"), 4u);
    EXPECT_EQ(Utf16Length("\xE6\x97\xA5\xE6\x9C\xAC"), 2u);  // 日本
    EXPECT_EQ(Utf16Length("a\xFF"), 2u);                     // a stray byte counts one

    // Unit positions: a is 0, the emoji covers 1 and 2, and b is 3.
    const std::string s = "a" + emoji + "b";
    EXPECT_EQ(Utf16Substring(s, 0, 2), "a");  // the cut would split the emoji: left out
    EXPECT_EQ(Utf16Substring(s, 0, 3), "a" + emoji);
    EXPECT_EQ(Utf16Substring(s, 1, 2), emoji);
    // Starting at the second half of the emoji skips that half, so b alone is left of the two
    // units asked for.
    EXPECT_EQ(Utf16Substring(s, 2, 2), "b");
    EXPECT_EQ(Utf16Substring(s, 3), "b");
    // A start past the end gives an empty string and does not throw.
    EXPECT_EQ(Utf16Substring(s, 9), "");
    EXPECT_EQ(Utf16Truncate("\xD0\x9F\xD1\x80\xD0\xB8", 2), "\xD0\x9F\xD1\x80");

    EXPECT_EQ(ToUtf16(s), u"a\U0001F600b");
    EXPECT_EQ(ToUtf8(ToUtf16(s)), s);
    EXPECT_EQ(ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate becomes U+FFFD
}

TEST(TextForms, CaseMappingCoversLatinCyrillicAndGreekWithoutLocale) {
    // The pairs are checked in both directions, so a letter whose mapping cannot be reversed does
    // not belong here. Some literals are split because a hex escape would swallow a following d as
    // another hex digit.
    struct Case {
        const char* lower;
        const char* upper;
    } cases[] = {
        {"hello world 42", "HELLO WORLD 42"},
        {"\xC3\xA9t\xC3\xA9 \xC3\xA0 \xC3\xBF", "\xC3\x89T\xC3\x89 \xC3\x80 \xC5\xB8"},       // été à ÿ
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD1\x91\xD0\xB6",                 // привет ёж
         "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 \xD0\x81\xD0\x96"},
        {"\xCE\xB1\xCE\xBB\xCF\x86\xCE\xAC", "\xCE\x91\xCE\x9B\xCE\xA6\xCE\x86"},             // αλφά
        {"\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\x93" "D\xC5\xB9"},                           // łódź
        {"\xE1\xBB\x87", "\xE1\xBB\x86"},                                                     // ệ
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUpperInvariant(c.lower), c.upper) << c.lower;
        EXPECT_EQ(ToLowerInvariant(c.upper), c.lower) << c.upper;
    }
    // The default mapping, not the Turkish one; sharp s and final sigma.
    EXPECT_EQ(ToUpperInvariant("i\xC4\xB1"), "II");
    EXPECT_EQ(ToLowerInvariant("I\xC4\xB0"), "ii");
    // Sharp s stays as it is; its full capital form SS would make the text longer.
    EXPECT_EQ(ToUpperInvariant("stra\xC3\x9F" "e"), "STRA\xC3\x9F" "E");
    // The final sigma shares its capital with the ordinary one, so it cannot be recovered by
    // lowering.
    EXPECT_EQ(ToUpperInvariant("\xCF\x82"), "\xCE\xA3");
    // The emoji and the stray byte pass through unchanged.
    EXPECT_EQ(ToUpperInvariant("\xF0\x9F\x98\x80x\xFF"), "\xF0\x9F\x98\x80X\xFF");
}

// Text forms must not follow the process locale. Runs under the first
// comma-decimal locale found; skipped when none is installed.
TEST(TextForms, FormsIgnoreACommaDecimalLocale) {
    // Copied into a string, since later setlocale calls may overwrite the returned text.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "es_ES.UTF-8", "de_DE"}) {
        // Having the name is not enough: the decimal point is checked too, as without a comma the
        // test would prove nothing.
        if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
            found = name;
            break;
        }
    }
    if (found == nullptr) {
        // A locale tried above may have been installed without a comma and still be active, so it
        // is undone before skipping.
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    // Formatting that followed the locale would give "1,5" here.
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    EXPECT_EQ(FormatFloat(12345678.0f), "1.234568E+07");
    EXPECT_EQ(FormatVector3({1, -2.5f, 0.125f}), "(1.00, -2.50, 0.13)");
    EXPECT_EQ(ParseFloat("0.25"), 0.25f);
    EXPECT_THROW(ParseFloat("0,25"), NumberFormatError);
    EXPECT_EQ(ParseVector3("(1.50, 2.50, 3.50)").y, 2.5f);
    EXPECT_EQ(FormatInt(-1234567), "-1234567");
    EXPECT_EQ(ToUpperInvariant("i"), "I");
    // The locale applies to the whole process. A failed EXPECT does not leave the test, so control
    // still reaches this line.
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
