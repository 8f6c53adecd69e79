/*
 * Turns the points of a profile into stream records and back, and answers for their coordinates by
 * name. Write puts out the head, then A and B, then the masked data, and Read takes them in the
 * same order, so the two have to change together. ItemSize adds up those same parts and has to
 * follow them, since RmProfile sums it into its own record size.
 */
#include "tarn/profiles/profilepoint.h"

#include "platform/fellbase/file.h"
#include "tarn/profiles/profile.h"
#include "tarn/sections/section.h"

namespace {
// A and B after the point head.
constexpr unsigned int kAB = 2 * 8;
} // namespace

RmProfilePoint::RmProfilePoint() : RmAZPoint(TypeProfilePoint) {}

RmProfilePoint::RmProfilePoint(const RmProfilePoint& other)
    : RmAZPoint(other), VtLink<RmProfilePoint>(other) {}

// The base copy brings the other point's type along, so the type is set afterwards.
RmProfilePoint::RmProfilePoint(const RmAZPoint& other) : RmAZPoint(other) {
    SetType(TypeProfilePoint);
}

RmProfilePoint::RmProfilePoint(const RmListPoint& point, const double& a)
    : RmAZPoint(point, TypeProfilePoint, a) {}

RmProfilePoint::RmProfilePoint(const VmCoord& coord, const double& a)
    : RmAZPoint(coord, TypeProfilePoint, a) {}

RmProfilePoint::RmProfilePoint(VmInput& in) : RmAZPoint(TypeProfilePoint) {
    Read(in);
}

unsigned int RmProfilePoint::ItemSize(VmFileVersion version, unsigned int mask) const {
    return RmPointHead::Size(version) + kAB +
           SizeData(version <= VmVersion18 ? VmVersion18 : version, mask);
}

void RmProfilePoint::Write(VmOutput& out, unsigned int mask) const {
    const VmFileVersion version = out.Version();
    // The head gets a real size up to version 18 and 0 in later ones.
    const unsigned int size = version <= VmVersion18 ? ItemSize(VmVersion18, mask) : 0;
    RmPointHead(GetType(), GetFlags(), *this).Write(out, size);
    out.WriteDouble(GetA());
    out.WriteDouble(GetB());
    WriteData(out, mask);
}

void RmProfilePoint::Read(VmInput& in) {
    if (in.Version() == VmVersion13)
        in.Fail("a version 13 stream holds no profile point record");
    // A point that is read again must not keep attributes or draw data from before.
    ClearAttributes();
    ClearDrawData();
    RmPointHead head;
    head.Read(in);
    // The type is taken as the record gives it; RmProfile::Read then sets its points back to
    // TypeProfilePoint.
    SetType(head.type);
    SetFlags(head.itemFlags);
    VmCoord::Set(head.x, head.y, head.z);
    SetCoordFlags(head.coordFlags);
    SetA(in.ReadDouble());
    SetB(in.ReadDouble());
    ReadData(in);
}

double RmProfilePoint::GetCoord(std::string_view name) const {
    if (name == "A" || name == "B") {
        const VmFile* file = GetParentFile();
        if (file && file->GetType() == tarn::filetype::Cross) {
            if (name == "B")
                return GetA();
            // The climb goes from the point to its profile and on to the holder; a missing link,
            // or a parent that is no holder, gives 0.
            const VmElement* profile = GetParent();
            const auto* holder =
                profile ? dynamic_cast<const RmProfileHolder*>(profile->GetParent()) : nullptr;
            const RmSection* section = holder ? holder->GetSectionPoint() : nullptr;
            return section ? section->GetA() : 0;
        }
    }
    return RmAZPoint::GetCoord(name);
}
