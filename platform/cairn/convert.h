#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/cairn/color.h"
#include "platform/cairn/datetime.h"
#include "tarn/base/export.h"

// Text conversion between values and the 8-bit texts of data records, code files
// and settings. Every function here is independent of the process locale: the
// decimal mark is "." (unless an option says ","), digits are ASCII, and letter
// case is folded for ASCII letters only.
namespace cairn {

// Option bits of the reading functions (ConvertInt, ConvertReal, IsNumeric).
// ConvertWhole: the whole text (blanks around it aside) must be the number; without
// it the number at the start of the text is read and the rest is ignored.
inline constexpr unsigned int ConvertWhole = 0x1;
// ConvertComma: "," is accepted as the decimal mark as well as ".".
inline constexpr unsigned int ConvertComma = 0x2;

// Option bits of the writing functions (ConvertString of reals, FormatValue).
// StripZeros: trailing zeros of the decimals are dropped, and the "." with them.
inline constexpr unsigned int StripZeros = 0x1;
// DecimalComma: the decimal mark is written as ",".
inline constexpr unsigned int DecimalComma = 0x2;
// ForceSign: a value above zero is written with a leading "+" (labels of heights
// and offsets); zero and negative values are written as always.
inline constexpr unsigned int ForceSign = 0x4;

// Option bits of IsNumeric.
// NumericDecimals: a decimal part is accepted as well as an integer.
inline constexpr unsigned int NumericDecimals = 0x1;

// Option bits of Equal.
// EqualCase: letter case matters. Without it, ASCII letters compare without regard
// to case, so keywords written in any case match their upper-case form.
inline constexpr unsigned int EqualCase = 0x1;

// Option bits of CurrentDateTime.
// DateValue: the value is a date; an empty format means "D.M.YYYY". Without it the
// value is a time and an empty format means "hh:mm:ss".
inline constexpr unsigned int DateValue = 0x40;
// DefaultFormat: the format is ignored and the default format of the value is used.
inline constexpr unsigned int DefaultFormat = 0x100;

// The integer value of a text, in the given base (2 to 36; any other base counts as
// 10). Blanks and tabs before the number are skipped; an optional "+" or "-" comes
// next; base 16 also accepts a "0x" or "0X" prefix. The digits that follow make the
// number and reading stops at the first other character, so "12abc" gives 12 and
// "12.7" gives 12. A text without a number ("", "abc", "-") gives 0; so does any
// text that ConvertWhole refuses. A value beyond the range of int is clamped to it.
//   " 7" -> 7     "-3" -> -3     "+3" -> 3     "12abc" -> 12     "" -> 0
TARN_API int ConvertInt(std::string_view text, unsigned int options = 0, int base = 10);

// The real value of a text: blanks, an optional sign, digits with an optional "."
// and decimals, and an optional exponent ("1.5e3"). Reading stops at the first
// other character, so "1,5" gives 1 and "2.5m" gives 2.5, unless ConvertComma is
// given, which makes "1,5" 1.5. No number, "inf", "nan" and values beyond the range
// of double give 0.
TARN_API double ConvertReal(std::string_view text, unsigned int options = 0);

// Integer to text in the given base (2 to 36, any other base counts as 10; digits
// above 9 are upper-case letters), right-aligned in at least width characters and
// filled on the left with fill: (255, 16, 6, '0') gives "0000FF". A negative value
// gets its "-" in front of the digits and of the fill. Returns result.
TARN_API std::string& ConvertInteger(std::string& result, long long value, int base = 10,
                                     int width = 0, char fill = ' ');
TARN_API std::string& ConvertUnsigned(std::string& result, unsigned long long value, int base = 10,
                                      int width = 0, char fill = ' ');
template <std::integral T>
std::string& ConvertString(std::string& result, T value, int base = 10, int width = 0,
                           char fill = ' ') {
    if constexpr (std::is_signed_v<T>)
        return ConvertInteger(result, value, base, width, fill);
    else
        return ConvertUnsigned(result, value, base, width, fill);
}

// Real to text with the given number of decimals, rounded to nearest (decimals are
// capped at 20); a negative count gives the shortest text that reads back to the
// same value. Options StripZeros, DecimalComma, ForceSign. A result that rounds to
// zero is written without a sign ("0.00", never "-0.00"). Infinite and undefined
// values give an empty text.
TARN_API std::string& ConvertString(std::string& result, double value, int decimals,
                                    unsigned int options = 0);

// Date and time to text by a format of tool::DateTime (see there); an empty format
// means "D.M.YYYY hh:mm:ss". options is reserved (0).
TARN_API std::string& ConvertString(std::string& result, const tool::DateTime& value,
                                    std::string_view format, unsigned int options = 0);

// Colour to text. The empty format gives "#RRGGBB" for an opaque colour and
// "#AARRGGBB" otherwise (hexadecimal, upper case); "RGB" gives "r,g,b" and "ARGB"
// gives "a,r,g,b" in decimal. Any other format counts as the empty one. options is
// reserved (0).
TARN_API std::string& ConvertString(std::string& result, const tool::Color& value,
                                    std::string_view format = {}, unsigned int options = 0);

// Text to date and time by a format of tool::DateTime; an empty format means
// "D.M.YYYY hh:mm:ss". A text that does not fit gives a new DateTime (the "no date"
// day at time 0). options is reserved (0).
TARN_API tool::DateTime ConvertDateTime(std::string_view text, std::string_view format,
                                        unsigned int options = 0);

// Text to colour: any form ConvertString writes ("#RRGGBB", "#AARRGGBB", "r,g,b",
// "a,r,g,b"; blanks around the text and its numbers allowed, components 0 to 255).
// A text that is no colour gives the colour of fallback; when that is no colour
// either, opaque black. options is reserved (0).
TARN_API tool::Color ConvertColor(std::string_view text, std::string_view fallback = {},
                                  unsigned int options = 0);
// The same, telling whether the text was a colour; color is untouched when not.
TARN_API bool ConvertColor(tool::Color& color, std::string_view text);

// Strips the given characters from the left (hand 1), the right (hand 2) or both
// ends (hand 3) of text, in place; any other hand leaves text as it is. Returns text.
TARN_API std::string& Trim(std::string& text, std::string_view characters = " \t", int hand = 3);

// The text without blanks and tabs at either end: a view into the same characters.
// Inline and a plain loop, because readers call it for every attribute.
inline std::string_view TrimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
        --last;
    return text.substr(first, last - first);
}

