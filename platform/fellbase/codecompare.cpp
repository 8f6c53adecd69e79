/*
 * Orders two codes by rules chosen with option bits and returns exactly -1, 0 or 1. CodeCompare
 * settles the real-number and plain-text modes itself and leaves the rest to CodeOrder, which cuts
 * both codes with Split and compares value, remaining text and spelling in turn. Nothing is stored
 * between calls, and the cut pieces are views into the caller's texts.
 */
#include "platform/fellbase/codecompare.h"

#include <cmath>

#include "platform/cairn/convert.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// string_view::compare promises only the sign of its result, so the size is dropped here.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

int TextCompare(std::string_view a, std::string_view b) {
    return Sign(a.compare(b));
}

// A code split into the number it begins with and the rest. The digits keep their
// exact text, so values of any length compare without rounding.
struct Lead {
    bool number = false;
    std::string_view whole;    // integer digits without leading zeros
    std::string_view fraction; // decimals without trailing zeros
    std::string_view rest;
    std::size_t length = 0; // characters of the number as written
};

// "007.50A" gives whole "7", fraction "5", rest "A" and length 6.
Lead Split(std::string_view code) {
    Lead lead;
    std::size_t i = 0;
    while (i < code.size() && IsDigit(code[i]))
        ++i;
    if (i == 0) {
        lead.rest = code;
        return lead;
    }
    lead.number = true;
    std::size_t zeros = 0;
    // The last digit stays even when it is 0, so "000" gives "0" and not an empty text.
    while (zeros + 1 < i && code[zeros] == '0')
        ++zeros;
    lead.whole = code.substr(zeros, i - zeros);
    // A point with no digit after it belongs to the rest: "12.A" is 12 followed by ".A".
    if (i + 1 < code.size() && code[i] == '.' && IsDigit(code[i + 1])) {
        std::size_t j = i + 1;
        while (j < code.size() && IsDigit(code[j]))
            ++j;
        std::string_view fraction = code.substr(i + 1, j - i - 1);
        while (!fraction.empty() && fraction.back() == '0')
            fraction.remove_suffix(1);
        lead.fraction = fraction;
        i = j;
    }
    lead.length = i;
    lead.rest = code.substr(i);
    return lead;
}

int ValueCompare(const Lead& a, const Lead& b) {
    // Without leading zeros the longer whole part is the larger number; at equal length, byte
    // order is also number order.
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (int r = TextCompare(a.whole, b.whole))
        return r;
    // Without trailing zeros, decimals compare like texts: ".5" after ".10".
    return TextCompare(a.fraction, b.fraction);
}

int CodeOrder(std::string_view a, std::string_view b, unsigned int options) {
    const Lead la = Split(a);
    const Lead lb = Split(b);
    if (la.number != lb.number)
        return la.number ? -1 : 1;
    if (!la.number)
        return TextCompare(a, b);
    if (int r = ValueCompare(la, lb))
        return r;
    if (int r = TextCompare(la.rest, lb.rest))
        return r;
    if (options & CodeCompareSameValue)
        return 0;
    // Only the spelling differs from here on: "12" goes before "012", and "0012" before "12.0" by
    // bytes.
    if (la.length != lb.length)
        return la.length < lb.length ? -1 : 1;
    return TextCompare(a, b);
}

// Whether text begins with a number that cairn::ConvertReal reads.
bool BeginsWithReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && IsDigit(text[i]))
        return true;
    return i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1]);
}

} // namespace

int CodeCompare(std::string_view a, std::string_view b, unsigned int options) {
    if (options & CodeCompareNumber) {
        const bool na = BeginsWithReal(a);
        const bool nb = BeginsWithReal(b);
        if (na != nb)
            return na ? -1 : 1;
        // Two texts without a number fall through to the orders below.
        if (na) {
            double va = cairn::ConvertReal(a);
            double vb = cairn::ConvertReal(b);
            if (options & CodeCompareAbsolute) {
                va = std::fabs(va);
                vb = std::fabs(vb);
            }
            // Converting the difference to int instead would make 0.5 and 0.25 equal.
            return (va > vb) - (va < vb);
        }
    }
    if (options & CodeCompareText)
        return TextCompare(a, b);
    return CodeOrder(a, b, options);
}
