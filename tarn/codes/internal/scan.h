#pragma once

#include <optional>
#include <string>
#include <string_view>

// Number and token scanning for the text files that users write (code file, group
// file). The numbers read like atoi and atof read them, a leading number with
// anything after it, but never overflow: a value that does not fit comes back as
// no value, and the readers turn that into a format error naming the line.
namespace RmScan {

// Blanks and tabs at both ends removed.
std::string_view Trim(std::string_view text);

// The leading integer of the text (after blanks): 0 for an empty text, no value
// when the text is not empty but does not start with a number or when the number
// lies outside [low, high].
std::optional<long long> Int(std::string_view text, long long low, long long high);
// The leading real number of the text: 0 for an empty text, no value when there is
// no number or it is not finite or its magnitude exceeds limit.
std::optional<double> Real(std::string_view text, double limit = 3.0e38);

// The text up to the first of the delimiters (all of it when there is none); the
// position moves past the token, onto the delimiter.
std::string_view Token(std::string_view text, std::size_t& position, std::string_view delimiters);

} // namespace RmScan
