#pragma once

#include "platform/cairn/angle.h"
#include "platform/cairn/box.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/model/point.h"

class VmGraph;

// A station of an alignment: a point with its chainage A, the direction of the cross
// section taken there and that cross section's extent, left and right, as signed
// distances along the direction from the point. B is carried but means nothing to
// the section list. The links chain the section into a section list, which owns it.
class TARN_API RmSection : public RmAZPoint, public VtLink<RmSection> {
public:
    // Item type of a cross-section station (also the type of a list's sentinel).
    static constexpr int TypeSection = tarn::element::SectionPoint;
    static constexpr double DefaultRight = 5.0;

    explicit RmSection(char type = static_cast<char>(TypeSection));
    // Point, data, A, B, direction, left and right; no links.
    RmSection(const RmSection& other);
    // Reads one record in the stream's version.
    explicit RmSection(VmInput& in);
    RmSection& operator=(const RmSection&) = delete;

    // Takes the other's coordinate, its six fields and all its attributes, A, B,
    // direction, left and right.
    RmSection& SetSection(const RmSection& other);

    const tool::Angle& GetDirection() const { return direction_; }
    void SetDirection(const tool::Angle& direction) { direction_ = direction; }
    double GetLeft() const { return left_; }
    void SetLeft(double left) { left_ = left; }
    double GetRight() const { return right_; }
    void SetRight(double right) { right_ = right; }

    // The record: the point head of the version, A, B, left, right and the direction
    // (radians), then the data record with all six fields. Reading does not take B
    // back (a read section keeps the B it had). A version 13 stream has no section
    // record and is refused with "VA_ERROR_FILE_FORMAT". Version 18 keeps the type in
    // one byte: a larger type is refused with "VA_ERROR_FILE_WRITE", as is a type
    // whose low byte (the record's first) is 0, 1 or 11, which readers take for an
    // element end, draw data or an attribute.
    void Read(VmInput& in);
    void Write(VmOutput& out) const;
    // The bytes Write produces: 70 in versions 18 and 28, 68 in 23, plus the data.
    unsigned int ItemSize(VmFileVersion version) const;

    // The extent of the cross section: its two ends (the point moved by left and by
    // right along the direction), with Z; turned by the graph when one is given.
    virtual tool::Box GetArea(VmGraph* graph);

private:
    tool::Angle direction_;
    double left_ = 0;
    double right_ = DefaultRight;
};
