// Point records of every file version and the fixed heads they start with.
#include <string>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {

// The 24 bytes that end each fixed head. Writing value by value keeps padding out of the file, so
// sizes must come from the Size constants, not from sizeof.
void WriteXYZ(VmOutput& out, double x, double y, double z) {
    out.WriteDouble(x);
    out.WriteDouble(y);
    out.WriteDouble(z);
}

// Separate statements fix the order of the reads; as arguments of one call their order would be
// unspecified.
void ReadXYZ(VmInput& in, double& x, double& y, double& z) {
    x = in.ReadDouble();
    y = in.ReadDouble();
    z = in.ReadDouble();
}

// Bytes of the fixed part of a version 13 record: type, flags, 4 bytes not used,
// the packed old fields, X, Y, Z.
constexpr unsigned int kOldFieldsBlock = 41;
// With these sizes the fixed part takes 1 + 1 + 4 + 41 + 24 = 71 bytes.
constexpr unsigned int kOldUnused = 4;

} // namespace

// ---------------------------------------------------------------------------
// Record heads

RmCoordStruct4::RmCoordStruct4(int typeCode, unsigned int flagsOfItem, unsigned int recordSize,
                               const VmCoord* point)
    : type(static_cast<std::uint8_t>(typeCode)),
      flags(WriteOldFlagBits(flagsOfItem | (point ? point->GetCoordFlags() : 0))),
      size(recordSize) {
    if (point)
        x = point->X(), y = point->Y(), z = point->Z();
}

void RmCoordStruct4::Write(VmOutput& out) const {
    // The constructor has cut the type to 8 bits, so only codes up to 255 come back unchanged in
    // this version.
    out.WriteUInt8(type);
    out.WriteUInt8(flags);
    out.WriteUInt32(size);
    WriteXYZ(out, x, y, z);
}

void RmCoordStruct4::Read(VmInput& in) {
    type = in.ReadUInt8();
    flags = in.ReadUInt8();
    size = in.ReadUInt32();
    ReadXYZ(in, x, y, z);
}

// Item flags 0x40100 and coordinate flags 0x07 pack to 0x0107: the masks keep the two groups
// apart, and item bits outside the high byte, such as FlagMoved, are dropped.
RmCoordStruct5::RmCoordStruct5(int typeCode, unsigned int flagsOfItem, const VmCoord* point)
    : type(static_cast<std::uint16_t>(typeCode)),
      flags(static_cast<std::uint16_t>((flagsOfItem & 0xFF00u) |
                                       ((point ? point->GetCoordFlags() : 0) & 0xFFu))) {
    if (point)
        x = point->X(), y = point->Y(), z = point->Z();
}

void RmCoordStruct5::Write(VmOutput& out) const {
    out.WriteUInt16(type);
    out.WriteUInt16(flags);
    WriteXYZ(out, x, y, z);
}

void RmCoordStruct5::Read(VmInput& in) {
    type = in.ReadUInt16();
    flags = in.ReadUInt16();
    ReadXYZ(in, x, y, z);
}

// Each flag word has its own 16 bits here, so the low byte of the item flags survives too. Bits
// from 0x10000 up, among them FlagMoved and FlagMarked, are cut off by the cast.
RmCoordStruct6::RmCoordStruct6(int typeCode, unsigned int flagsOfItem, const VmCoord* point)
    : type(static_cast<std::uint16_t>(typeCode)),
      itemFlags(static_cast<std::uint16_t>(flagsOfItem)),
      coordFlags(static_cast<std::uint16_t>(point ? point->GetCoordFlags() : 0)) {
    if (point)
        x = point->X(), y = point->Y(), z = point->Z();
}

void RmCoordStruct6::Write(VmOutput& out) const {
    out.WriteUInt16(type);
    out.WriteUInt16(itemFlags);
    out.WriteUInt16(coordFlags);
    WriteXYZ(out, x, y, z);
}

void RmCoordStruct6::Read(VmInput& in) {
    type = in.ReadUInt16();
    itemFlags = in.ReadUInt16();
    coordFlags = in.ReadUInt16();
    ReadXYZ(in, x, y, z);
}

RmPointHead::RmPointHead(int typeCode, unsigned int flagsOfItem, const VmCoord& point)
    : type(typeCode), itemFlags(flagsOfItem), coordFlags(point.GetCoordFlags()), x(point.X()),
      y(point.Y()), z(point.Z()) {}

unsigned int RmPointHead::Size(VmFileVersion version) {
    if (version <= VmVersion18)
        return RmCoordStruct4::Size;
    // Any version above 18 other than 23 gets the newest head; Write and Read below branch the
    // same way and must stay in step with this.
    return version == VmVersion23 ? RmCoordStruct5::Size : RmCoordStruct6::Size;
}

