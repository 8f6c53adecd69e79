#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/cairn/angle.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/model/data.h"

class RmAttrib;
class RmLine;
class RmSort;
class RmTriangle;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// Every point-like element: a coordinate with its flags joined with a data record
// (fields T1 to T6, attributes, text draw data). The point owns its data record; the
// auxiliary pointer is a scratch link for algorithms and owns nothing.
class TARN_API RmListPoint : public VmPoint, public RmData {
public:
    // Element type codes of points.
    static constexpr int TypeListPoint = tarn::element::ListPoint;
    static constexpr int TypeLinePoint = tarn::element::LinePoint;
    // Item flags.
    static constexpr unsigned int FlagMoved = 0x40000;  // already moved by an end point move
    static constexpr unsigned int FlagMarked = 0x80000; // drawn when the graph shows marked only

    explicit RmListPoint(int type = TypeListPoint);
    // Coordinate, item base, draw data and all attributes; no auxiliary pointer.
    RmListPoint(const RmListPoint& other);
    RmListPoint(const VmCoord& coord, int type);
    // Coordinate, attributes and auxiliary pointer; item flags, type and draw data
    // stay.
    RmListPoint& operator=(const RmListPoint& other);
    ~RmListPoint() override;
    // From the pool of small objects: a file holds them by the million.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    // The attribute value; for an empty "#..." id the value of the same id with "_".
    std::string GetData(std::string_view id) const override;
    // The field text of index 0 to 5.
    std::string GetData(int index) const override;
    // By the first character of the name: X, Y, Z the coordinate, D the draw data
    // angle in degrees, G in gon; 0 otherwise.
    virtual double GetCoord(std::string_view name) const;
    virtual void Paint(VmPaint* paint) const;
    VmCoord GetXY() const override { return *this; }

    // Clears the coordinate, the fields and the free attributes.
    void ClearPoint();
    // Copies the coordinate, the fields and the free attributes.
    void SetPoint(const RmListPoint& source);

    // The attribute "TEXT", or null.
    RmAttrib* TextAttribute() { return FindAttribute("TEXT"); }
    const RmAttrib* TextAttribute() const { return FindAttribute("TEXT"); }
    // Colour index and angle of the draw data of "TEXT" (created from the default
    // when missing); nothing without a "TEXT" attribute.
    void SetTextColor(int colorIndex);
    void SetTextAngle(const tool::Angle& angle);
    // The angle of the point's draw data; 0 without one.
    tool::Angle GetAngle() const;
    void SetAngle(const tool::Angle& angle);

    // The link or triangle an algorithm keeps on the point; never stored or copied.
    RmListPoint* GetPointer() const { return static_cast<RmListPoint*>(aux_); }
    void SetPointer(RmListPoint* point) { aux_ = point; }
    RmTriangle* GetTriangle() const { return static_cast<RmTriangle*>(aux_); }
    void SetTriangle(RmTriangle* triangle) { aux_ = triangle; }

    // The line this point belongs to (its parent element when that is a line), or
    // null. Defined with the lines.
    RmLine* GetParentLine() const;

    // Keeps old coordinates when asked, turns the arc sense of mirrored centres,
    // transforms the coordinate and the draw data of the point and its attributes.
    void TransformPoint(cairn::Transformation* transformation);

    // Order by the keys of the sort, then by the running numbers: negative
    // when this point goes first; 0 only for equal numbers.
    int Compare(const RmListPoint* other, const RmSort& sort) const;

    // The label by the graph's settings point: its items joined by "|" (or ","),
    // shown through the code file of the graph's display. Returns the number of lines
    // (the "|" in the text plus 1).
    int GetLabel(std::string& text, const VmGraph* graph) const;

    // Drawing. Paint turns the position into the view and draws through ScrPaint;
    // ScrPaint draws the symbol at a view position (nothing outside the visible
    // extent); PaintSett draws with the graph's settings point; PaintText draws the
    // "TEXT" attribute and returns whether it drew; CheckAttrColor sets the pen from
    // "_RGB" and returns whether there was one.
    void ScrPaint(VmPaint* paint, const VmCoord& view) const;
    void PaintSett(VmPaint* paint) const;
    bool PaintText(VmPaint* paint) const;
    bool CheckAttrColor(VmPaint* paint) const;

private:
    void* aux_ = nullptr;
};

