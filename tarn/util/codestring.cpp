/*
 * Takes code strings apart, joins them and compares them, with the first ":" as the only
 * separator. The functions keep no state, and each searches for the colon itself, so they can be
 * called in any order. Text without a colon counts as a bare code with an empty space.
 */
#include "tarn/util/codestring.h"

#include <string_view>

bool HasSpace(std::string const& s) {
    return s.find(':') != std::string::npos;
}

bool HasSpace(std::string const& s, std::string const& space) {
    std::size_t colon = s.find(':');
    if (colon == std::string::npos)
        return space.empty();
    // The view compares part of s without copying it. ":12" has a colon at 0 and so matches an
    // empty space, as plain "12" does above.
    return std::string_view(s).substr(0, colon) == space;
}

bool HasCode(std::string const& s, std::string const& code) {
    std::size_t colon = s.find(':');
    if (colon == std::string::npos)
        return s == code;
    // A colon at the very end is allowed: for "A:" the rest is empty and equals an empty code.
    return std::string_view(s).substr(colon + 1) == code;
}

std::string GetSpace(std::string const& s) {
    std::size_t colon = s.find(':');
    // "12" and ":12" both give an empty text here; only HasSpace(s) tells them apart.
    return colon == std::string::npos ? std::string() : s.substr(0, colon);
}

std::string GetCode(std::string const& s) {
    std::size_t colon = s.find(':');
    return colon == std::string::npos ? s : s.substr(colon + 1);
}

std::string& SpaceCode(std::string& out, std::string const& space, std::string const& code) {
    if (space.empty()) {
        out = code;
    } else {
        // out may be one of the arguments.
        std::string result;
        result.reserve(space.size() + 1 + code.size());
        result.append(space).append(1, ':').append(code);
        out = std::move(result);
    }
    return out;
}

std::string& WildCode(std::string& s, std::string const& code) {
    if (s.find('*') == std::string::npos && s.find("%s") == std::string::npos)
        return s;
    // One pass over the template alone: replacing in place would scan the inserted
    // code again and never end on a code that holds "*" or "%s".
    std::string result;
    result.reserve(s.size() + code.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The length test comes first, so a "%" at the end of s is copied as it stands. With code
        // "7" the template "A%s-*" becomes "A7-7".
        if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == 's') {
            result += code;
            ++i;
        } else if (s[i] == '*') {
            result += code;
        } else {
            result += s[i];
        }
    }
    s = std::move(result);
    return s;
}

bool CompareSpace(std::string const& s, std::string const& space, std::string const& code) {
    std::size_t colon = s.find(':');
    if (colon == std::string::npos)
        return s == code && (space.empty() || space == "*");
    // A code with its own space overrides the space argument: for s "A:12", code "B:12" fails even
    // if space is "*", while code "12" with "*" matches.
    if (code.find(':') != std::string::npos)
        return s == code;
    std::string_view view(s);
    if (view.substr(colon + 1) != code)
        return false;
    return space == "*" || view.substr(0, colon) == space;
}

bool IsZero(std::string const& s) {
    return s.empty() || s == "0";
}
