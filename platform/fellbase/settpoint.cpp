/*
 * Moves a view's point settings between their members and key=value text, and gives the answers of
 * a display that knows no fonts, symbols or codes. Loading from the settings store first turns the
 * entries it finds into that same text and hands it to the stream reader, so the number checks
 * live in one place. The settings point's name picks the section, so it must be set before such a
 * load.
 */
#include "platform/fellbase/settpoint.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/cairn/settings.h"

double VmSettPoint::GetAlignedOffset(int) const {
    return alignedOffset;
}

namespace {

// True only when strtod used up the whole text, so "2.5" passes while "2.5 mm" and an empty text
// fail. On a false return the value may already be changed.
bool ToDouble(const std::string& text, double& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

} // namespace

bool VmSettPoint::Load(std::istream& in) {
    bool good = true;
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at the line feed only; a carriage return left in the value would fail the
        // number check.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // The first "=" splits the line, so a value may hold more of them. Nothing is trimmed:
        // "Flags =1" has the key "Flags " and is skipped.
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "Name") {
            name_ = value;
            continue;
        }
        if (key == "Attributes") {
            // The list read replaces the old one, and an empty value leaves it empty. "A,,B" gives
            // three names, the middle one empty.
            attributes.clear();
            std::string::size_type start = 0;
            while (!value.empty()) {
                auto comma = value.find(',', start);
                attributes.push_back(value.substr(start, comma - start));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
            continue;
        }
        double number = 0;
        bool known = key == "Flags" || key == "LabelSwitches" || key == "LabelKind" ||
                     key == "LabelOptions" || key == "Decimals" || key == "TextSize" ||
                     key == "Alignment" || key == "AlignedOffset" || key == "Options" ||
                     key == "Level";
        if (!known)
            continue;
        // A bad number leaves its member as it was; the lines after it are still read.
        if (!ToDouble(value, number)) {
            good = false;
            continue;
        }
        // Whole-number members drop the fraction, so "2.9" becomes 2. Of the known keys only
        // AlignedOffset reaches the last branch.
        if (key == "Flags")
            flags = static_cast<unsigned int>(number);
        else if (key == "LabelSwitches")
            labelSwitches = static_cast<unsigned int>(number);
        else if (key == "LabelKind")
            labelKind = static_cast<unsigned int>(number);
        else if (key == "LabelOptions")
            labelOptions = static_cast<unsigned int>(number);
        else if (key == "Decimals")
            decimals = static_cast<int>(number);
        else if (key == "TextSize")
            textSize = number;
        else if (key == "Alignment")
            alignment = static_cast<int>(number);
        else if (key == "Options")
            options = static_cast<unsigned int>(number);
        else if (key == "Level")
            level = static_cast<int>(number);
        else
            alignedOffset = number;
    }
    return good;
}

bool VmSettPoint::Load(const cairn::Config& config) {
    static const char* const keys[] = {"Flags",      "LabelSwitches", "LabelKind", "LabelOptions",
                                       "Decimals",   "TextSize",      "Alignment", "AlignedOffset",
                                       "Attributes", "Options",       "Level"};
    bool found = false;
    std::ostringstream text;
    for (const char* key : keys) {
        std::string value;
        if (config.Lookup(name_, key, value)) {
            text << key << '=' << value << '\n';
            found = true;
        }
    }
    // Name is not among the keys, but a stored value with a line break could bring in such a line,
    // so the section name is put back.
    std::string name = name_;
    std::istringstream in(text.str());
    Load(in);
    name_ = name;
    return found;
}

bool VmSettPoint::Load() {
    return Load(cairn::Settings::GetConfig());
}

void VmSettPoint::Save(std::ostream& out) const {
    out << "Name=" << name_ << "\nFlags=" << flags << "\nLabelSwitches=" << labelSwitches
        << "\nLabelKind=" << labelKind << "\nLabelOptions=" << labelOptions
        << "\nDecimals=" << decimals << "\nTextSize=" << textSize << "\nAlignment=" << alignment
        << "\nAlignedOffset=" << alignedOffset << "\nOptions=" << options << "\nLevel=" << level
        << "\nAttributes=";
    for (std::size_t i = 0; i < attributes.size(); ++i)
        out << (i ? "," : "") << attributes[i];
    out << "\n";
}

std::uint32_t VmDisplay::GetColor(int index) const {
    // The sixteen classic indexed colours; index 1 is black, as new draw data uses it.
    static const std::uint32_t table[16] = {0xFF000000, 0xFF000000, 0xFFFF0000, 0xFF00FF00,
                                            0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF,
                                            0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000,
                                            0xFF008080, 0xFF800080, 0xFF808080, 0xFFFFFFFF};
    return index >= 0 && index < 16 ? table[index] : 0xFF000000;
}

const VmFont* VmDisplay::GetFont(const std::string&) const {
    return nullptr;
}
const VmSymbol* VmDisplay::GetSymbol(const std::string&) const {
    return nullptr;
}
const VmDrawData* VmDisplay::GetDraw(const std::string&, int) const {
    return nullptr;
}
// Goes through the virtual GetDraw, so a display that overrides only that one gets its own lookup
// here too.
const VmDrawData* VmDisplay::SetDraw(const std::string& code, int kind) {
    return GetDraw(code, kind);
}

std::string VmDisplay::GetSymbolName(const std::string&) const {
    return {};
}
