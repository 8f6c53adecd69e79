// The profile record.
#include "platform/fellbase/control.h"
#include "tarn/profiles/profile.h"

namespace {
// The profile's own header: 6 bytes in version 18 (type, packed flags, size), 20
// later (type, low flag byte, size, point count, 8 reserved bytes).
unsigned int HeaderSize(VmFileVersion version) {
    return version <= VmVersion18 ? 6u : 20u;
}
} // namespace

unsigned int RmProfile::ItemSize(VmFileVersion version) const {
    if (unsigned int size = CachedSize(version))
        return size;
    const VmFileVersion data = version <= VmVersion18 ? VmVersion18 : version;
    unsigned int size = HeaderSize(version) + VmInput::ElementEndSize(version) +
                        End()->SizeData(data, RmData::MaskAllFields);
    for (const RmProfilePoint* p = First(); p != End(); p = p->GetNext())
        size += p->ItemSize(version, MaskPointFields);
    return CacheSize(version, size);
}

void RmProfile::Write(VmOutput& out, VmControl* control) const {
    const VmFileVersion version = out.Version();
    const unsigned int size = ItemSize(version);
    if (version <= VmVersion18) {
        out.WriteUInt8(static_cast<std::uint8_t>(GetType()));
        out.WriteUInt8(WriteOldFlagBits(GetFlags()));
        out.WriteUInt32(size);
    } else {
        out.WriteUInt16(static_cast<std::uint16_t>(GetType()));
        out.WriteUInt16(static_cast<std::uint16_t>(GetFlags() & 0xFFu));
        out.WriteUInt32(size);
        out.WriteUInt32(count_);
        out.WriteZeros(8);
    }
    End()->WriteData(out, RmData::MaskAllFields);
    for (const RmProfilePoint* p = First(); p != End(); p = p->GetNext()) {
        p->Write(out, MaskPointFields);
        if (control)
            control->Step(-1, {});
    }
    out.WriteElementEnd();
    ClearSizeCache();
}

void RmProfile::Read(VmInput& in, VmControl* control) {
    const VmFileVersion version = in.Version();
    if (version == VmVersion13)
        in.Fail("a version 13 stream holds no profile record");
    Erase();
    RmProfilePoint* head = End();
    if (version <= VmVersion18) {
        SetType(in.ReadUInt8());
        SetFlags(ReadOldFlagBits(in.ReadUInt8()));
        in.ReadUInt32(); // the record size: the points are read up to the element end
    } else {
        SetType(in.ReadUInt16());
        SetFlags(in.ReadUInt16());
        in.ReadUInt32(); // record size and point count: the points are read until
        in.ReadUInt32(); // the element end, whatever these say
        in.SkipBytes(8);
    }
    head->ClearAttributes();
    head->ClearDrawData();
    head->ReadData(in);
    head->SetItemFlag(VmItem::FlagSentinel);
    // peek gives 0 at the element end and -1 at the end of the stream; a stream that
    // ends here is cut short and fails at the element end below.
    while (in.peek() > 0) {
        // Every point of a profile is a profile point, whatever its record said: a
        // type read from outside could start a record that readers take for draw
        // data or an attribute of the point before it.
        RmProfilePoint* point = AddItem(new RmProfilePoint(in));
        point->SetType(RmProfilePoint::TypeProfilePoint);
        if (control)
            control->Step(in.tellg(), {});
    }
    for (RmProfilePoint* p = First(); p != End(); p = p->GetNext())
        p->SetFields(*head, tarn::fieldmask::T1);
    in.SkipElementEnd();
    Invalidate();
}
