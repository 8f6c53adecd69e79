/*
 * Turns numbers, dates and colours into text and back, and adds small helpers for trimming,
 * comparing and shortening strings. The readers report bad input through a return value, either a
 * zero, a default or false, and by default the number readers stop at the first character that
 * does not fit. The writers replace the content of the caller's string and return that same
 * string. Real numbers are first scanned into a plain form and then given to from_chars, so the
 * locale has no influence. FormatValue and the counting of decimals build on the writer for reals,
 * so rounding happens in one place.
 */
#include "platform/cairn/convert.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace cairn {
namespace {

// Writing and reading both fall back to this pattern when the format is empty, so a date written
// by default can be read by default.
constexpr std::string_view DefaultDateTimeFormat = "D.M.YYYY hh:mm:ss";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The standard conversion needs a base from 2 to 36; others, such as 0 or 37, become 10.
int NormalBase(int base) {
    return base >= 2 && base <= 36 ? base : 10;
}

// Value of a digit in bases up to 36, or 99 for a character that is none.
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // 99 lies above the largest base, so the callers' test against the base also rejects
    // characters that are no digits.
    return 99;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

bool OnlyBlanksFrom(std::string_view text, std::size_t i) {
    return SkipBlanks(text, i) == text.size();
}

// The real number at the start of text (after blanks), in the form from_chars takes:
// no "+", "." as the decimal mark. Returns false when no number begins there; end is
// where the number stops.
bool ScanReal(std::string_view text, unsigned int options, std::string& number, std::size_t& end) {
    number.clear();
    std::size_t i = SkipBlanks(text, 0);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            number += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        number += text[i++];
        ++digits;
    }
    const bool comma = (options & ConvertComma) != 0;
    if (i < text.size() && (text[i] == '.' || (comma && text[i] == ','))) {
        std::size_t j = i + 1;
        std::size_t decimals = 0;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
            ++decimals;
        }
        // A mark counts if a digit stands on at least one side. ".5" becomes "0.5", "5." becomes
        // "5" with the mark consumed, and a lone "." is no number.
        if (digits + decimals > 0) {
            if (decimals > 0) {
                if (digits == 0)
                    number += '0';
                number += '.';
                number.append(text.substr(i + 1, decimals));
            }
            digits += decimals;
            i = j;
        }
    }
    if (digits == 0)
        return false;
    // The exponent is taken only if digits follow. "3E+4" becomes "3e4", while "2em" gives 2 and
    // leaves end at the "e", where a check for trailing text finds it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            if (text[j] == '-')
                exponent += '-';
            ++j;
        }
        const std::size_t first = j;
        while (j < text.size() && IsDigit(text[j]))
            exponent += text[j++];
        if (j > first) {
            number += exponent;
            i = j;
        }
    }
    end = i;
    return true;
}

// Looks at the digits after rounding, so "-0.00" counts as zero although the value was -0.004.
bool AllZeroDigits(std::string_view text) {
    for (char c : text)
        if (IsDigit(c) && c != '0')
            return false;
    return true;
}

// Gives the name in capitals whatever the case of the input, so the caller can compare with ==. An
// empty result stands for the # notation.
std::string_view ColorFormatOf(std::string_view format) {
    if (Equal(format, "RGB"))
        return "RGB";
    if (Equal(format, "ARGB"))
        return "ARGB";
    return {};
}

