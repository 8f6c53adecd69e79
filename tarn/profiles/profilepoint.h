#pragma once

#include <string_view>

#include "platform/fellbase/coord.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/model/point.h"

// A point of a profile: a map coordinate (its Z the height), the point data, A (the
// position along the profile: the offset along the section line in a cross section,
// the chainage along the line in a profile made from a line) and B (the distance off
// the section line). The links chain it into a profile, which owns it.
//
// Item flags read by the profiles: 0x1000 the gap flag (no segment from the previous
// point to this one), 0x10000000 selected.
class TARN_API RmProfilePoint : public RmAZPoint, public VtLink<RmProfilePoint> {
public:
    static constexpr int TypeProfilePoint = tarn::element::ProfilePoint;

    RmProfilePoint();
    // Coordinate, data, A and B; no links.
    RmProfilePoint(const RmProfilePoint& other);
    // Coordinate, data, A and B; type 91.
    explicit RmProfilePoint(const RmAZPoint& other);
    // Coordinate and data; A as given, B 0, type 91.
    RmProfilePoint(const RmListPoint& point, const double& a);
    RmProfilePoint(const VmCoord& coord, const double& a);
    // Reads one record in the stream's version.
    explicit RmProfilePoint(VmInput& in);
    RmProfilePoint& operator=(const RmProfilePoint&) = delete;

    // A new point at the coordinate with A 0, owned by the caller.
    static RmProfilePoint* Create(const VmCoord& coord) { return new RmProfilePoint(coord, 0.0); }

    // The record: the point head of the version, A and B, then the data record with
    // the fields of the mask (bit 0 T1 ... bit 5 T6). 46 bytes of head in versions 18
    // and 28, 44 in 23. A version 13 stream has no profile point record and is
    // refused with "VA_ERROR_FILE_FORMAT".
    void Read(VmInput& in);
    void Write(VmOutput& out, unsigned int mask = MaskAllFields) const;
    unsigned int ItemSize(VmFileVersion version, unsigned int mask = MaskAllFields) const;

    // "A" exactly: in a cross-section file the chainage of the cross section that
    // holds the point's profile; "B" exactly: there the point's A. Otherwise as an
    // A-Z point ("A..." A, "B..." B, else the plain point's values).
    double GetCoord(std::string_view name) const override;

    bool IsGap() const { return HasItemFlag(VmItem::FlagHidden); }
};
