/*
 * Links items to their tree through the parent pointers and frames list records. Modify climbs to
 * the nearest file and marks it, while Invalidate climbs the same chain to drop cached sizes and
 * extents; neither calls the other. The virtual operations here are neutral defaults for elements
 * that do not override them.
 */
#include "platform/fellbase/element.h"
#include "tarn/base/constants.h"

#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"

VmFile* VmListItem::GetParentFile() const {
    for (VmElement* e = parent_; e; e = e->GetParent())
        if (VmFile* file = e->AsFile())
            return file;
    return nullptr;
}

void VmListItem::Modify() {
    if (VmFile* file = GetParentFile())
        file->SetModified(true);
}

tool::Box VmElement::GetArea(VmGraph*) {
    return {};
}
void VmElement::Read(VmInput&, VmControl*) {}
void VmElement::Write(VmOutput&, VmControl*) const {}
void VmElement::Paint(VmPaint*) const {}
unsigned int VmElement::ItemSize(VmFileVersion) const {
    return 0;
}
bool VmElement::ShouldDraw(VmGraph*) const {
    return !HasItemFlag(FlagHidden);
}
void VmElement::Transform(cairn::Transformation*) {}
void VmElement::SetString(int, const std::string&) {}
std::string VmElement::GetString(int) const {
    return {};
}
std::string VmElement::GetString(const std::string&) const {
    return {};
}

void VmElement::Invalidate() {
    for (VmElement* e = this; e; e = e->GetParent()) {
        // The caches of each ancestor are cleared directly, so an override of Invalidate in a
        // parent is not run by this loop.
        e->ClearSizeCache();
        e->areaValid_ = false;
    }
}

void VmListElement::WriteListHeader(VmOutput& out) const {
    if (out.Version() <= VmVersion18) {
        out.WriteUInt8(static_cast<std::uint8_t>(GetType()));
        out.WriteUInt8(WriteOldFlagBits(GetFlags()));
        out.WriteUInt32(ItemSize(out.Version()));
    } else {
        out.WriteUInt16(static_cast<std::uint16_t>(GetType()));
        // Only the low 16 bits are stored: FlagSelected (0x10000000) is lost, while FlagHidden
        // (0x1000) is kept.
        out.WriteUInt16(static_cast<std::uint16_t>(GetFlags() & 0xFFFF));
    }
}

void VmListElement::ReadListHeader(VmInput& in) {
    int type;
    if (in.Version() <= VmVersion18) {
        type = in.ReadUInt8();
        SetFlags(ReadOldFlagBits(in.ReadUInt8()));
        // The four bytes must still be consumed, or the first item would be read from the wrong
        // offset.
        in.ReadUInt32(); // record size: readers never rely on it
    } else {
        type = in.ReadUInt16();
        SetFlags(in.ReadUInt16());
    }
    // The header is already consumed and the flags replaced by now, so a mismatch leaves this list
    // with the flags it read.
    if (type != GetType()) {
        throw Exception(tarn::key::FileFormat, "list type " + std::to_string(type) + " where " +
                                                   std::to_string(GetType()) +
                                                   " was expected, before byte offset " +
                                                   std::to_string(in.tellg()));
    }
}
