/*
 * Pins down how text turns into numbers, dates and colours and back, mostly with tables of input
 * and expected result that a loop walks through. The ways of failing differ: a bad number reads as
 * 0, a bad date gives the "no date" value, and a bad colour is reported by a bool or replaced by a
 * default. The ConvertString overloads fill the caller's string and also return the text, so a
 * test can reuse one variable and feed the result straight into the reverse conversion.
 */
#include "platform/cairn/convert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace {

TEST(CairnConvert, ConvertIntReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        unsigned options;
        int base;
        int value;
    };
    // Reading stops at the first character that does not fit, so 12.7 gives 12, while ConvertWhole
    // turns any leftover except blanks into 0. Values outside the int range are held at its ends.
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"12", 0, 10, 12},
        {" 7", 0, 10, 7},
        {"\t-3", 0, 10, -3},
        {"+3", 0, 10, 3},
        {"12abc", 0, 10, 12},
        {"12.7", 0, 10, 12},
        {"", 0, 10, 0},
        {"abc", 0, 10, 0},
        {"-", 0, 10, 0},
        {"12abc", cairn::ConvertWhole, 10, 0},
        {" 12 ", cairn::ConvertWhole, 10, 12},
        {"FF", 0, 16, 255},
        {"0x1f", 0, 16, 31},
        {"0x", 0, 16, 0},
        {"12", 0, 0, 12},
        {"99999999999999999999", 0, 10, 2147483647},
        {"-2147483648", 0, 10, -2147483647 - 1},
        {"-99999999999", 0, 10, -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cairn::ConvertInt(c.text, c.options, c.base), c.value) << '"' << c.text << '"';
}

TEST(CairnConvert, ConvertRealIgnoresTheProcessLocale) {
    // A locale with a decimal comma must not change what is read or written.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    struct Case {
        const char* text;
        unsigned options;
        double value;
    };
    // Without ConvertComma the text 1,5 ends at the comma and gives 1. An exponent without digits
    // is dropped, so 2e reads as 2, and the overflowing 1e999 gives 0 rather than an infinity.
    const Case cases[] = {
        {"1.5", 0, 1.5},
        {"1,5", 0, 1.0},
        {"1,5", cairn::ConvertComma, 1.5},
        {" -2.5m", 0, -2.5},
        {"2.5m", cairn::ConvertWhole, 0.0},
        {".5", 0, 0.5},
        {"5.", 0, 5.0},
        {"1.5e3", 0, 1500.0},
        {"2e", 0, 2.0},
        {"", 0, 0.0},
        {"inf", 0, 0.0},
        {"nan", 0, 0.0},
        {"1e999", 0, 0.0},
        {"+0.25", 0, 0.25},
        {".", 0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cairn::ConvertReal(c.text, c.options), c.value) << '"' << c.text << '"';
    std::string text;
    EXPECT_EQ(cairn::ConvertString(text, 1234.5, 2), "1234.50");
    // The locale belongs to the whole process, so it must not stay changed for the tests that
    // follow.
    if (german)
        std::setlocale(LC_ALL, "C");
}

