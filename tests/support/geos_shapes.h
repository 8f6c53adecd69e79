#pragma once

// The random shapes as geometries of the GEOS C API, for the programs that compare
// with it. Only those programs link GEOS; the library never does.

#include <geos_c.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "random_lines.h"

namespace tarn::test {

// A GEOS context of its own (the reentrant API): errors end in an exception.
class GeosContext {
public:
    GeosContext() : handle_(GEOS_init_r()) {
        GEOSContext_setErrorMessageHandler_r(handle_, &GeosContext::OnError, this);
    }
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;
    ~GeosContext() { GEOS_finish_r(handle_); }

    GEOSContextHandle_t Handle() const { return handle_; }
    operator GEOSContextHandle_t() const { return handle_; }
    const std::string& LastError() const { return error_; }

private:
    static void OnError(const char* message, void* self) {
        static_cast<GeosContext*>(self)->error_ = message;
    }
    GEOSContextHandle_t handle_;
    std::string error_;
};

struct GeosDeleter {
    GEOSContextHandle_t handle;
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(handle, g); }
    void operator()(const GEOSPreparedGeometry* g) const { GEOSPreparedGeom_destroy_r(handle, g); }
    void operator()(GEOSCoordSequence* s) const { GEOSCoordSeq_destroy_r(handle, s); }
};
using GeosGeometry = std::unique_ptr<GEOSGeometry, GeosDeleter>;
using GeosPrepared = std::unique_ptr<const GEOSPreparedGeometry, GeosDeleter>;
using GeosSequence = std::unique_ptr<GEOSCoordSequence, GeosDeleter>;

inline GeosGeometry Own(const GeosContext& geos, GEOSGeometry* g) {
    if (!g)
        throw std::runtime_error("GEOS: " + geos.LastError());
    return GeosGeometry(g, GeosDeleter{geos});
}

// The vertices as a coordinate sequence; with close the first vertex is repeated
// at the end unless it is already there.
inline GEOSCoordSequence* MakeSequence(const GeosContext& geos, const std::vector<ShapeXY>& xy,
                                       bool close) {
    std::vector<double> buffer;
    buffer.reserve(2 * xy.size() + 2);
    for (const ShapeXY& p : xy)
        buffer.push_back(p.x), buffer.push_back(p.y);
    if (close && !(xy.front() == xy.back()))
        buffer.push_back(xy.front().x), buffer.push_back(xy.front().y);
    return GEOSCoordSeq_copyFromBuffer_r(geos, buffer.data(),
                                         static_cast<unsigned int>(buffer.size() / 2), 0, 0);
}

// The vertices as they stand: the line of the shape, with no closing piece added.
inline GeosGeometry MakeGeosLine(const GeosContext& geos, const RandomShape& s) {
    return Own(geos, GEOSGeom_createLineString_r(geos, MakeSequence(geos, s.xy, false)));
}

// The polygon the ring bounds (its closing piece added when the shape is open).
inline GeosGeometry MakeGeosPolygon(const GeosContext& geos, const RandomShape& s) {
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(geos, MakeSequence(geos, s.xy, true));
    if (!shell)
        throw std::runtime_error("GEOS: " + geos.LastError());
    return Own(geos, GEOSGeom_createPolygon_r(geos, shell, nullptr, 0));
}

inline GeosGeometry MakeGeosPoint(const GeosContext& geos, ShapeXY p) {
    return Own(geos, GEOSGeom_createPointFromXY_r(geos, p.x, p.y));
}

// The parts of a result: its points, and the pieces of its lines (stretches where
// two intersected lines overlap), each piece as its two ends.
struct GeosParts {
    std::vector<ShapeXY> points;
    std::vector<std::pair<ShapeXY, ShapeXY>> pieces;
};

inline void CollectParts(const GeosContext& geos, const GEOSGeometry* g, GeosParts& out) {
    const int type = GEOSGeomTypeId_r(geos, g);
    if (GEOSisEmpty_r(geos, g) == 1)
        return;
    if (type == GEOS_POINT) {
        ShapeXY p{};
        GEOSGeomGetX_r(geos, g, &p.x);
        GEOSGeomGetY_r(geos, g, &p.y);
        out.points.push_back(p);
    } else if (type == GEOS_LINESTRING) {
        const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(geos, g);
        unsigned int n = 0;
        GEOSCoordSeq_getSize_r(geos, seq, &n);
        ShapeXY from{}, to{};
        for (unsigned int i = 0; i < n; ++i, from = to) {
            GEOSCoordSeq_getXY_r(geos, seq, i, &to.x, &to.y);
            if (i > 0)
                out.pieces.emplace_back(from, to);
        }
    } else if (type == GEOS_MULTIPOINT || type == GEOS_MULTILINESTRING ||
               type == GEOS_GEOMETRYCOLLECTION) {
        const int n = GEOSGetNumGeometries_r(geos, g);
        for (int i = 0; i < n; ++i)
            CollectParts(geos, GEOSGetGeometryN_r(geos, g, i), out);
    }
}

} // namespace tarn::test
