#pragma once

#include <string_view>

#include "tarn/base/export.h"

// Order of codes, names and field texts, as lists of codes, volume rows and sorted
// points use it. Returns a negative number when a goes before b, 0 when they count
// as the same, a positive number when a goes after b.
//
// The code order (options 0): a code that begins with a number - decimal digits,
// optionally a "." and more digits - goes before every code that does not. Two such
// codes go by the value of that number, exactly (no rounding, however many digits),
// then by the text after it, an empty rest first; codes without a number go by
// their text. Texts compare byte by byte, letter case matters. So
//   "2" < "12" < "12A" < "12B" < "12.5" < "13" < "A" < "B12" < "a"
// Two codes of the same number written differently ("12", "012", "12.0") go
// shorter first and then by their bytes, so only equal texts compare as 0.
//
// CodeCompareSameValue: numbers written differently but of the same value with the
// same rest compare as 0 ("12" and "012").
// CodeCompareText: plain text order of the whole texts, byte by byte.
// CodeCompareNumber: the texts go by the value of the real number they begin with
// (sign, decimals and exponent allowed, as cairn::ConvertReal reads it); texts that
// do not begin with a number go after all that do, and among themselves by the code
// order (by text order with CodeCompareText as well). Equal values compare as 0.
// CodeCompareAbsolute (with CodeCompareNumber): by absolute values.
inline constexpr unsigned int CodeCompareAbsolute = 0x4;
inline constexpr unsigned int CodeCompareText = 0x20;
inline constexpr unsigned int CodeCompareNumber = 0x100;
inline constexpr unsigned int CodeCompareSameValue = 0x20000;

TARN_API int CodeCompare(std::string_view a, std::string_view b, unsigned int options = 0);