TEST(CairnConvert, ConvertStringOfNumbers) {
    std::string text;
    EXPECT_EQ(cairn::ConvertString(text, 63), "63");
    // Base, least width and fill follow the value: 255 is FF in base 16 and is padded to six
    // places.
    EXPECT_EQ(cairn::ConvertString(text, 255u, 16, 6, '0'), "0000FF");
    EXPECT_EQ(cairn::ConvertString(text, 0x00FF8040u, 16, 6, '0'), "FF8040");
    // The sign counts towards the width of 4, and the fill goes between it and the digits.
    EXPECT_EQ(cairn::ConvertString(text, -5, 10, 4, '0'), "-005");
    // The smallest long long has no positive counterpart, so a conversion that simply negates it
    // would overflow.
    EXPECT_EQ(cairn::ConvertString(text, std::numeric_limits<long long>::min()),
              "-9223372036854775808");

    struct Case {
        double value;
        int decimals;
        unsigned options;
        const char* text;
    };
    // A value that rounds to zero loses its minus, and ForceSign puts no plus before zero.
    // StripZeros also drops a point left bare, so 12.000 becomes 12. With -1 decimals the value
    // gets the digits it needs to be read back.
    const Case cases[] = {
        {2.5, 1, 0, "2.5"},
        {2.345, 0, 0, "2"},
        {500.0, 0, 0, "500"},
        {-0.0004, 3, 0, "0.000"},
        {12.5, 3, cairn::StripZeros, "12.5"},
        {12.0, 3, cairn::StripZeros, "12"},
        {3.25, 2, cairn::ForceSign, "+3.25"},
        {0.0, 2, cairn::ForceSign, "0.00"},
        {-3.25, 2, cairn::ForceSign, "-3.25"},
        {1.5, 1, cairn::DecimalComma, "1,5"},
        {0.1, -1, 0, "0.1"},
        {std::nan(""), 2, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cairn::ConvertString(text, c.value, c.decimals, c.options), c.text) << c.value;
    // What is written reads back.
    for (double v : {0.1, -1234.5678, 1e-7, 123456789.125})
        EXPECT_EQ(cairn::ConvertReal(cairn::ConvertString(text, v, -1)), v) << text;
}

TEST(CairnConvert, DatesAndTimesRoundTripThroughText) {
    struct Case {
        const char* text;
        const char* format;
        const char* written; // nullptr: the text is refused
    };
    // Single digits are accepted where the format has two letters, but writing follows the format,
    // so 7:5:9 comes back as 07:05:09. The day must exist in its month, which lets 29.2. pass in
    // 2024 and not in 2023.
    const Case cases[] = {
        {"1.2.2024", "D.M.YYYY", "1.2.2024"},
        {"01.02.2024", "D.M.YYYY", "1.2.2024"},
        {"29.2.2024", "D.M.YYYY", "29.2.2024"},
        {"29.2.2023", "D.M.YYYY", nullptr},
        {"31.4.2024", "D.M.YYYY", nullptr},
        {"1.2.2024x", "D.M.YYYY", nullptr},
        {"", "D.M.YYYY", nullptr},
        {"07:05:09", "hh:mm:ss", "07:05:09"},
        {"7:5:9", "hh:mm:ss", "07:05:09"},
        {"24:00:00", "hh:mm:ss", nullptr},
        {"3.4.99 10:20", "DD.MM.YY hh:mm", "03.04.99 10:20"},
    };
    for (const auto& c : cases) {
        const auto value = tool::DateTime::Parse(c.text, c.format);
        // Past this assertion a parsed value implies that c.written is not null, which the
        // comparison below relies on.
        ASSERT_EQ(value.has_value(), c.written != nullptr) << c.text;
        if (value) {
            EXPECT_EQ(value->Format(c.format), c.written) << c.text;
        }
    }
    // Two-digit years are spread over two centuries: 99 becomes 1999 and 05 becomes 2005.
    EXPECT_EQ(tool::DateTime::Parse("3.4.99", "D.M.YY")->GetYear(), 1999);
    EXPECT_EQ(tool::DateTime::Parse("3.4.05", "D.M.YY")->GetYear(), 2005);

    std::string text;
    const tool::DateTime moment = *tool::DateTime::FromCivil(2024, 3, 1, 13, 4, 5);
    EXPECT_EQ(cairn::ConvertString(text, moment, "D.M.YYYY"), "1.3.2024");
    EXPECT_EQ(cairn::ConvertString(text, moment, "hh:mm:ss"), "13:04:05");
    // With an empty format the text is still read day first, so 1.3. is the first of March.
    EXPECT_EQ(cairn::ConvertDateTime(text = "1.3.2024 13:04:05", ""), moment);
    // A text that is no date gives the "no date" value, which stays empty as text.
    const tool::DateTime none = cairn::ConvertDateTime("32.1.2024", "D.M.YYYY");
    EXPECT_TRUE(none.IsNoDate());
    EXPECT_EQ(cairn::ConvertString(text, none, "D.M.YYYY"), "");
    // A time alone keeps the "no date" day and still prints its time.
    const tool::DateTime time = cairn::ConvertDateTime("10:30:00", "hh:mm:ss");
    // IsNoDate is true although the time is not midnight, so it does not mean that there is
    // nothing to print.
    EXPECT_TRUE(time.IsNoDate());
    EXPECT_EQ(cairn::ConvertString(text, time, "hh:mm"), "10:30");
}

TEST(CairnConvert, ColoursRoundTripThroughText) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t argb;
    };
    // Six hex digits or three numbers give an opaque colour. With eight digits or four numbers
    // alpha comes first, so 128, 1, 2, 3 is 0x80010203.
    const Case cases[] = {
        {"#FF0000", true, 0xFFFF0000u},
        {" #80112233 ", true, 0x80112233u},
        {"255,0,0", true, 0xFFFF0000u},
        {"128, 1, 2, 3", true, 0x80010203u},
        {"256,0,0", false, 0},
        {"1,2", false, 0},
        {"#12345", false, 0},
        {"#GG0000", false, 0},
        {"", false, 0},
        {"1,,2", false, 0},
    };
    for (const auto& c : cases) {
        // The start value matches no row, which shows that a refused text leaves the colour
        // untouched.
        tool::Color color(0x12345678u);
        EXPECT_EQ(cairn::ConvertColor(color, c.text), c.ok) << c.text;
        EXPECT_EQ(color.GetArgb(), c.ok ? c.argb : 0x12345678u) << c.text;
    }
    std::string text;
    for (std::uint32_t argb : {0xFFFF0000u, 0x00000000u, 0x7F102030u}) {
        for (const char* format : {"", "RGB", "ARGB"}) {
            const tool::Color color(argb);
            cairn::ConvertString(text, color, format);
            // The RGB format carries no alpha, so 0x7F102030 could not come back from it and the
            // comparison is skipped.
            const bool lossy = std::string(format) == "RGB" && !color.IsOpaque();
            if (!lossy) {
                EXPECT_EQ(cairn::ConvertColor(text), color) << text;
            }
        }
    }
    EXPECT_EQ(cairn::ConvertString(text, tool::Color(255, 0, 0)), "#FF0000");
    // The second text is read when the first is refused; if it is empty, the default colour
    // results.
    EXPECT_EQ(cairn::ConvertColor("nonsense", "0,0,255"), tool::Color(0, 0, 255));
    EXPECT_EQ(cairn::ConvertColor("nonsense", ""), tool::Color());
}

