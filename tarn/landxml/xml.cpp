/*
 * Loads the text of a document into a pugixml tree and reads names, numbers and namespaces from
 * it. The constructor walks the tree once and stores the namespace declarations by element, which
 * NamespaceOf and through it IsLandXml search later from a node upwards. Bad input ends in a
 * FileFormat exception whose line number is counted in text_, so text_ has to stay as it was
 * parsed. The free functions turn numbers into text and back and bring text of unsure encoding
 * into UTF-8 that XML can hold.
 */
#include "tarn/landxml/internal/xml.h"

#include <algorithm>
#include <charconv>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"

namespace tarn::landxml {

namespace {

bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// text_ is filled before the parser runs, as both the parse and LineOf in the error message read
// it. After construction there is a root element, or an exception has been thrown.
LxSource::LxSource(std::string text) : text_(std::move(text)) {
    // Only the document's own text: no conversion of its encoding, so that the
    // offsets of the parser are offsets into text_.
    const pugi::xml_parse_result result =
        document_.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw Exception(tarn::key::FileFormat, "line " + std::to_string(LineOf(result.offset)) +
                                                   ": malformed XML: " + result.description());
    if (!Root())
        throw Exception(tarn::key::FileFormat, "line 1: no root element");
    // Every element once, without recursion: the tree may be deep.
    for (pugi::xml_node node = Root(); node;) {
        // The default namespace is kept under the empty prefix. try_emplace keeps the first value
        // if an element repeats a declaration.
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (name == "xmlns")
                declarations_[node.internal_object()].try_emplace(std::string(), a.value());
            else if (name.substr(0, 6) == "xmlns:")
                declarations_[node.internal_object()].try_emplace(std::string(name.substr(6)),
                                                                  a.value());
        }
        pugi::xml_node next = node.first_child();
        while (next && next.type() != pugi::node_element)
            next = next.next_sibling();
        // In <a><b><c/></b><d/></a> the walk is at c with no child: c has no next sibling, its
        // parent b has d, so d comes next.
        if (!next) {
            // The next element after this one and its subtree: a sibling of it or of
            // the nearest ancestor that has one.
            for (pugi::xml_node up = node; up && !next; up = up.parent()) {
                // Stopping at the root leaves next empty, which ends the outer loop; what stands
                // beside the root is not visited.
                if (up == Root())
                    break;
                next = up.next_sibling();
                while (next && next.type() != pugi::node_element)
                    next = next.next_sibling();
            }
        }
        node = next;
    }
}

// The innermost declaration wins, since the search goes from the node to its ancestors and stops
// at the first hit. found tells a prefix declared with an empty value from one not declared at
// all, as both give an empty view.
std::string_view LxSource::NamespaceOf(pugi::xml_node node, std::string_view prefix,
                                       bool& found) const {
    if (!declarations_.empty()) {
        const std::string key(prefix);
        for (; node && node.type() == pugi::node_element; node = node.parent()) {
            const auto element = declarations_.find(node.internal_object());
            if (element == declarations_.end())
                continue;
            const auto declared = element->second.find(key);
            if (declared != element->second.end()) {
                found = true;
                return declared->second;
            }
        }
    }
    found = false;
    return {};
}

std::size_t LxSource::LineOf(std::ptrdiff_t offset) const {
    if (offset < 0)
        return 1;
    const auto end =
        text_.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text_.size()));
    return 1 + static_cast<std::size_t>(std::count(text_.begin(), end, '\n'));
}

void LxSource::Fail(pugi::xml_node node, const std::string& message) const {
    throw Exception(tarn::key::FileFormat, "line " + std::to_string(LineOf(node)) + ": " + message);
}

pugi::xml_attribute LxSource::Required(pugi::xml_node node, const char* name) const {
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        Fail(node, std::string(LocalName(node.name())) + " has no attribute \"" + name + "\"");
    return a;
}

// The default stands only for a missing attribute. One that is there but empty or unreadable
// fails.
double LxSource::Real(pugi::xml_node node, const char* name, double def) const {
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return def;
    double value = 0;
    if (!ParseReal(a.value(), value))
        Fail(node, std::string("\"") + cairn::Excerpt(a.value()) + "\" in " + name + " of " +
                       std::string(LocalName(node.name())) + " is not a number");
    return value;
}

