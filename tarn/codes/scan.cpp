/*
 * Cuts text into tokens and turns their leading characters into range-checked numbers. Trim and
 * Token return views into the caller's text, which must outlive them. Int and Real report a bad
 * number as no value and leave the error to the caller.
 */
#include "tarn/codes/internal/scan.h"

#include "platform/cairn/convert.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace RmScan {

std::string_view Trim(std::string_view text) {
    return cairn::TrimBlanks(text);
}

std::optional<long long> Int(std::string_view text, long long low, long long high) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i == text.size())
        return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    // A sign alone is no number, while text after the digits is ignored: "12ab" gives 12.
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    // Accumulates to one past the larger bound at most, so it cannot overflow.
    const long long limit = negative ? -low : high;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // With low at -2147483648 the limit for negative input is 2147483648, so "-2147483648"
        // passes and "-2147483649" does not.
        if (value > limit)
            return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> Real(std::string_view text, double limit) {
    // strtod needs a terminating zero, which a string_view does not promise.
    std::string copy(Trim(text));
    if (copy.empty())
        return 0.0;
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    // strtod also takes "inf", "nan" and hexadecimal forms; the files hold decimals.
    for (const char* p = begin; p < end; ++p)
        if (*p == 'x' || *p == 'X' || *p == 'n' || *p == 'N' || *p == 'i' || *p == 'I')
            return std::nullopt;
    return value;
}

std::string_view Token(std::string_view text, std::size_t& position, std::string_view delimiters) {
    if (position >= text.size()) {
        position = text.size();
        return {};
    }
    std::size_t end = text.find_first_of(delimiters, position);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view token = text.substr(position, end - position);
    // The caller must step over the delimiter; calling again from here returns an empty token.
    position = end;
    return token;
}

} // namespace RmScan
