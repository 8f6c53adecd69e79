#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fellbase/helmert.h"
#include "platform/fellbase/input.h"
#include "tarn/raster/internal/georef.h"

namespace tarn::raster {

namespace {

// The longest piece of a line that the readers look at.
constexpr std::size_t kPiece = 127;

// The characters from at up to the delimiter (not included; at most kPiece of them);
// at then stands at the delimiter, so the next piece begins with it.
std::string Piece(const std::string& line, std::size_t& at, char delimiter) {
    const std::size_t from = at;
    while (at < line.size() && line[at] != delimiter && at - from < kPiece)
        ++at;
    return line.substr(from, at - from);
}

double Number(const std::string& text, std::size_t from) {
    return from < text.size() ? std::atof(text.c_str() + from) : 0.0;
}

// A piece that begins with the character, after blanks (lines of control points are
// often indented).
bool Begins(const std::string& piece, char c, std::size_t& after) {
    std::size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t'))
        ++i;
    if (i < piece.size() && piece[i] == c) {
        after = i + 1;
        return true;
    }
    return false;
}

} // namespace

bool HasExtent(const tool::Box& box) {
    return !box.Empty() && std::isfinite(box.minX) && std::isfinite(box.minY) &&
           std::isfinite(box.maxX) && std::isfinite(box.maxY) && box.maxX > box.minX &&
           box.maxY > box.minY;
}

void ReadTabPoints(VmInput& in, int height, cairn::CoordStore& store) {
    std::string line;
    while (in.GetBuffer(line)) {
        std::size_t at = 0, after = 0;
        const std::string first = Piece(line, at, ',');
        if (!Begins(first, '(', after))
            continue;
        const double mapX = Number(first, after);
        const std::string second = Piece(line, at, ')');
        const double mapY = Number(second, 1);
        Piece(line, at, '(');
        const std::string third = Piece(line, at, ',');
        if (!Begins(third, '(', after))
            continue;
        const double column = Number(third, after);
        const std::string fourth = Piece(line, at, ')');
        const double row = Number(fourth, 1);
        store.Add(VmCoord(column, height - row), VmCoord(mapX, mapY), "", 3);
    }
}

tool::Box ReadTab(VmInput& in, int width, int height) {
    cairn::HelmertStore helmert;
    ReadTabPoints(in, height, helmert.GetStore());
    if (helmert.GetStore().Size() < 1 || !helmert.Calculate())
        return {};
    // The whole image, not only the box of its control points, goes through the fit.
    tool::Box box(0, 0, width, height);
    helmert.GetHelmert().TransformBox(box);
    return box;
}

tool::Box ReadIni(VmInput& in) {
    std::string line;
    if (!in.GetBuffer(line))
        return {};
    double values[4] = {0, 0, 0, 0};
    for (double& value : values) {
        if (!in.GetBuffer(line))
            break;
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            value = Number(line, eq + 1);
    }
    return tool::Box(values[1], values[0], values[3], values[2]);
}

tool::Box ReadAtt(VmInput& in, int width, int height) {
    double scale = 1, unit = 1, originX = 0, originY = 0;
    std::string line;
    while (in.GetBuffer(line)) {
        if (line.rfind("SCALE", 0) == 0)
            std::sscanf(line.c_str() + 5, "%lf", &scale);
        else if (line.rfind("UNIT", 0) == 0)
            std::sscanf(line.c_str() + 4, "%lf", &unit);
        else if (line.rfind("ORIGIN", 0) == 0)
            std::sscanf(line.c_str() + 6, "%lf%lf", &originX, &originY);
    }
    if (unit == 0)
        return {};
    const double pixel = scale / 10 / unit;
    return tool::Box(originX, originY - pixel * height, originX + pixel * width, originY);
}

} // namespace tarn::raster
