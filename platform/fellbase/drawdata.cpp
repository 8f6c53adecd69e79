/*
 * Carries draw data to and from its record, compares it and turns its angle. Read and Write handle
 * the seven fields in the same order after the type byte, so a change to one needs the same change
 * in the other and in RecordSize. Without a transformation the angle stays as it is.
 */
#include "platform/fellbase/drawdata.h"

#include <string>

#include "platform/fellbase/transformation.h"

const VmDrawData& VmDrawData::Default() {
    static const VmDrawData defaults;
    return defaults;
}

void VmDrawData::Read(VmInput& in) {
    int type = in.peek();
    // The type byte is only peeked at, so on a mismatch it is still unread when Fail is called.
    if (type != VmTypeDrawData)
        in.Fail(type < 0 ? std::string("draw data record expected, end of data")
                         : "draw data record expected, found type " + std::to_string(type));
    in.get();
    // Into a copy first, so that a record cut short leaves this draw data as it was.
    VmDrawData read = *this;
    // The copy started from this object, so a colour set with SetColor survives the read.
    read.flags_ = in.ReadUInt32();
    read.angle_ = in.ReadDouble();
    read.colorIndex_ = in.ReadInt16();
    read.value_ = in.ReadInt16();
    read.size1_ = in.ReadFloat();
    read.size2_ = in.ReadFloat();
    read.size3_ = in.ReadFloat();
    *this = read;
}

void VmDrawData::Write(VmOutput& out) const {
    out.WriteUInt8(VmTypeDrawData);
    out.WriteUInt32(flags_);
    out.WriteDouble(angle_);
    out.WriteInt16(colorIndex_);
    out.WriteInt16(value_);
    out.WriteFloat(size1_);
    out.WriteFloat(size2_);
    out.WriteFloat(size3_);
}

void VmDrawData::Transform(const cairn::Transformation* transformation) {
    if (transformation == nullptr)
        return;
    angle_ = transformation->TransformAngle(tool::Angle(angle_)).Get();
}

bool VmDrawData::operator==(const VmDrawData& other) const {
    return flags_ == other.flags_ && angle_ == other.angle_ && colorIndex_ == other.colorIndex_ &&
           value_ == other.value_ && size1_ == other.size1_ && size2_ == other.size2_ &&
           size3_ == other.size3_;
}
