#include "tarn/lines/line.h"

#include <memory>

#include "platform/fellbase/control.h"
#include "platform/fellbase/drawdata.h"

namespace {
// The line record's own header: 6 bytes in version 18 (type, packed flags, size),
// 20 later (type, flags, size, point count, 8 reserved bytes).
unsigned int HeaderSize(VmFileVersion version) {
    return version <= VmVersion18 ? 6u : 20u;
}
// Version 13: type, packed flags, 8 unused bytes and the old field block.
constexpr std::size_t OldHeaderSize = 51;
constexpr std::size_t OldFieldsAt = 10;
} // namespace

unsigned int RmLine::ItemSize(VmFileVersion version) const {
    if (unsigned int size = CachedSize(version))
        return size;
    unsigned int size = HeaderSize(version) + End()->ItemSize(version, RmData::MaskAllFields) +
                        VmInput::ElementEndSize(version);
    for (const RmPoint* p = First(); p != End(); p = p->GetNext())
        size += p->ItemSize(version, MaskPointFields);
    return CacheSize(version, size);
}

void RmLine::Write(VmOutput& out, VmControl* control) const {
    const VmFileVersion version = out.Version();
    if (version <= VmVersion18) {
        out.WriteUInt8(static_cast<std::uint8_t>(GetType()));
        out.WriteUInt8(WriteOldFlagBits(GetFlags()));
        out.WriteUInt32(ItemSize(version));
    } else {
        out.WriteUInt16(static_cast<std::uint16_t>(GetType()));
        out.WriteUInt16(static_cast<std::uint16_t>(GetFlags() & 0xFFFF));
        out.WriteUInt32(ItemSize(version));
        out.WriteUInt32(count_);
        out.WriteZeros(8);
    }
    End()->Write(out, RmData::MaskAllFields);
    // The points are numbered on through the file, as the file's point lists are.
    RmNumberSource* numbers = nullptr;
    if (VmElement* parent = GetParent())
        if (VmElement* file = parent->GetParent())
            numbers = dynamic_cast<RmNumberSource*>(file);
    WritePoints(out, control, MaskPointFields, numbers);
    out.WriteElementEnd();
    ClearSizeCache();
}

void RmLine::Read(VmInput& in, VmControl*) {
    RmPoint* record = End();
    const VmFileVersion version = in.Version();
    if (version == VmVersion13) {
        char block[OldHeaderSize];
        in.read(block, sizeof block);
        SetType(static_cast<std::uint8_t>(block[0]));
        SetFlags(ReadOldFlagBits(static_cast<std::uint8_t>(block[1])));
        record->ReadOldFields(block + OldFieldsAt, OldHeaderSize - OldFieldsAt);
        if (in.peek() == VmTypeDrawData)
            record->UseDrawData(nullptr)->Read(in);
        record->ReadAttribs(in);
    } else if (version == VmVersion18) {
        SetType(in.ReadUInt8());
        SetFlags(ReadOldFlagBits(in.ReadUInt8()));
        in.ReadUInt32(); // the record size; readers never rely on it
        record->Read(in);
    } else {
        SetType(in.ReadUInt16());
        SetFlags(in.ReadUInt16());
        in.ReadUInt32(); // record size and point count: the points are read until
        in.ReadUInt32(); // the element end, whatever these say
        in.SkipBytes(8);
    }
    if (version > VmVersion18)
        record->Read(in);
    record->SetItemFlag(VmItem::FlagSentinel);
    // peek gives 0 at the element end and -1 at the end of the stream; a stream
    // that ends here is cut short and fails at the element end below.
    while (in.peek() > 0)
        Add(new RmPoint(in));
    for (RmPoint* p = First(); p != End(); p = p->GetNext())
        p->SetFields(*record, MaskLineFields);
    in.SkipElementEnd();
}
