/*
 * Builds, copies, edits and transforms points that join a coordinate with a data record. The plain
 * class does the shared work; one derived class adds two values A and B, the other adds list
 * links. The A-B class overrides GetCoord and GetXY, so a caller holding a plain reference still
 * gets A across and Z up, and crossings are computed in that view. Single objects of the three
 * classes made with new take their memory from one pool.
 */
#include "tarn/model/point.h"
#include "tarn/base/constants.h"

#include <utility>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/transformation.h"
#include "tarn/model/attrib.h"
#include "tarn/model/internal/pool.h"

// The class operator new at the end of the file serves derived points too, so their alignment must
// not exceed what the pool gives.
static_assert(alignof(RmAZPoint) <= RmPool::Alignment, "the pool aligns to 8 bytes");

RmListPoint::RmListPoint(int type) {
    SetType(type);
}

// aux_ is not listed here, so the copy starts with its null default; only assignment takes the
// link over.
RmListPoint::RmListPoint(const RmListPoint& other) : VmPoint(other), RmData(other) {}

RmListPoint::RmListPoint(const VmCoord& coord, int type) : VmPoint(coord) {
    SetType(type);
}

RmListPoint& RmListPoint::operator=(const RmListPoint& other) {
    if (this != &other) {
        VmPoint::operator=(other);
        RmData::operator=(other);
        aux_ = other.aux_;
    }
    return *this;
}

RmListPoint::~RmListPoint() = default;

std::string RmListPoint::GetData(std::string_view id) const {
    std::string value = GetString(id);
    // An attribute that exists but is empty counts as missing here: "#RGB" without text is looked
    // up again as "_RGB".
    if (value.empty() && !id.empty() && id[0] == '#') {
        std::string system(id);
        system[0] = '_';
        value = GetString(system);
    }
    return value;
}

std::string RmListPoint::GetData(int index) const {
    return GetString(index);
}

double RmListPoint::GetCoord(std::string_view name) const {
    if (name.empty())
        return 0;
    // Only the first character decides and case matters: "Xold" reads X, while "x" falls to the
    // default and gives 0.
    switch (name[0]) {
    case 'X':
        return X();
    case 'Y':
        return Y();
    case 'Z':
        return Z();
    case 'D':
        return GetDrawData() ? GetDrawData()->GetAngle().GetDegree() : 0;
    case 'G':
        return GetDrawData() ? GetDrawData()->GetAngle().GetGon() : 0;
    default:
        return 0;
    }
}

void RmListPoint::ClearPoint() {
    VmCoord::Clear(7);
    ClearFields(MaskAllFields);
    ClearAttribs(0);
}

void RmListPoint::SetPoint(const RmListPoint& source) {
    if (this == &source)
        return;
    // The qualified call assigns the coordinate part alone. Unlike operator=, this method leaves
    // aux_ as it is.
    VmCoord::operator=(source);
    SetFields(source, MaskAllFields);
    SetAttribs(source, true);
}

void RmListPoint::SetTextColor(int colorIndex) {
    if (RmAttrib* text = TextAttribute())
        text->UseDrawData()->SetColorIndex(colorIndex);
}

void RmListPoint::SetTextAngle(const tool::Angle& angle) {
    if (RmAttrib* text = TextAttribute())
        text->UseDrawData()->SetAngle(angle);
}

tool::Angle RmListPoint::GetAngle() const {
    return GetDrawData() ? GetDrawData()->GetAngle() : tool::Angle();
}

void RmListPoint::SetAngle(const tool::Angle& angle) {
    UseDrawData(nullptr)->SetAngle(angle);
}

void RmListPoint::TransformPoint(cairn::Transformation* transformation) {
    if (!transformation)
        return;
    if (transformation->HasFlag(cairn::Transformation::FlagKeepOld)) {
        // Only the first such transformation keeps the coordinates, so that the
        // attributes always hold the position from before any of them.
        static constexpr struct {
            VmCoordFlag flag;
            const char* id;
        } axes[] = {{FlagX, "_X"}, {FlagY, "_Y"}, {FlagZ, "_Z"}};
        for (const auto& axis : axes) {
            // An axis without a value has nothing to keep, and an id already present holds an
            // earlier position that must not be overwritten.
            if (!HasCoordFlag(axis.flag) || FindAttribute(axis.id))
                continue;
            // Must be read before Transform below replaces the coordinate.
            const double value = axis.flag == FlagX ? X() : axis.flag == FlagY ? Y() : Z();
            SetReal(axis.id, value, transformation->GetDecimals());
        }
    }
    if (HasItemFlag(VmItem::FlagCentre) &&
        transformation->HasFlag(cairn::Transformation::FlagArcSense)) {
        const tool::Coord scaling = transformation->GetScaling();
        // A negative product means one axis is mirrored: scaling (-1, 1) gives -1 and turns the
        // sense, (-1, -1) gives 1, a half turn that keeps it.
        if (scaling.X * scaling.Y < 0)
            ToggleCoordFlag(FlagArcSense);
    }
    transformation->Transform(*this);
    if (!transformation->HasFlag(cairn::Transformation::FlagNoModify))
        Modify();
    // GetDrawData is used instead of UseDrawData, so a point without draw data does not gain any
    // by being transformed.
    if (VmDrawData* draw = GetDrawData())
        draw->Transform(transformation);
    TransformAttribs(transformation);
}