// A point seen against a reference line: A is the position along it (chainage or
// offset along a section line), B the distance off it. The section view draws A
// across and Z up.
class TARN_API RmAZPoint : public RmListPoint {
public:
    explicit RmAZPoint(int type = TypeListPoint);
    RmAZPoint(const RmAZPoint& other) = default;
    RmAZPoint(const RmListPoint& point, int type, double a);
    RmAZPoint(const VmCoord& coord, int type, double a);
    RmAZPoint& operator=(const RmAZPoint& other) = default;

    double GetA() const { return a_; }
    double GetB() const { return b_; }
    void SetA(double a) { a_ = a; }
    void SetB(double b) { b_ = b; }
    void SetAZ(double a, double z);
    void SetAZPoint(double x, double y, double z, double a, double b);
    void SetAZPoint(const VmCoord& coord, double a, double b);
    void SetAZPoint(const RmAZPoint& point);

    // "A..." gives A, "B..." gives B, otherwise as a plain point.
    double GetCoord(std::string_view name) const override;
    // (A, Z, B) with the point's flags when Z is given; else a coordinate without
    // X, Y and Z.
    VmCoord GetXY() const override;

    // Crossing of p1-p2 with p3-p4 in the (A, Z) view; a found crossing becomes this
    // point's A and Z, none clears the Z flag. Returns VmCoord::Intersection's answer.
    bool AZIntersection(const RmAZPoint& p1, const RmAZPoint& p2, const RmAZPoint& p3,
                        const RmAZPoint& p4);

private:
    double a_ = 0;
    double b_ = 0;
};

// The point of point lists and lines: a point with the list links.
class TARN_API RmPoint : public RmListPoint, public VtLink<RmPoint> {
public:
    explicit RmPoint(int type = TypeListPoint);
    RmPoint(const RmPoint& other) = default;
    RmPoint(const RmListPoint& point, int type);
    RmPoint(const VmCoord& coord, int type);
    // Reads one record in the stream's version.
    explicit RmPoint(VmInput& in);
    // A text point: "TEXT" with its own draw data of that size (mm), angle and
    // alignment word, colour index 1.
    RmPoint(const VmCoord& position, std::string_view text, double size, const tool::Angle& angle,
            unsigned int alignment);
    // The links stay.
    RmPoint& operator=(const RmPoint& other) {
        RmListPoint::operator=(other);
        return *this;
    }
    RmPoint& operator=(const RmListPoint& other) {
        RmListPoint::operator=(other);
        return *this;
    }

    // New points owned by the caller.
    static RmPoint* Create(int type = TypeListPoint) { return new RmPoint(type); }
    static RmPoint* Create(const VmCoord& coord, int type) { return new RmPoint(coord, type); }
    static RmPoint* Create(const RmListPoint& point, int type) { return new RmPoint(point, type); }
    static RmPoint* Create(VmInput& in) { return new RmPoint(in); }
    static RmPoint* Create(const VmCoord& position, std::string_view text, double size,
                           const tool::Angle& angle, unsigned int alignment) {
        return new RmPoint(position, text, size, angle, alignment);
    }

    // The record: the fixed head of the version, then the data record with the
    // fields of the mask. ItemSize equals the bytes Write produces.
    unsigned int ItemSize(VmFileVersion version, unsigned int mask = MaskAllFields) const;
    void Read(VmInput& in);
    void Write(VmOutput& out, unsigned int mask = MaskAllFields) const;
};

// Fixed heads of point records, packed and little-endian. Version 18: type (8-bit),
// packed flags (8-bit, coordinate flags OR item flags), record size (32-bit), X, Y, Z.
struct TARN_API RmCoordStruct4 {
    static constexpr unsigned int Size = 30;
    std::uint8_t type = 0;
    std::uint8_t flags = 0;
    std::uint32_t size = 0;
    double x = 0, y = 0, z = 0;

