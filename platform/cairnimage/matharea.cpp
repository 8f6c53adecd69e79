#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cairnimage/image.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/stream.h"

namespace cairn {

namespace {

// Georeference files are a few lines; more than this many are not looked at.
constexpr int kMaxLines = 4096;

std::vector<std::string> Lines(VmInput& in) {
    std::vector<std::string> lines;
    std::string line;
    while (static_cast<int>(lines.size()) < kMaxLines && in.GetBuffer(line))
        lines.push_back(line);
    return lines;
}

// The number at the start of a text (after blanks); 0 when there is none.
double Number(const std::string& text, std::size_t from = 0) {
    return from < text.size() ? std::atof(text.c_str() + from) : 0.0;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

tool::Box Crd(VmInput& in) {
    std::vector<std::string> lines = Lines(in);
    std::string all;
    for (const std::string& line : lines)
        all += line + " ";
    double v[4] = {0, 0, 0, 0};
    const char* at = all.c_str();
    for (double& value : v) {
        char* end = nullptr;
        value = std::strtod(at, &end);
        if (end == at)
            break;
        at = end;
    }
    // The file holds the map's axes; the image files' order is east, north.
    if (GetXySystem() != 0)
        return tool::Box(v[1], v[0], v[3], v[2]);
    return tool::Box(v[0], v[1], v[2], v[3]);
}

tool::Box World(VmInput& in, int width, int height) {
    std::vector<std::string> lines = Lines(in);
    double t[6] = {0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 6 && i < lines.size(); ++i)
        t[i] = Number(lines[i]);
    // x = C + A i + B j, y = F + D i + E j at the centre of pixel (i, j) from the upper
    // left: the outer corners lie half a pixel further out.
    const double a = t[0], d = t[1], b = t[2], e = t[3], c = t[4], f = t[5];
    tool::Box box;
    for (double i : {-0.5, width - 0.5})
        for (double j : {-0.5, height - 0.5})
            box.Expand(c + a * i + b * j, f + d * i + e * j);
    return box;
}

tool::Box Ers(VmInput& in, int width, int height) {
    double xdim = 0, ydim = 0, east = 0, north = 0, cellX = 0, cellY = 0;
    bool haveEast = false, haveNorth = false;
    for (const std::string& line : Lines(in)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::size_t from = 0;
        while (from < eq && std::isspace(static_cast<unsigned char>(line[from])))
            ++from;
        std::size_t to = eq;
        while (to > from && std::isspace(static_cast<unsigned char>(line[to - 1])))
            --to;
        const std::string key = Lower(line.substr(from, to - from));
        const double value = Number(line, eq + 1);
        if (key == "xdimension")
            xdim = value;
        else if (key == "ydimension")
            ydim = value;
        else if (key == "eastings")
            east = value, haveEast = true;
        else if (key == "northings")
            north = value, haveNorth = true;
        else if (key == "registrationcellx")
            cellX = value;
        else if (key == "registrationcelly")
            cellY = value;
    }
    if (!haveEast || !haveNorth)
        return {};
    const double west = east - cellX * xdim;
    const double top = north + cellY * ydim;
    return tool::Box(west, top - height * ydim, west + width * xdim, top);
}

} // namespace

tool::Box Image::ReadMathArea(VmInput& in, const std::string& extension, int width, int height) {
    const std::string ext = Lower(extension);
    if (ext == "crd")
        return Crd(in);
    if (ext == "ers")
        return Ers(in, width, height);
    return World(in, width, height);
}

tool::Box Image::ReadMathArea(const Path& path, int width, int height) {
    std::ifstream file(path.String(), std::ios::binary);
    if (!file)
        return {};
    VmInput in(file);
    return ReadMathArea(in, path.GetExtension(), width, height);
}

} // namespace cairn