// The text up to its first zero byte (a zero byte ends a string of a record).
inline std::string_view CutAtZero(std::string_view text) {
    const std::size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// Text equality; with option 0 ASCII letters match without regard to case, with
// EqualCase exactly.
TARN_API bool Equal(std::string_view a, std::string_view b, unsigned int options = 0);

// A decimal digit "0" to "9".
TARN_API bool IsNumeric(char c);
// The whole text is one number in the base (2 to 36, else 10): an optional "+" or
// "-" and at least one digit, nothing else - no blanks, no prefix. With
// NumericDecimals a decimal part is accepted as well: one "." with digits on at
// least one side ("12.5", "12.", ".5"), base 10 only; with ConvertComma too, ","
// counts as that mark. "" is not numeric.
TARN_API bool IsNumeric(std::string_view text, unsigned int options = 0, int base = 10);

// Digits after the first "." of a number text, up to the first character that is
// no digit: "0.25" -> 2, "0.50" -> 2, "7" -> 0, "1.5e3" -> 1.
TARN_API int CountDecimals(std::string_view text);
// Decimals the value needs when it is written with at most maximum decimals:
// (2.5, 3) -> 1, (2.0, 3) -> 0, (0.1234, 3) -> 3.
TARN_API int CountDecimals(double value, int maximum);

// Number to text by a format, for macro texts and labels. Formats:
//   ""        the given decimals
//   ".N"      N decimals (".0" none, ".2" two)
//   "0.00"    a picture: as many decimals as "0" or "#" follow the "."; as many
//             "0" as stand before the "." give the least number of integer digits,
//             filled with zeros ("000.0" writes 7.25 as "007.3"); "#" before the "."
//             only holds a place
//   "0", "#"  a picture without decimals
// Any other format uses the given decimals. Options as ConvertString of reals.
// Returns result.
TARN_API std::string& FormatValue(std::string& result, std::string_view format, double value,
                                  int decimals, unsigned int options = 0);

// The present local date and time as text by the format (see DateValue and
// DefaultFormat). Returns result.
TARN_API std::string& CurrentDateTime(std::string& result, std::string_view format,
                                      unsigned int options = 0);

// A piece of outside text short enough to quote in a message: the text itself when
// it has at most limit bytes, else its first limit bytes (not cutting a UTF-8
// character) and "...".
TARN_API std::string Excerpt(std::string_view text, std::size_t limit = 40);

} // namespace cairn