    RmCoordStruct4() = default;
    // itemFlags is the item flag word, packed together with the point's coordinate
    // flags; a null point leaves the coordinates (and its flags) 0.
    RmCoordStruct4(int type, unsigned int itemFlags, unsigned int size, const VmCoord* point);
    void Write(VmOutput& out) const;
    void Read(VmInput& in);
};

// Version 23: type (16-bit), flags (16-bit: item flags & 0xFF00 | coordinate flags
// & 0xFF), X, Y, Z.
struct TARN_API RmCoordStruct5 {
    static constexpr unsigned int Size = 28;
    std::uint16_t type = 0;
    std::uint16_t flags = 0;
    double x = 0, y = 0, z = 0;

    RmCoordStruct5() = default;
    RmCoordStruct5(int type, unsigned int itemFlags, const VmCoord* point);
    void Write(VmOutput& out) const;
    void Read(VmInput& in);
};

// Version 28: type, item flags, coordinate flags (16-bit each), X, Y, Z.
struct TARN_API RmCoordStruct6 {
    static constexpr unsigned int Size = 30;
    std::uint16_t type = 0;
    std::uint16_t itemFlags = 0;
    std::uint16_t coordFlags = 0;
    double x = 0, y = 0, z = 0;

    RmCoordStruct6() = default;
    RmCoordStruct6(int type, unsigned int itemFlags, const VmCoord* point);
    void Write(VmOutput& out) const;
    void Read(VmInput& in);
};

// The heads of A-Z point records: the coordinate head of the version, then A and B.
// A null point leaves A and B 0.
template <class Head> struct RmAZPointHead {
    static constexpr unsigned int Size = Head::Size + 16;
    Head head;
    double a = 0, b = 0;

    RmAZPointHead() = default;
    RmAZPointHead(int type, unsigned int itemFlags, const RmAZPoint* point) requires
        std::is_constructible_v<Head, int, unsigned int, const VmCoord*>
        : head(type, itemFlags, point),
          a(point ? point->GetA() : 0),
          b(point ? point->GetB() : 0) {}
    // The version 18 head also stores the record size.
    RmAZPointHead(int type, unsigned int itemFlags, unsigned int size,
                  const RmAZPoint* point) requires
        std::is_constructible_v<Head, int, unsigned int, unsigned int, const VmCoord*>
        : head(type, itemFlags, size, point),
          a(point ? point->GetA() : 0),
          b(point ? point->GetB() : 0) {}
    void Write(VmOutput& out) const {
        head.Write(out);
        out.WriteDouble(a);
        out.WriteDouble(b);
    }
    void Read(VmInput& in) {
        head.Read(in);
        a = in.ReadDouble();
        b = in.ReadDouble();
    }
};
using RmAZPointStruct4 = RmAZPointHead<RmCoordStruct4>;
using RmAZPointStruct5 = RmAZPointHead<RmCoordStruct5>;
using RmAZPointStruct6 = RmAZPointHead<RmCoordStruct6>;

// The fixed head of a point record in the version of the stream: RmCoordStruct4 in
// version 18, RmCoordStruct5 in 23, RmCoordStruct6 in 28. Every record that starts
// with a point head reads and writes it through here, so the flag packing of each
// version is written once. (Version 13 records have a head of their own.)
struct TARN_API RmPointHead {
    int type = 0;
    unsigned int itemFlags = 0; // before version 28 only its high byte is stored
    VmCoordFlag coordFlags = 0; // before version 28 only its low byte is stored
    double x = 0, y = 0, z = 0;

    RmPointHead() = default;
    RmPointHead(int type, unsigned int itemFlags, const VmCoord& point);
    // Bytes of the head: 30, 28 and 30 in versions 18, 23 and 28.
    static unsigned int Size(VmFileVersion version);
    // recordSize is the size of the whole record, which version 18 keeps in its head.
    void Write(VmOutput& out, unsigned int recordSize) const;
    // Versions 18, 23 and 28; the flags come back split into item and coordinate
    // flags whatever the version packed.
    void Read(VmInput& in);
};
