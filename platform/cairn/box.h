#pragma once

#include <algorithm>
#include <limits>

#include "platform/cairn/coord.h"
#include "tarn/base/export.h"

namespace tool {

// An axis-parallel extent in space. An empty box holds no coordinate: its minimum
// is above its maximum on every axis.
struct TARN_API Box {
    double minX, minY, minZ, maxX, maxY, maxZ;

    Box() { Clear(); }
    Box(double x1, double y1, double x2, double y2) { Set(x1, y1, x2, y2); }

    void Clear() {
        minX = minY = minZ = std::numeric_limits<double>::infinity();
        maxX = maxY = maxZ = -std::numeric_limits<double>::infinity();
    }
    // Plan extent from two corners in any order; Z stays empty.
    void Set(double x1, double y1, double x2, double y2) {
        Clear();
        minX = std::min(x1, x2);
        maxX = std::max(x1, x2);
        minY = std::min(y1, y2);
        maxY = std::max(y1, y2);
    }
    bool Empty() const { return !(minX <= maxX && minY <= maxY); }
    bool HasZ() const { return minZ <= maxZ; }

    void Expand(double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    void Expand(double x, double y, double z) {
        Expand(x, y);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    void Expand(const Box& other) {
        minX = std::min(minX, other.minX);
        maxX = std::max(maxX, other.maxX);
        minY = std::min(minY, other.minY);
        maxY = std::max(maxY, other.maxY);
        minZ = std::min(minZ, other.minZ);
        maxZ = std::max(maxZ, other.maxZ);
    }
    // Grows a non-empty box by a distance on every side in plan.
    void Expand(double distance) {
        if (Empty())
            return;
        minX -= distance;
        minY -= distance;
        maxX += distance;
        maxY += distance;
    }

    // Plan tests; the border belongs to the box.
    bool Inside(double x, double y) const {
        return x >= minX && x <= maxX && y >= minY && y <= maxY;
    }
    bool Inside(const Box& other) const {
        return !other.Empty() && other.minX >= minX && other.maxX <= maxX && other.minY >= minY &&
               other.maxY <= maxY;
    }
    bool Overlaps(const Box& other) const {
        return !Empty() && !other.Empty() && other.minX <= maxX && other.maxX >= minX &&
               other.minY <= maxY && other.maxY >= minY;
    }
    double CenterX() const { return (minX + maxX) / 2; }
    double CenterY() const { return (minY + maxY) / 2; }
    double Width() const { return Empty() ? 0 : maxX - minX; }
    double Height() const { return Empty() ? 0 : maxY - minY; }
    // Extent along each axis of the mask (1 X, 2 Y, 4 Z); 0 for an axis outside the
    // mask and for an empty one (a plan box has no Z extent).
    Coord GetSize(unsigned int mask = 7) const {
        auto size = [](double low, double high) { return low <= high ? high - low : 0.0; };
        return {(mask & 1) ? size(minX, maxX) : 0.0, (mask & 2) ? size(minY, maxY) : 0.0,
                (mask & 4) ? size(minZ, maxZ) : 0.0};
    }

    bool operator==(const Box&) const = default;
};

} // namespace tool