TEST(CairnConvert, TrimEqualAndNumericTests) {
    struct TrimCase {
        const char* text;
        const char* characters;
        int hand;
        const char* result;
    };
    // The hand value is made of two bits: 1 trims the left end, 2 the right end, 3 both. Only the
    // listed characters go, so blanks inside stripped quotes stay.
    const TrimCase trims[] = {
        {"'  x '", "'\"", 3, "  x "}, {"\"'x'\"", "'\"", 3, "x"}, {" x ", " ", 1, "x "},
        {" x ", " ", 2, " x"},        {" x ", " ", 0, " x "},     {"   ", " ", 3, ""},
    };
    for (const auto& c : trims) {
        std::string text = c.text;
        EXPECT_EQ(cairn::Trim(text, c.characters, c.hand), c.result) << c.text << c.hand;
    }
    EXPECT_TRUE(cairn::Equal("#default", "#DEFAULT"));
    EXPECT_FALSE(cairn::Equal("#default", "#DEFAULT", cairn::EqualCase));
    EXPECT_FALSE(cairn::Equal("DATE", "DAT"));

    struct NumericCase {
        const char* text;
        unsigned options;
        int base;
        bool numeric;
    };
    // Option 1 admits a decimal point and 3 a comma as well. Unlike ConvertInt, this test refuses
    // leading blanks and trailing letters, and it wants at least one digit.
    const NumericCase numerics[] = {
        {"123", 0, 10, true},  {"-12", 0, 10, true},    {"12.5", 0, 10, false},
        {"12.5", 1, 10, true}, {".5", 1, 10, true},     {"12.", 1, 10, true},
        {".", 1, 10, false},   {"1.2.3", 1, 10, false}, {"", 0, 10, false},
        {" 12", 0, 10, false}, {"12A", 0, 10, false},   {"1F", 0, 16, true},
        {"1,5", 1, 10, false}, {"1,5", 3, 10, true},
    };
    for (const auto& c : numerics)
        EXPECT_EQ(cairn::IsNumeric(c.text, c.options, c.base), c.numeric) << c.text;
    EXPECT_TRUE(cairn::IsNumeric('7'));
    EXPECT_FALSE(cairn::IsNumeric('A'));

    EXPECT_EQ(cairn::CountDecimals("0.50"), 2);
    EXPECT_EQ(cairn::CountDecimals("100"), 0);
    EXPECT_EQ(cairn::CountDecimals("1.5e3"), 1);
    // For a number, trailing zeros do not count and the second argument is the upper limit, so
    // 0.12345 gives 3.
    EXPECT_EQ(cairn::CountDecimals(2.5, 3), 1);
    EXPECT_EQ(cairn::CountDecimals(2.0, 3), 0);
    EXPECT_EQ(cairn::CountDecimals(0.12345, 3), 3);
}

