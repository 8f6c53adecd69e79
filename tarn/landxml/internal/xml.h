#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarn::landxml {

// The namespace of LandXML documents of every version (…/LandXML-1.2 and so on).
inline constexpr std::string_view NamespacePrefix = "http://www.landxml.org/schema/LandXML";

// A parsed document with its text, which the reader needs for the line numbers of
// its messages. Every failure is Exception "VA_ERROR_FILE_FORMAT" with "line N: ".
class LxSource {
public:
    // Parses the text (taken as UTF-8 or another 8-bit encoding as it stands; the
    // reader makes its names UTF-8 with Utf8Text).
    // Malformed XML throws with the line of the fault.
    explicit LxSource(std::string text);
    LxSource(const LxSource&) = delete;
    LxSource& operator=(const LxSource&) = delete;

    pugi::xml_node Root() const { return document_.document_element(); }

    // The line (from 1) of a byte offset in the text, or of an element.
    std::size_t LineOf(std::ptrdiff_t offset) const;
    std::size_t LineOf(pugi::xml_node node) const { return LineOf(node.offset_debug()); }
    [[noreturn]] void Fail(pugi::xml_node node, const std::string& message) const;

    // An attribute that must be present.
    pugi::xml_attribute Required(pugi::xml_node node, const char* name) const;
    // An attribute as a finite number; def when it is absent.
    double Real(pugi::xml_node node, const char* name, double def) const;
    // A required attribute as a finite number.
    double RequiredReal(pugi::xml_node node, const char* name) const;
    // The numbers of an element's text, separated by white space.
    std::vector<double> Numbers(pugi::xml_node node) const;
    // The words of an element's text, separated by white space.
    static std::vector<std::string> Words(pugi::xml_node node);

    // Calls f(child) for every child element of node that has the local name and
    // belongs to LandXML: it is in no namespace, in a LandXML namespace, or its prefix
    // is not declared. Elements of other namespaces (a program's own extensions) are
    // passed by.
    template <class F> void ForChildren(pugi::xml_node node, std::string_view name, F&& f) const;
    // Whether the element is a LandXML element (as ForChildren decides).
    bool IsLandXml(pugi::xml_node node) const;

private:
    // The namespace that the prefix (empty: the default namespace) has at the
    // element, from the nearest declaration on it or an ancestor; found is false when
    // none declares it. A walk up the element's ancestors, each looked up in
    // declarations_, so that elements with many attributes are not read again for
    // every element below them.
    std::string_view NamespaceOf(pugi::xml_node node, std::string_view prefix, bool& found) const;

    std::string text_;
    pugi::xml_document document_;
    // The namespace declarations (prefix, empty for the default, to namespace) of
    // every element that has any, the first of a prefix winning.
    std::unordered_map<const pugi::xml_node_struct*, std::unordered_map<std::string, std::string>>
        declarations_;
};

// The local part of a name: "lx:CgPoint" gives "CgPoint".
std::string_view LocalName(const char* name);

// A number parsed as a whole (white space around it allowed): false for text that is
// not a finite number.
bool ParseReal(std::string_view text, double& value);
// The fewest digits that read back to the same double.
std::string FormatReal(double value);
// A text of the map for a UTF-8 document: as it stands when it is UTF-8, else its
// bytes taken as Latin-1 characters, so that a document never holds bytes that are
// not UTF-8; the characters XML 1.0 does not allow (C0 controls but tab, line feed
// and carriage return; U+FFFE, U+FFFF) become U+FFFD.
std::string Utf8Text(std::string_view text);

template <class F>
void LxSource::ForChildren(pugi::xml_node node, std::string_view name, F&& f) const {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && LocalName(child.name()) == name &&
            IsLandXml(child))
            f(child);
}

} // namespace tarn::landxml