// Required throws when the attribute is missing, so the default of 0 passed to Real is never the
// result.
double LxSource::RequiredReal(pugi::xml_node node, const char* name) const {
    Required(node, name);
    return Real(node, name, 0);
}

// Splits at white space, so "1.5 2" gives two numbers and an empty text none. A piece has to be a
// number as a whole: "1,5" fails, as the parse stops at the comma.
std::vector<double> LxSource::Numbers(pugi::xml_node node) const {
    std::vector<double> numbers;
    const std::string_view text = node.text().get();
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && Space(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !Space(text[end]))
            ++end;
        // Reached when only white space was left: end has not moved and there is no number to
        // read.
        if (end == at)
            break;
        double value = 0;
        if (!ParseReal(text.substr(at, end - at), value))
            Fail(node, "\"" + cairn::Excerpt(text.substr(at, end - at)) + "\" in " +
                           std::string(LocalName(node.name())) + " is not a number");
        numbers.push_back(value);
        at = end;
    }
    return numbers;
}

std::vector<std::string> LxSource::Words(pugi::xml_node node) {
    std::vector<std::string> words;
    const std::string_view text = node.text().get();
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && Space(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !Space(text[end]))
            ++end;
        if (end > at)
            words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The result is a view into name and lives no longer than it. "a:b" gives "b".
std::string_view LocalName(const char* name) {
    const std::string_view full(name);
    const std::size_t colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// A name without a colon is looked up under the empty prefix, which is the default namespace. Only
// the start of the namespace is compared, so its ending may differ.
bool LxSource::IsLandXml(pugi::xml_node node) const {
    const std::string_view full(node.name());
    const std::size_t colon = full.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : full.substr(0, colon);
    bool found = false;
    const std::string_view space = NamespaceOf(node, prefix, found);
    // No namespace at all (or an undeclared prefix) is taken as LandXML: many files
    // of other programs declare none.
    return !found || space.empty() || space.substr(0, NamespacePrefix.size()) == NamespacePrefix;
}

// Use value only when the result is true. from_chars does not depend on the locale, so the decimal
// sign is a point.
bool ParseReal(std::string_view text, double& value) {
    std::size_t first = 0, last = text.size();
    while (first < last && Space(text[first]))
        ++first;
    while (last > first && Space(text[last - 1]))
        --last;
    if (first == last)
        return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last;
    // XML Schema numbers may carry a "+", which from_chars does not take; after it
    // only a digit or a point may follow.
    if (*begin == '+' && (++begin == end || *begin == '-'))
        return false;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // ptr == end refuses trailing characters as in "12m". from_chars also accepts "inf" and "nan",
    // for which value - value is not 0.
    return ec == std::errc() && ptr == end && value - value == 0; // finite
}

// to_chars gives the shortest text that reads back to the same double, such as "0.1", and 32
// characters are enough for it. Infinity would come out as "inf", which ParseReal refuses, so
// callers have to check for finite values first.
std::string FormatReal(double value) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

namespace {

// Whether the text is well-formed UTF-8: no stray continuation byte, no overlong
// form, no surrogate and nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned int code = 0, least = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            extra = 1, code = byte & 0x1Fu, least = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2, code = byte & 0x0Fu, least = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3, code = byte & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, before the loop reads past
        // it.
        if (text.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // C1 81 gives code 0x41, below the least 0x80 for two bytes, so it is overlong. ED A0 80
        // gives 0xD800, a surrogate.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

std::string Utf8Text(std::string_view text) {
    // U+FFFD, for the characters that XML 1.0 does not allow in a document, not even
    // as a character reference: the C0 controls but tab, line feed and carriage
    // return, and U+FFFE and U+FFFF.
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    // Decided once for the whole text: a single malformed sequence makes all bytes from 0x80 up
    // count as Latin-1 characters.
    const bool utf8 = IsUtf8(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
                out += replacement;
            else
                out.push_back(text[i]);
            ++i;
        } else if (!utf8) {
            // Latin-1 bytes equal their code points and need two bytes in UTF-8: E4 becomes C3 A4.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
            ++i;
        } else {
            // The lead byte alone gives the length, and the sequence is known to be complete,
            // because IsUtf8 has checked the text.
            const std::size_t n = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : 4;
            const std::string_view sequence = text.substr(i, n);
            if (sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF")
                out += replacement;
            else
                out += sequence;
            i += n;
        }
    }
    return out;
}

} // namespace tarn::landxml