TEST(CairnConvert, FormatValueByFormat) {
    struct Case {
        const char* format;
        double value;
        int decimals;
        const char* text;
    };
    // Digits in the format override the decimals argument, which applies only to "" and the
    // unknown %x here. Zeros before the point set the least number of whole digits: -7.26 with
    // 000.0 becomes -007.3. The value 7.25 is an exact tie and goes to the even digit, 7.2.
    const Case cases[] = {
        {"", 7.256, 2, "7.26"},     {".0", 7.256, 2, "7"},       {".3", 7.25, 2, "7.250"},
        {"0.00", 7.256, 0, "7.26"}, {"000.0", 7.25, 3, "007.2"}, {"000.0", -7.26, 3, "-007.3"},
        {"#", 7.6, 2, "8"},         {"%x", 7.256, 1, "7.3"},     {".00", 1.0, 0, "1.00"},
    };
    std::string text;
    for (const auto& c : cases)
        EXPECT_EQ(cairn::FormatValue(text, c.format, c.value, c.decimals), c.text) << c.format;
}

TEST(CairnConvert, CurrentDateTimeUsesTheDefaultFormats) {
    std::string text;
    // The clock keeps moving, so only the shape of the text can be tested, by parsing it again.
    cairn::CurrentDateTime(text, "", cairn::DateValue | cairn::DefaultFormat);
    EXPECT_TRUE(tool::DateTime::Parse(text, "D.M.YYYY")) << text;
    cairn::CurrentDateTime(text, "hh:mm", 0);
    ASSERT_EQ(text.size(), 5u);
    EXPECT_TRUE(tool::DateTime::Parse(text, "hh:mm")) << text;
}

TEST(CairnConvert, ExcerptCutsLongTextForMessages) {
    // The limit counts bytes and the dots come on top of it. At limit 4 the cut would fall inside
    // the two-byte character, so it moves back to 3.
    const struct {
        std::string text;
        std::size_t limit;
        std::string excerpt;
    } cases[] = {
        {"short", 40, "short"},
        {std::string(40, 'a'), 40, std::string(40, 'a')},
        {std::string(41, 'a'), 40, std::string(40, 'a') + "..."},
        {std::string(10 * 1024 * 1024, '7'), 40, std::string(40, '7') + "..."},
        // The cut does not split the two bytes of "\xc3\xa9".
        {"abc\xc3\xa9xyz", 4, "abc..."},
        {"abc\xc3\xa9xyz", 5, "abc\xc3\xa9..."},
    };
    // One text is 10 MiB long, so a failure message shows only its first 20 bytes.
    for (const auto& c : cases)
        EXPECT_EQ(cairn::Excerpt(c.text, c.limit), c.excerpt) << c.text.substr(0, 20);
}

} // namespace
