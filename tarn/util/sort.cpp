/*
 * Turns a sort text into the list of keys that a sort compares by, first key first. Set empties
 * the list and picks one of two parsers by whether the text holds a comma; both append to the same
 * list. CompareOptions later translates a key's flags into the bits that the code comparison
 * takes.
 */
#include "tarn/util/sort.h"

#include <cctype>

#include "platform/fellbase/codecompare.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"

// The descending flag has no bit here, so whoever compares by this key must apply Descending() as
// well.
unsigned int RmKey::CompareOptions() const {
    unsigned int options = 0;
    if (flags & FlagAbsolute)
        options |= CodeCompareAbsolute;
    if (flags & FlagText)
        options |= CodeCompareText;
    if (flags & FlagNumber)
        options |= CodeCompareNumber;
    return options;
}

int RmSort::Set(const std::string& text) {
    keys_.clear();
    // A single long name needs a comma to be read as one: "INDEX" alone goes to the short form and
    // gives the two keys INDEX and X, while "INDEX," gives just INDEX.
    if (text.find(',') != std::string::npos)
        SetLong(text);
    else
        SetShort(text);
    return Amount();
}

namespace {

RmKey::SortIdType NamedId(const std::string& name) {
    if (name.size() == 2 && name[0] == 'T' && name[1] >= '1' && name[1] <= '6')
        return static_cast<RmKey::SortIdType>(name[1] - '0');
    if (name == "X")
        return RmKey::SortX;
    if (name == "Y")
        return RmKey::SortY;
    if (name == "Z")
        return RmKey::SortZ;
    if (name == "A")
        return RmKey::SortA;
    if (name == "B")
        return RmKey::SortB;
    if (name == "INDEX")
        return RmKey::SortIndex;
    return RmKey::SortAttribute;
}

} // namespace

void RmSort::SetLong(const std::string& text) {
    std::size_t begin = 0;
    // begin may equal the size, which is the empty token after a closing comma. The last token
    // sets begin to size + 1, and that ends the loop.
    while (begin <= text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string token = text.substr(begin, end - begin);
        begin = end + 1;
        if (token.empty())
            continue;
        RmKey key;
        std::size_t at = 0;
        // Each prefix at most once and only in this order; one out of order stays
        // part of the name.
        static constexpr struct {
            char prefix;
            unsigned int flags;
        } prefixes[] = {{'-', RmKey::FlagDescending},
                        {'$', RmKey::FlagText},
                        {'#', RmKey::FlagNumber},
                        {'|', RmKey::FlagAbsolute | RmKey::FlagNumber}};
        // The table's order is the order accepted. "-#Z" gives a descending number key on Z, but
        // in "#-Z" the "-" comes too late and the key is an attribute named "-Z".
        for (const auto& p : prefixes) {
            if (at < token.size() && token[at] == p.prefix) {
                key.flags |= p.flags;
                ++at;
            }
        }
        if (at >= token.size())
            throw Exception(tarn::key::BadSort,
                            "\"" + token + "\" has prefixes only and names no key");
        key.name = token.substr(at);
        key.sortId = NamedId(key.name);
        keys_.push_back(std::move(key));
    }
}

void RmSort::SetShort(const std::string& text) {
    bool descending = false;
    for (char c : text) {
        if (c == '-') {
            descending = true;
            continue;
        }
        RmKey key;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper >= '1' && upper <= '6') {
            key.sortId = static_cast<RmKey::SortIdType>(upper - '0');
            key.name = std::string("T") + upper;
        } else if (upper == 'I') {
            key.sortId = RmKey::SortIndex;
            key.name = "INDEX";
        } else if (upper == 'X' || upper == 'Y' || upper == 'Z') {
            // Relies on SortX, SortY and SortZ being consecutive in the enum.
            key.sortId = static_cast<RmKey::SortIdType>(RmKey::SortX + (upper - 'X'));
            key.name = std::string(1, upper);
        } else {
            // An unknown character also cancels a waiting "-", so in "- X" the space makes X
            // ascending.
            descending = false;
            continue;
        }
        key.flags = descending ? RmKey::FlagDescending : 0;
        descending = false;
        keys_.push_back(std::move(key));
    }
}
