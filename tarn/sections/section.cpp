#include "tarn/sections/section.h"

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"

#include <string>

namespace {
// The doubles after the point head: A, B, left, right and the direction.
constexpr unsigned int kSectionReals = 5 * 8;
} // namespace

RmSection::RmSection(char type) : RmAZPoint(static_cast<unsigned char>(type)) {}

RmSection::RmSection(const RmSection& other)
    : RmAZPoint(other), VtLink<RmSection>(other), direction_(other.direction_), left_(other.left_),
      right_(other.right_) {}

RmSection::RmSection(VmInput& in) : RmAZPoint(0) {
    Read(in);
}

RmSection& RmSection::SetSection(const RmSection& other) {
    if (this == &other)
        return *this;
    static_cast<VmCoord&>(*this) = static_cast<const VmCoord&>(other);
    SetAttributes(other);
    SetA(other.GetA());
    SetB(other.GetB());
    direction_ = other.direction_;
    left_ = other.left_;
    right_ = other.right_;
    return *this;
}

unsigned int RmSection::ItemSize(VmFileVersion version) const {
    return RmPointHead::Size(version) + kSectionReals +
           SizeData(version <= VmVersion18 ? VmVersion18 : version, MaskAllFields);
}

void RmSection::Write(VmOutput& out) const {
    const VmFileVersion version = out.Version();
    // The list tells stations apart by their type: one cut to a byte could become
    // another's and replace it when the file is read. And readers know a record by
    // its first byte: a type whose low byte is that of an element end, of draw data
    // or of an attribute would be read as part of the section before it.
    const int low = GetType() & 0xFF;
    if (version <= VmVersion18 && GetType() > 0xFF)
        throw Exception(tarn::key::FileWrite, "section type " + std::to_string(GetType()) +
                                                  " does not fit a version 18 record");
    if (low == 0 || low == VmTypeDrawData || low == VmTypeAttrib)
        throw Exception(tarn::key::FileWrite, "section type " + std::to_string(GetType()) +
                                                  " cannot be told from another record");
    const unsigned int size = version <= VmVersion18 ? ItemSize(VmVersion18) : 0;
    RmPointHead(GetType(), GetFlags(), *this).Write(out, size);
    out.WriteDouble(GetA());
    out.WriteDouble(GetB());
    out.WriteDouble(left_);
    out.WriteDouble(right_);
    out.WriteDouble(direction_.Get());
    WriteData(out, MaskAllFields);
}

void RmSection::Read(VmInput& in) {
    if (in.Version() == VmVersion13)
        in.Fail("a version 13 stream holds no section record");
    ClearAttributes();
    ClearDrawData();
    RmPointHead head;
    head.Read(in);
    SetType(head.type);
    SetFlags(head.itemFlags);
    VmCoord::Set(head.x, head.y, head.z);
    SetCoordFlags(head.coordFlags);
    SetA(in.ReadDouble());
    in.ReadDouble(); // B is not taken back: the list does not use it
    left_ = in.ReadDouble();
    right_ = in.ReadDouble();
    direction_ = tool::Angle(in.ReadDouble());
    ReadData(in);
}

tool::Box RmSection::GetArea(VmGraph* graph) {
    VmCoord start = *this;
    VmCoord end = *this;
    start.Move(direction_, left_);
    end.Move(direction_, right_);
    tool::Box box;
    if (HasZ()) {
        box.Expand(start.X(), start.Y(), Z());
        box.Expand(end.X(), end.Y(), Z());
    } else {
        box.Expand(start.X(), start.Y());
        box.Expand(end.X(), end.Y());
    }
    return graph ? graph->RotRect(box) : box;
}
