/*
 * Small edits on strings: trimming, cutting, replacing, and picking one field of a separated list.
 * The functions share no state and write their result into the string passed first. A position
 * outside the text copies or deletes nothing instead of throwing.
 */
#include "platform/fellbase/strings.h"

#include <cstddef>
#include <utility>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string& V_StrCheck(std::string& text, unsigned int options) {
    if (options & strcheck::Trim) {
        std::size_t first = 0, last = text.size();
        while (first < last && IsBlank(text[first]))
            ++first;
        while (last > first && IsBlank(text[last - 1]))
            --last;
        // The tail goes first, because erasing the front would shift the index last.
        text.erase(last);
        text.erase(0, first);
    }
    if (options & strcheck::LeadingZeros) {
        std::size_t zeros = 0;
        // The last character is kept even when it is a zero: "007" becomes "7" and "000" becomes
        // "0".
        while (zeros + 1 < text.size() && text[zeros] == '0')
            ++zeros;
        text.erase(0, zeros);
    }
    return text;
}

std::string& V_StrCopyTo(std::string& part, std::string_view text, int start, int count) {
    part.clear();
    if (start < 0 || count < 0 || static_cast<std::size_t>(start) >= text.size())
        return part;
    // substr stops at the end of the text, so a count that is too large is allowed.
    part = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
    return part;
}

std::string& V_StrDel(std::string& text, int position, int count) {
    if (position < 0 || count < 0 || static_cast<std::size_t>(position) >= text.size())
        return text;
    text.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
    return text;
}

int V_StrReplace(std::string& text, std::string_view what, std::string_view with) {
    // An empty search text would match everywhere without moving the search on, so the loop would
    // not end.
    if (what.empty())
        return 0;
    std::string result;
    int count = 0;
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        result.append(text, from, at - from).append(with);
        // The search goes on behind the match and never looks at inserted text, so replacing "a"
        // with "aa" ends.
        from = at + what.size();
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(text, from, std::string::npos);
    text = std::move(result);
    return count;
}

// Each character found in letters is replaced by the part at the same index, so parts must hold at
// least as many strings as letters has characters.
int V_StrReplace(std::string& text, std::string_view letters, const std::string* parts) {
    std::string result;
    result.reserve(text.size());
    int count = 0;
    for (char c : text) {
        const std::size_t index = letters.find(c);
        if (index == std::string_view::npos) {
            result += c;
        } else {
            result += parts[index];
            ++count;
        }
    }
    text = std::move(result);
    return count;
}

bool V_StrGet(std::string& item, std::string_view text, int number, char separator) {
    item.clear();
    if (number < 1)
        return false;
    std::size_t start = 0;
    // Fields count from 1 and may be empty: in "a,,b" field 2 is empty but found, while field 4
    // returns false.
    for (int i = 1; i < number; ++i) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos)
            return false;
        start = at + 1;
    }
    const std::size_t end = text.find(separator, start);
    item = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    return true;
}
