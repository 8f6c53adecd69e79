/*
 * Converts drawing symbols and fonts to and from single text lines, and cuts a symbol's polylines
 * at x = 0. Both parsers split a line with Split, strip blanks with Trimmed and check numbers with
 * ParseDouble; they work on local values and assign the members only after the last check, so a
 * refused line leaves the object as it was. VmReadSectionLines feeds such lines from an input to a
 * caller's parse function until the section ends.
 */
#include "platform/fellbase/symbol.h"

#include <climits>
#include <cstdlib>
#include <sstream>

#include "platform/fellbase/exception.h"

namespace {

std::string Number(double v) {
    // Default stream formatting keeps six significant digits: 0.12345678 becomes 0.123457.
    std::ostringstream out;
    out << v;
    return out.str();
}

// Strict number parse of a whole token.
bool ParseDouble(const std::string& text, double& value) {
    // Without this test an empty token would pass as 0, since strtod stops where it began and that
    // is also the end of the text.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// Empty parts are kept, so callers can rely on the count: "a,,b" gives three parts and an empty
// text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        // When no separator is left, at is npos and the oversized count makes substr take the
        // rest.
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

} // namespace

// A vertex on x = 0 belongs to either half. One stroke can yield several pieces when it crosses
// the axis repeatedly.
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
                    // t is the fraction of the way from u to v at which x reaches 0. From (-1, 0)
                    // to (3, 4) it is -1 / -4 = 0.25, so the cut is (0, 1). The cut ends the piece
                    // when v is dropped and starts a new one when v is kept.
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
        // A stroke that was a single vertex from the start survives as a point.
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
    // The number must fit an int before it is converted (a NaN fails both tests).
    if (head.size() != 2 || Trimmed(head[0]).empty() || !ParseDouble(Trimmed(head[1]), number) ||
        !(number >= static_cast<double>(INT_MIN) && number <= static_cast<double>(INT_MAX)))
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
                // Reading a further word must fail, so "1 2 3" is refused just as "1" is. An empty
                // polyline, as in "1 2||3 4", fails here too.
                if (!(in >> v.x >> v.y) || (in >> rest))
                    return false;
                stroke.push_back(v);
            }
            strokes.push_back(std::move(stroke));
        }
    }
    name_ = Trimmed(head[0]);
    // The conversion drops a fraction: 2.7 is stored as 2.
    number_ = static_cast<int>(number);
    strokes_ = std::move(strokes);
    return true;
}

std::string VmFont::ToText() const {
    return name_ + "," + face_ + "," + Number(height_) + "," + std::to_string(flags_);
}

bool VmFont::FromText(const std::string& line) {
    auto parts = Split(line, ',');
    double height = 0, flags = 0;
    // The face may be empty, but its comma must be there to make four parts.
    if (parts.size() != 4 || Trimmed(parts[0]).empty() || !ParseDouble(Trimmed(parts[2]), height) ||
        !ParseDouble(Trimmed(parts[3]), flags) ||
        !(flags >= 0 && flags <= static_cast<double>(UINT_MAX)))
        return false;
    name_ = Trimmed(parts[0]);
    face_ = Trimmed(parts[1]);
    height_ = height;
    flags_ = static_cast<unsigned int>(flags);
    return true;
}

void VmReadSectionLines(VmInput& in, const std::function<bool(const std::string&)>& parse) {
    std::string line;
    // The '[' stays unread, so the caller finds the next section's header in place.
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
        // A false result from parse ends the reading with an exception that quotes at most 40
        // characters of the line.
        if (!parse(line))
            in.Fail("malformed line \"" + line.substr(0, 40) + "\"");
    }
}
