#include "platform/fellbase/symbol.h"

#include <cstdlib>
#include <sstream>

#include "platform/fellbase/exception.h"

namespace {

std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Strict number parse of a whole token.
bool ParseDouble(const std::string& text, double& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::string Trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads the lines of a section up to the next "[" line; calls parse on each.
template <class Parse> void ReadSection(VmInput& in, Parse parse) {
    std::string line;
    while (in.peek() >= 0 && in.peek() != '[') {
        if (in.Comment()) {
            in.GetBuffer(line);
            continue;
        }
        if (in.peek() == '[')
            break;
        in.GetBuffer(line);
        line = Trimmed(line);
        if (line.empty())
            continue;
        if (!parse(line))
            in.Fail("malformed line \"" + line.substr(0, 40) + "\"");
    }
}

} // namespace

void VmSymbol::Build(int left, int right) {
    if (left && right)
        return;
    if (!left && !right) {
        strokes_.clear();
        return;
    }
    // Keeps x <= 0 for the left half; the right half is the mirror case.
    auto keep = [&](const Vertex& v) { return left ? v.x <= 0 : v.x >= 0; };
    std::vector<Stroke> result;
    for (const Stroke& stroke : strokes_) {
        Stroke piece;
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            const Vertex& v = stroke[i];
            if (i > 0) {
                const Vertex& u = stroke[i - 1];
                if (keep(u) != keep(v) && u.x != v.x) {
                    double t = u.x / (u.x - v.x);
                    Vertex cut{0, u.y + t * (v.y - u.y)};
                    piece.push_back(cut);
                    if (!keep(v)) {
                        if (piece.size() > 1)
                            result.push_back(piece);
                        piece.clear();
                    }
                }
            }
            if (keep(v))
                piece.push_back(v);
        }
        if (piece.size() > 1 || (stroke.size() == 1 && piece.size() == 1))
            result.push_back(piece);
    }
    strokes_ = std::move(result);
}

std::string VmSymbol::ToText() const {
    std::string text = name_ + "," + std::to_string(number_) + ":";
    for (std::size_t s = 0; s < strokes_.size(); ++s) {
        if (s > 0)
            text += "|";
        for (std::size_t i = 0; i < strokes_[s].size(); ++i) {
            if (i > 0)
                text += ",";
            text += Number(strokes_[s][i].x) + " " + Number(strokes_[s][i].y);
        }
    }
    return text;
}

bool VmSymbol::FromText(const std::string& line) {
    auto colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    auto head = Split(line.substr(0, colon), ',');
    double number = 0;
    if (head.size() != 2 || Trimmed(head[0]).empty() || !ParseDouble(Trimmed(head[1]), number))
        return false;
    std::vector<Stroke> strokes;
    std::string body = Trimmed(line.substr(colon + 1));
    if (!body.empty()) {
        for (const std::string& part : Split(body, '|')) {
            Stroke stroke;
            for (const std::string& vertex : Split(part, ',')) {
                std::istringstream in(vertex);
                Vertex v;
                std::string rest;
                if (!(in >> v.x >> v.y) || (in >> rest))
                    return false;
                stroke.push_back(v);
            }
            strokes.push_back(std::move(stroke));
        }
    }
    name_ = Trimmed(head[0]);
    number_ = static_cast<int>(number);
    strokes_ = std::move(strokes);
    return true;
}

VmSymbolList::VmSymbolList(const VmSymbolList& other) {
    *this = other;
}

VmSymbolList& VmSymbolList::operator=(const VmSymbolList& other) {
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<VmSymbol>> copy;
    for (const auto& symbol : other.symbols_)
        copy.push_back(std::make_unique<VmSymbol>(*symbol));
    symbols_ = std::move(copy);
    return *this;
}

VmSymbol* VmSymbolList::GetItem(int index) const {
    if (index < 0 || index >= Amount())
        return nullptr;
    return symbols_[static_cast<std::size_t>(index)].get();
}

VmSymbol* VmSymbolList::Add(std::unique_ptr<VmSymbol> symbol) {
    for (auto& held : symbols_)
        if (held->GetName() == symbol->GetName()) {
            held = std::move(symbol);
            return held.get();
        }
    symbols_.push_back(std::move(symbol));
    return symbols_.back().get();
}

VmSymbol* VmSymbolList::Find(const std::string& name, bool fallback) const {
    for (const auto& symbol : symbols_)
        if (symbol->GetName() == name)
            return symbol.get();
    return fallback && !symbols_.empty() ? symbols_.front().get() : nullptr;
}

void VmSymbolList::Read(VmInput& in) {
    ReadSection(in, [&](const std::string& line) {
        auto symbol = std::make_unique<VmSymbol>();
        if (!symbol->FromText(line))
            return false;
        Add(std::move(symbol));
        return true;
    });
}

void VmSymbolList::Write(VmOutput& out) const {
    for (const auto& symbol : symbols_) {
        out << symbol->ToText();
        out.EndLine();
    }
    out.EndLine();
}

std::string VmFont::ToText() const {
    return name_ + "," + face_ + "," + Number(height_) + "," + std::to_string(flags_);
}

bool VmFont::FromText(const std::string& line) {
    auto parts = Split(line, ',');
    double height = 0, flags = 0;
    if (parts.size() != 4 || Trimmed(parts[0]).empty() || !ParseDouble(Trimmed(parts[2]), height) ||
        !ParseDouble(Trimmed(parts[3]), flags) || flags < 0)
        return false;
    name_ = Trimmed(parts[0]);
    face_ = Trimmed(parts[1]);
    height_ = height;
    flags_ = static_cast<unsigned int>(flags);
    return true;
}

VmFontList::VmFontList(const VmFontList& other) {
    *this = other;
}

VmFontList& VmFontList::operator=(const VmFontList& other) {
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<VmFont>> copy;
    for (const auto& font : other.fonts_)
        copy.push_back(std::make_unique<VmFont>(*font));
    fonts_ = std::move(copy);
    return *this;
}

VmFont* VmFontList::GetItem(int index) const {
    if (index < 0 || index >= Amount())
        return nullptr;
    return fonts_[static_cast<std::size_t>(index)].get();
}

VmFont* VmFontList::Add(std::unique_ptr<VmFont> font) {
    for (auto& held : fonts_)
        if (held->GetName() == font->GetName()) {
            held = std::move(font);
            return held.get();
        }
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
}

VmFont* VmFontList::Find(const std::string& name, bool fallback) const {
    for (const auto& font : fonts_)
        if (font->GetName() == name)
            return font.get();
    return fallback && !fonts_.empty() ? fonts_.front().get() : nullptr;
}

void VmFontList::Read(VmInput& in) {
    ReadSection(in, [&](const std::string& line) {
        auto font = std::make_unique<VmFont>();
        if (!font->FromText(line))
            return false;
        Add(std::move(font));
        return true;
    });
}

void VmFontList::Write(VmOutput& out) const {
    for (const auto& font : fonts_) {
        out << font->ToText();
        out.EndLine();
    }
    out.EndLine();
}