// Six digits mean an opaque colour: "FF8000" becomes 0xFFFF8000. With eight, the first two are the
// alpha.
bool ParseHexColor(std::string_view hex, tool::Color& color) {
    if (hex.size() != 6 && hex.size() != 8)
        return false;
    std::uint32_t value = 0;
    for (char c : hex) {
        const int digit = DigitValue(c);
        if (digit >= 16)
            return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    color = tool::Color(hex.size() == 6 ? value | 0xFF000000u : value);
    return true;
}

// Three parts are red, green and blue; with four, alpha comes first, as the "ARGB" format writes
// it. "128,255,0,0" is a red with alpha 128.
bool ParseListColor(std::string_view text, tool::Color& color) {
    int parts[4];
    int count = 0;
    std::size_t i = 0;
    while (true) {
        const std::size_t comma = text.find(',', i);
        std::string_view part =
            text.substr(i, comma == std::string_view::npos ? text.npos : comma - i);
        while (!part.empty() && IsBlank(part.front()))
            part.remove_prefix(1);
        while (!part.empty() && IsBlank(part.back()))
            part.remove_suffix(1);
        // The count is tested before a part is stored, which keeps the array within its four
        // places. Three digits at most keep the value below 1000, so it cannot overflow. Empty
        // parts, as in "1,,2", are refused.
        if (count == 4 || part.empty() || part.size() > 3)
            return false;
        int value = 0;
        for (char c : part) {
            if (!IsDigit(c))
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return false;
        parts[count++] = value;
        if (comma == std::string_view::npos)
            break;
        i = comma + 1;
    }
    if (count == 3)
        color = tool::Color(parts[0], parts[1], parts[2]);
    else if (count == 4)
        color = tool::Color(parts[1], parts[2], parts[3], parts[0]);
    else
        return false;
    return true;
}

} // namespace

// Values outside the int range end at INT_MIN or INT_MAX. "12abc" gives 12, or 0 with
// ConvertWhole. A result of 0 therefore does not tell a failure from a real zero.
int ConvertInt(std::string_view text, unsigned int options, int base) {
    base = NormalBase(base);
    std::size_t i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix is skipped only when a hexadecimal digit follows. In "0xg" the leading 0 is the
    // number and reading stops at the x.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16)
        i += 2;
    // Accumulated as a negative number, whose range reaches INT_MIN.
    long long value = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base)
            break;
        // Beyond this bound further digits are passed over without being added. The value is then
        // already far outside the int range, so the result is still the limit, and neither the
        // product, even in base 36, nor the later negation can overflow.
        if (value > LLONG_MIN / 64)
            value = value * base - digit;
        ++digits;
    }
    if (digits == 0 || ((options & ConvertWhole) && !OnlyBlanksFrom(text, i)))
        return 0;
    if (!negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double ConvertReal(std::string_view text, unsigned int options) {
    std::string number;
    std::size_t end = 0;
    if (!ScanReal(text, options, number, end))
        return 0.0;
    if ((options & ConvertWhole) && !OnlyBlanksFrom(text, end))
        return 0.0;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number too large for a double, such as "1e999", gives 0 and not infinity.
    if (ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

std::string& ConvertUnsigned(std::string& result, unsigned long long value, int base, int width,
                             char fill) {
    base = NormalBase(base);
    // The longest result is 64 binary digits, so the buffer suffices for each base and the error
    // code needs no test.
    char buffer[72];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    result.assign(buffer, end);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // Width is a minimum; longer text is not cut.
    if (width > 0 && result.size() < static_cast<std::size_t>(width))
        result.insert(0, static_cast<std::size_t>(width) - result.size(), fill);
    return result;
}

std::string& ConvertInteger(std::string& result, long long value, int base, int width, char fill) {
    if (value >= 0)
        return ConvertUnsigned(result, static_cast<unsigned long long>(value), base, width, fill);
    // The magnitude of LLONG_MIN does not fit a long long, so negate as unsigned.
    const unsigned long long magnitude = 0ull - static_cast<unsigned long long>(value);
    // The sign takes one place of the width and stands before the fill: -5 in width 4 with fill
    // '0' gives "-005".
    ConvertUnsigned(result, magnitude, base, width > 0 ? width - 1 : 0, fill);
    result.insert(0, 1, '-');
    return result;
}

// Infinity and NaN give an empty string. The steps below depend on their order: zero is judged on
// the rounded text, and zeros are stripped while the mark is still a point.
std::string& ConvertString(std::string& result, double value, int decimals, unsigned int options) {
    result.clear();
    if (!std::isfinite(value))
        return result;
    // The largest double has 309 digits before the point; with sign, point and 20 decimals it
    // still fits.
    char buffer[400];
    std::to_chars_result written;
    // Negative decimals ask for the shortest text that reads back as the same value, so 0.1 stays
    // "0.1".
    if (decimals < 0)
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    else
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                decimals > 20 ? 20 : decimals);
    if (written.ec != std::errc())
        return result;
    result.assign(buffer, written.ptr);
    const bool zero = AllZeroDigits(result);
    if (zero && !result.empty() && result.front() == '-')
        result.erase(0, 1);
    // Without a point nothing is stripped, so "100" keeps its zeros. "2.500" becomes "2.5" and
    // "3.000" becomes "3".
    if ((options & StripZeros) && result.find('.') != std::string::npos) {
        while (result.back() == '0')
            result.pop_back();
        if (result.back() == '.')
            result.pop_back();
    }
    if (options & DecimalComma) {
        const auto dot = result.find('.');
        if (dot != std::string::npos)
            result[dot] = ',';
    }
    // A value that rounds to zero gets no sign at all.
    if ((options & ForceSign) && !zero && result.front() != '-')
        result.insert(0, 1, '+');
    return result;
}

std::string& ConvertString(std::string& result, const tool::DateTime& value,
                           std::string_view format, unsigned int) {
    result = value.Format(format.empty() ? DefaultDateTimeFormat : format);
    return result;
}

// Without a known format the text is # with six digits for an opaque colour and eight otherwise,
// so ConvertColor restores the alpha. The "RGB" format drops it.
std::string& ConvertString(std::string& result, const tool::Color& value, std::string_view format,
                           unsigned int) {
    const std::string_view kind = ColorFormatOf(format);
    if (kind.empty()) {
        if (value.IsOpaque())
            ConvertUnsigned(result, value.GetArgb() & 0xFFFFFFu, 16, 6, '0');
        else
            ConvertUnsigned(result, value.GetArgb(), 16, 8, '0');
        result.insert(0, 1, '#');
        return result;
    }
    result.clear();
    if (kind == "ARGB")
        result = std::to_string(value.GetAlpha()) + ',';
    result += std::to_string(value.GetRed()) + ',' + std::to_string(value.GetGreen()) + ',' +
              std::to_string(value.GetBlue());
    return result;
}

// Text that does not match the format gives a default-constructed DateTime.
tool::DateTime ConvertDateTime(std::string_view text, std::string_view format, unsigned int) {
    auto value = tool::DateTime::Parse(text, format.empty() ? DefaultDateTimeFormat : format);
    return value ? *value : tool::DateTime();
}

// The colour changes only on success, so a caller can set a default beforehand.
bool ConvertColor(tool::Color& color, std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return false;
    tool::Color parsed;
    const bool ok =
        text.front() == '#' ? ParseHexColor(text.substr(1), parsed) : ParseListColor(text, parsed);
    if (ok)
        color = parsed;
    return ok;
}

// If the fallback cannot be read either, the result is opaque black, the value of a new colour.
tool::Color ConvertColor(std::string_view text, std::string_view fallback, unsigned int) {
    tool::Color color;
    if (!ConvertColor(color, text))
        ConvertColor(color, fallback);
    return color;
}

// Bit 1 of hand trims the front, bit 2 the end, and 3 does both; other values leave the text
// alone. Text made up solely of the given characters becomes empty.
std::string& Trim(std::string& text, std::string_view characters, int hand) {
    if (hand != 1 && hand != 2 && hand != 3)
        return text;
    if (hand & 2) {
        const auto last = text.find_last_not_of(characters);
        text.erase(last == std::string::npos ? 0 : last + 1);
    }
    if (hand & 1)
        text.erase(0, std::min(text.find_first_not_of(characters), text.size()));
    return text;
}

// Case is folded for A to Z alone. Bytes of accented letters must match exactly, even without
// EqualCase.
bool Equal(std::string_view a, std::string_view b, unsigned int options) {
    if (options & EqualCase)
        return a == b;
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool IsNumeric(char c) {
    return IsDigit(c);
}

// Stricter than ConvertInt: blanks are refused, so " 12" is not numeric. One decimal mark is
// allowed in base 10 with NumericDecimals, and at least one digit is needed, so "+." fails.
bool IsNumeric(std::string_view text, unsigned int options, int base) {
    base = NormalBase(base);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    bool mark = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (DigitValue(c) < base) {
            ++digits;
        } else if (!mark && base == 10 && (options & NumericDecimals) &&
                   (c == '.' || (c == ',' && (options & ConvertComma)))) {
            mark = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

// Looks for a point only, so "1,25" has no decimals here.
int CountDecimals(std::string_view text) {
    const auto dot = text.find('.');
    if (dot == std::string_view::npos)
        return 0;
    int count = 0;
    for (std::size_t i = dot + 1; i < text.size() && IsDigit(text[i]); ++i)
        ++count;
    return count;
}

// Counts what remains after rounding and stripping: 2.5 with a maximum of 3 goes through "2.500"
// and "2.5" to 1.
int CountDecimals(double value, int maximum) {
    if (maximum <= 0)
        return 0;
    std::string text;
    ConvertString(text, value, maximum, StripZeros);
    return CountDecimals(text);
}

// A point with a number sets the count of decimals; a pattern of 0 and # shows it by its length.
// With any other format the decimals passed in apply.
std::string& FormatValue(std::string& result, std::string_view format, double value, int decimals,
                         unsigned int options) {
    int integerDigits = 0;
    // ".3" means three decimals and ".0" none, but ".00" is left to the pattern branch, where it
    // means two.
    if (format.size() >= 2 && format[0] == '.' && (format[1] != '0' || format.size() == 2) &&
        format.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
        decimals = ConvertInt(format.substr(1));
        if (decimals > 20)
            decimals = 20;
    } else if (!format.empty() && format.find_first_not_of("0#.") == std::string_view::npos &&
               format.find('.') == format.rfind('.')) {
        const auto dot = format.find('.');
        const std::string_view whole = format.substr(0, dot);
        // Before the mark only 0 demands a digit and # is ignored; after it both count as one
        // decimal.
        for (char c : whole)
            integerDigits += c == '0';
        decimals = dot == std::string_view::npos ? 0 : static_cast<int>(format.size() - dot - 1);
    }
    ConvertString(result, value, decimals, options);
    // The zeros go between sign and digits: -7.5 in "000.0" becomes "-007.5".
    if (integerDigits > 0 && !result.empty()) {
        std::size_t start = 0;
        while (start < result.size() && !IsDigit(result[start]))
            ++start;
        std::size_t end = start;
        while (end < result.size() && IsDigit(result[end]))
            ++end;
        if (end - start < static_cast<std::size_t>(integerDigits))
            result.insert(start, static_cast<std::size_t>(integerDigits) - (end - start), '0');
    }
    return result;
}

// DefaultFormat overrides a given format. The default is the date with DateValue and the time
// without it.
std::string& CurrentDateTime(std::string& result, std::string_view format, unsigned int options) {
    if (format.empty() || (options & DefaultFormat))
        format = (options & DateValue) ? "D.M.YYYY" : "hh:mm:ss";
    result = tool::DateTime::LocalTime().Format(format);
    return result;
}

// The limit counts bytes of the text kept; the three dots come on top of it.
std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    // This is the first byte to be dropped. If it continues a UTF-8 character, the whole character
    // goes: a two-byte letter after "a", cut at 2, leaves "a...".
    std::size_t end = limit;
    // Back to the first byte of a character that the cut would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "...";
}

} // namespace cairn
