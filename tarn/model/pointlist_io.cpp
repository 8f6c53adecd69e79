// Reading, writing and sizing point lists.
#include <cstdint>

#include "platform/fellbase/control.h"
#include "tarn/model/pointlist.h"

void RmPointList::Read(VmInput& in, VmControl* control) {
    ReadListHeader(in);
    const int type = PointType();
    while (in.peek() != 0 && !in.AtEnd()) {
        auto* point = new RmPoint(in);
        point->SetType(type);
        AddItem(point);
        if (control)
            control->Step(in.tellg(), {});
    }
    in.SkipElementEnd();
    Invalidate();
}

void RmPointList::Write(VmOutput& out, VmControl* control) const {
    WriteListHeader(out);
    WritePoints(out, control, RmData::MaskAllFields, dynamic_cast<RmNumberSource*>(GetParent()));
    out.WriteElementEnd();
    ClearSizeCache();
}

namespace {
// Asks for the two cache lines at the object (a point or the first attributes of a
// chain, which lie together); no fault even for null.
void Prefetch(const void* object) {
    const auto at = reinterpret_cast<std::uintptr_t>(object);
    __builtin_prefetch(reinterpret_cast<const void*>(at));
    __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
}
} // namespace

void RmPointList::WritePoints(VmOutput& out, VmControl* control, unsigned int mask,
                              RmNumberSource* numbers) const {
    for (RmPoint* p = First(); p != End(); p = p->GetNext()) {
        // After a sort the points lie anywhere in memory, and a walk would wait for
        // each point and then for each of its attributes: the point after the next,
        // and the next one's attributes, are fetched while this one is written.
        const RmPoint* next = p->GetNext();
        Prefetch(next->GetNext());
        Prefetch(next->AttribChain());
        p->Write(out, mask);
        // The running number is scratch state of the point, not part of its record.
        if (numbers)
            p->SetNumber(numbers->NextNumber());
        if (control)
            control->Step(-1, {});
    }
}

unsigned int RmPointList::ItemSize(VmFileVersion version) const {
    if (unsigned int size = CachedSize(version))
        return size;
    unsigned int size = ListHeaderSize(version) + VmInput::ElementEndSize(version);
    for (const RmPoint* p = First(); p != End(); p = p->GetNext())
        size += p->ItemSize(version, RmData::MaskAllFields);
    return CacheSize(version, size);
}