void RmPointHead::Write(VmOutput& out, unsigned int recordSize) const {
    VmCoord point(x, y, z);
    // The heads take their flags from a coordinate, so the stored flags have to replace those the
    // constructor gave it.
    point.SetCoordFlags(coordFlags);
    const VmFileVersion version = out.Version();
    if (version <= VmVersion18)
        RmCoordStruct4(type, itemFlags, recordSize, &point).Write(out);
    else if (version == VmVersion23)
        RmCoordStruct5(type, itemFlags, &point).Write(out);
    else
        RmCoordStruct6(type, itemFlags, &point).Write(out);
}

void RmPointHead::Read(VmInput& in) {
    const VmFileVersion version = in.Version();
    unsigned int flags = 0;
    if (version <= VmVersion18) {
        RmCoordStruct4 head;
        head.Read(in);
        // The size field is not needed: the data record says itself where it ends.
        type = head.type;
        // Widens the packed byte to the common flag word, which is split after the branches.
        flags = ReadOldFlagBits(head.flags);
        x = head.x, y = head.y, z = head.z;
    } else if (version == VmVersion23) {
        RmCoordStruct5 head;
        head.Read(in);
        type = head.type;
        flags = head.flags;
        x = head.x, y = head.y, z = head.z;
    } else {
        RmCoordStruct6 head;
        head.Read(in);
        type = head.type;
        itemFlags = head.itemFlags;
        coordFlags = head.coordFlags;
        x = head.x, y = head.y, z = head.z;
        // Both flag words are already set. Going on to the split would overwrite them with 0,
        // since flags is not filled in this branch.
        return;
    }
    // One flag word served both: the coordinate flags are its low byte, the item
    // flags its high byte.
    coordFlags = flags & 0xFFu;
    // A word of 0x0107 gives coordinate flags 0x07 and item flags 0x0100.
    itemFlags = flags & 0xFF00u;
}

// ---------------------------------------------------------------------------
// RmPoint records

unsigned int RmPoint::ItemSize(VmFileVersion version, unsigned int mask) const {
    // The mask must be the one given to Write, or the size will not match the bytes written.
    return RmPointHead::Size(version) +
           SizeData(version <= VmVersion18 ? VmVersion18 : version, mask);
}

void RmPoint::Write(VmOutput& out, unsigned int mask) const {
    const VmFileVersion version = out.Version();
    // The head comes before the data but holds the size of both, so the size is worked out in
    // advance. Later heads do not store it, and 0 is passed.
    const unsigned int size = version <= VmVersion18 ? ItemSize(VmVersion18, mask) : 0;
    RmPointHead(GetType(), GetFlags(), *this).Write(out, size);
    WriteData(out, mask);
}

void RmPoint::Read(VmInput& in) {
    const VmFileVersion version = in.Version();
    // A point read again starts from an empty record: nothing of its former
    // contents may mix with the new one.
    ClearAttributes();
    ClearDrawData();

    double x = 0, y = 0, z = 0;
    if (version == VmVersion13) {
        SetType(in.ReadUInt8());
        // One flag word serves both: the coordinate flags are its low byte, the item
        // flags its high byte.
        const unsigned int flags = ReadOldFlagBits(in.ReadUInt8());
        SetCoordFlags(flags & 0xFFu);
        SetFlags(flags & 0xFF00u);
        in.SkipBytes(kOldUnused);
        char block[kOldFieldsBlock];
        // The old fields stand before the coordinates in the file but are unpacked only after
        // them, so the block is buffered to keep the stream in step.
        in.read(block, kOldFieldsBlock);
        ReadXYZ(in, x, y, z);
        ReadOldFields(block, kOldFieldsBlock);
    } else {
        RmPointHead head;
        head.Read(in);
        SetType(head.type);
        SetFlags(head.itemFlags);
        SetCoordFlags(head.coordFlags);
        x = head.x, y = head.y, z = head.z;
    }
    // The flags are saved across Set and put back, so an axis the record marks as absent stays
    // absent although a number was read for it.
    const VmCoordFlag coordFlags = GetCoordFlags();
    VmCoord::Set(x, y, z);
    SetCoordFlags(coordFlags);

    if (version == VmVersion13) {
        // Draw data is optional here. Peeking leaves the type byte in the stream for its Read, and
        // without that byte no draw data is created.
        if (in.peek() == VmTypeDrawData)
            UseDrawData(nullptr)->Read(in);
        ReadAttribs(in);
    } else {
        ReadData(in);
    }
    // Runs last because it needs the attributes and field T5 just read. An old "_COLOR" of
    // 0x000000FF becomes "_RGB" from 0xFFFF0000; without "_COLOR" nothing changes.
    ConvertColorToRgb(this);
}
