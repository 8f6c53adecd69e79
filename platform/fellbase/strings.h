#pragma once

#include <string>
#include <string_view>

#include "tarn/base/export.h"

// Text helpers of the base library for the 8-bit texts of data records. They work on
// std::string, so no text is ever cut to a buffer size: a text of any length is kept
// whole. Positions and counts are in characters (bytes) from 0; item numbers are
// 1-based.

// Cleaning options of V_StrCheck; they combine, and run in the order listed.
namespace strcheck {
// Blanks and tabs at both ends are dropped.
inline constexpr unsigned int Trim = 0x4;
// Zeros at the start of the text are dropped, but the last character of a text of
// zeros stays: "007" -> "7", "000" -> "0", "0A" -> "A", "" -> "".
inline constexpr unsigned int LeadingZeros = 0x40;
} // namespace strcheck

// Cleans text in place by the options above (other bits do nothing) and returns it.
//   (" 12 ", 4) -> "12"     (" 0012 ", 68) -> "12"     ("0000", 68) -> "0"
TARN_API std::string& V_StrCheck(std::string& text, unsigned int options);

// part = count characters of text from start; characters beyond the end of the text
// give a shorter part (empty when start lies at or beyond the end). A negative start
// or count gives an empty part. Returns part.
//   ("09100100010001", 3, 3) -> "001"     ("0910", 3, 4) -> "0"     ("09", 5, 4) -> ""
TARN_API std::string& V_StrCopyTo(std::string& part, std::string_view text, int start, int count);

// Deletes count characters of text from position on (fewer when the text ends
// first; nothing for a position at or beyond the end, or a negative position or
// count). Returns text.
//   ("1234ABC", 0, 4) -> "ABC"     ("AB", 1, 9) -> "A"
TARN_API std::string& V_StrDel(std::string& text, int position, int count);

// Replaces every occurrence of what in text by with, in one walk from the start: the
// walk goes on after each inserted text and never scans it, so a with that contains
// what does not loop and is not replaced again. An empty what replaces nothing.
// Returns the number of replacements.
//   ("A-B-A", "A", "xAx") -> "xAx-B-xAx", 2
TARN_API int V_StrReplace(std::string& text, std::string_view what, std::string_view with);
// Replaces, in one walk, every character of text that is one of letters by the part of
// the same index (parts holds letters.size() texts). Inserted parts are never scanned,
// so a part that holds one of the letters stays as it is. Returns the number of
// replacements.
//   ("A-B", "AB", {"B1", "A2"}) -> "B1-A2", 2
TARN_API int V_StrReplace(std::string& text, std::string_view letters, const std::string* parts);

// item = the item of that number (1-based) of text split at separator; an empty
// item between two separators is an item. Returns false (item empty) for a number
// below 1 or beyond the last item. An empty text has one empty item.
//   ("a,b,,d", 2, ',') -> "b", true     ("a,b,,d", 3, ',') -> "", true
//   ("a,b", 3, ',') -> "", false
TARN_API bool V_StrGet(std::string& item, std::string_view text, int number, char separator);
