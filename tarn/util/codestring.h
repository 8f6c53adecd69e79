#pragma once

#include <string>

#include "tarn/base/export.h"

// A code string is a feature code, optionally preceded by a name space and ":"
// ("A:12"). It splits at its first ":". All comparisons are exact (case matters).

// s contains ":".
TARN_API bool HasSpace(std::string const& s);
// With ":" in s: the text before it equals space; without: space is empty.
TARN_API bool HasSpace(std::string const& s, std::string const& space);
// With ":" in s: the text after it equals code; without: s equals code.
TARN_API bool HasCode(std::string const& s, std::string const& code);
// The text before the first ":", or "" without one.
TARN_API std::string GetSpace(std::string const& s);
// The text after the first ":", or s itself without one.
TARN_API std::string GetCode(std::string const& s);
// out = space ":" code, or code alone when space is empty; returns out.
TARN_API std::string& SpaceCode(std::string& out, std::string const& space,
                                std::string const& code);
// Fills code into the template s: every "%s" and every "*" of s is replaced by
// code. Text that came in with code is not looked at again, so a code holding "*"
// or "%s" is inserted as it stands. Returns s.
TARN_API std::string& WildCode(std::string& s, std::string const& code);
// Whether s names code in space. space "*" matches any space; a code that has a
// space of its own must equal s as a whole.
TARN_API bool CompareSpace(std::string const& s, std::string const& space, std::string const& code);
// s is empty or exactly "0".
TARN_API bool IsZero(std::string const& s);
