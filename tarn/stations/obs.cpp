/*
 * Copies observations and converts them to and from a stream. The stream's version selects one of
 * two record headers; the four doubles after it are the same in both, so Write and Read must keep
 * the same order.
 */
#include "tarn/stations/obs.h"

#include <string>

#include "platform/fellbase/exception.h"

// The link starts out fresh, so a copy is not chained to the neighbours of the original.
RmObs::RmObs(const RmObs& other)
    : VmPolar(other), VtLink<RmObs>(), type_(other.type_), extra_(other.extra_) {}

RmObs& RmObs::operator=(const RmObs& other) {
    VmPolar::operator=(other);
    type_ = other.type_;
    extra_ = other.extra_;
    return *this;
}

void RmObs::Write(VmOutput& out) const {
    if (out.Version() <= VmVersion18) {
        out.WriteUInt8(static_cast<std::uint8_t>(type_));
        out.WriteUInt8(WriteOldFlagBits(GetFlags()));
        // The size counts the whole record, header included: 1 + 1 + 4 + 4 * 8 = 38 bytes. Read
        // rejects an observation with another value.
        out.WriteUInt32(SizeV18);
    } else {
        out.WriteUInt16(type_);
        out.WriteUInt16(static_cast<std::uint16_t>(GetFlags()));
    }
    out.WriteDouble(GetFirst());
    out.WriteDouble(GetSecond());
    out.WriteDouble(Distance(tarn::axis::Space));
    out.WriteDouble(extra_);
}

void RmObs::Read(VmInput& in) {
    const std::streamoff start = in.tellg();
    unsigned int type = 0;
    unsigned int flags = 0;
    if (in.Version() <= VmVersion18) {
        type = in.ReadUInt8();
        flags = ReadOldFlagBits(in.ReadUInt8());
        const unsigned int size = in.ReadUInt32();
        // Checked only for the right type, so that a foreign record is reported by its type below
        // and not by its size.
        if (type == TypeObs && size != SizeV18)
            in.Fail("observation record of " + std::to_string(size) + " bytes, not 38");
    } else {
        type = in.ReadUInt16();
        flags = in.ReadUInt16();
    }
    if (type != TypeObs)
        throw Exception(tarn::key::FileFormat, "record type " + std::to_string(type) +
                                                   " where an observation (51) was expected at "
                                                   "byte offset " +
                                                   std::to_string(start));
    const double first = in.ReadDouble();
    const double second = in.ReadDouble();
    const double distance = in.ReadDouble();
    extra_ = in.ReadDouble();
    SetFlags(flags);
    Set(first, second, distance, SetAll);
    type_ = static_cast<std::uint16_t>(type);
}