// ---------------------------------------------------------------------------
// RmAZPoint

RmAZPoint::RmAZPoint(int type) : RmListPoint(type) {}

// The copy brings the record of the source; SetType then replaces the type, and B starts at 0.
RmAZPoint::RmAZPoint(const RmListPoint& point, int type, double a) : RmListPoint(point), a_(a) {
    SetType(type);
}

RmAZPoint::RmAZPoint(const VmCoord& coord, int type, double a) : RmListPoint(coord, type), a_(a) {}

void RmAZPoint::SetAZ(double a, double z) {
    a_ = a;
    SetZ(z);
}

void RmAZPoint::SetAZPoint(double x, double y, double z, double a, double b) {
    VmCoord::Set(x, y, z);
    a_ = a;
    b_ = b;
}

void RmAZPoint::SetAZPoint(const VmCoord& coord, double a, double b) {
    VmCoord::operator=(coord);
    a_ = a;
    b_ = b;
}

// Takes the coordinate, A and B only; fields, attributes and aux_ stay, unlike with operator=.
void RmAZPoint::SetAZPoint(const RmAZPoint& point) {
    VmCoord::operator=(point);
    a_ = point.a_;
    b_ = point.b_;
}

double RmAZPoint::GetCoord(std::string_view name) const {
    if (!name.empty() && name[0] == 'A')
        return a_;
    if (!name.empty() && name[0] == 'B')
        return b_;
    return RmListPoint::GetCoord(name);
}

VmCoord RmAZPoint::GetXY() const {
    if (!HasZ())
        return VmCoord();
    VmCoord view(a_, Z(), b_);
    // The point's own flags replace those of the new coordinate, so its X flag now speaks for A
    // and its Y flag for Z. A 12.5, Z 103, B -2 gives the view (12.5, 103, -2).
    view.SetCoordFlags(GetCoordFlags());
    return view;
}

bool RmAZPoint::AZIntersection(const RmAZPoint& p1, const RmAZPoint& p2, const RmAZPoint& p3,
                               const RmAZPoint& p4) {
    VmCoord crossing;
    const bool found =
        crossing.Intersection(p1.GetXY(), p2.GetXY(), p3.GetXY(), p4.GetXY(), tarn::axis::Space);
    // What is stored depends on the coordinates of the crossing, not on the returned answer. The
    // view's Y is a height, so a crossing at (5, 102) sets A to 5 and Z to 102. Without one A
    // keeps its former value.
    if (crossing.HasX() && crossing.HasY())
        SetAZ(crossing.X(), crossing.Y());
    else
        ClearCoordFlag(FlagZ);
    return found;
}

// ---------------------------------------------------------------------------
// RmPoint

RmPoint::RmPoint(int type) : RmListPoint(type) {}

RmPoint::RmPoint(const RmListPoint& point, int type) : RmListPoint(point) {
    SetType(type);
}

RmPoint::RmPoint(const VmCoord& coord, int type) : RmListPoint(coord, type) {}

RmPoint::RmPoint(VmInput& in) : RmListPoint(TypeListPoint) {
    Read(in);
}

RmPoint::RmPoint(const VmCoord& position, std::string_view text, double size,
                 const tool::Angle& angle, unsigned int alignment)
    : RmListPoint(position, TypeListPoint) {
    // The attribute must exist before TextAttribute can find it below.
    SetString("TEXT", text);
    if (RmAttrib* attribute = TextAttribute()) {
        // The default overwrites the whole draw data, so it has to come before the single
        // settings.
        VmDrawData* draw = attribute->UseDrawData();
        *draw = VmDrawData::Default();
        draw->SetFirstSize(size);
        draw->SetSecondSize(size);
        draw->SetAngle(angle);
        draw->SetFlags(alignment);
        draw->SetColorIndex(1);
    }
}

void* RmListPoint::operator new(std::size_t size) {
    return RmPool::Allocate(size);
}

// The virtual destructor makes delete pass the size of the complete object, so Free gets the same
// size as Allocate did, even through a base pointer.
void RmListPoint::operator delete(void* pointer, std::size_t size) noexcept {
    RmPool::Free(pointer, size);
}
