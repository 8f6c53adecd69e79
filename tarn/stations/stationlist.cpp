/*
 * Carries the drawing, transforming, sizing, reading and writing of an observation file through to
 * its linked stations. The work on a single station is left to RmStation; the code here decides
 * which stations take part and in what order. Area and size are cached, so a change to the
 * stations has to invalidate them. Reading builds a separate list and splices it in once the whole
 * record has been taken.
 */
#include "tarn/stations/stationlist.h"

#include <string>

#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/model/access.h"

RmStationList::RmStationList(VmElement* parent)
    : VtListElement<RmStation>(parent, TypeStationList) {
    Init(new RmStation());
}

RmStationList::RmStationList(const RmStationList& other) : VtListElement<RmStation>(other) {
    Init(new RmStation());
    for (const RmStation* s = other.First(); s != other.End(); s = s->GetNext())
        Add(new RmStation(*s));
}

RmStationList::~RmStationList() = default;

RmStation* RmStationList::Add(RmStation* station) {
    return AddItem(station);
}

RmStation* RmStationList::Remove(RmStation* station, bool destroy) {
    // An empty list throws even when a station is given; past this test Last() has a station to
    // return.
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList);
    return RemoveItem(station ? station : Last(), destroy);
}

unsigned int RmStationList::Amount() const {
    unsigned int amount = 0;
    for (const RmStation* s = First(); s != End(); s = s->GetNext())
        amount += s->Amount();
    return amount;
}

unsigned int RmStationList::ClearSelected() {
    unsigned int removed = 0;
    for (RmStation* s = First(); s != End();) {
        // Fetched first, because RemoveItem deletes s and its link with it.
        RmStation* next = s->GetNext();
        if (s->IsSelected()) {
            RemoveItem(s, true);
            Modify();
            ++removed;
        }
        s = next;
    }
    return removed;
}

void RmStationList::Access(RmAccess* access) {
    if (!access || HasItemFlag(VmItem::FlagHidden))
        return;
    // Two passes, so that the stations' observations are all visited before the first station
    // point.
    for (RmStation* s = First(); s != End(); s = s->GetNext())
        s->Access(access);
    // The station points are handed over also for hidden stations: a hidden
    // station hides its observations, not where the instrument stood.
    for (RmStation* s = First(); s != End(); s = s->GetNext())
        if (s->GetPoint().HasXY())
            access->Visit(&s->GetPoint());
}

void RmStationList::SetFields(RmData& fields, unsigned int options, int start) {
    for (RmStation* s = First(); s != End(); s = s->GetNext())
        s->SetFields(fields, options & ~0x2u, start);
    Invalidate();
}

tool::Box RmStationList::GetArea(VmGraph* graph) {
    // For a rotating graph each station measures its box in that graph, and the result is not
    // cached; the cached box is the one taken without a graph.
    if (graph && graph->Rotates()) {
        tool::Box box;
        for (RmStation* s = First(); s != End(); s = s->GetNext())
            box.Expand(s->GetArea(graph));
        return box;
    }
    const tool::Box* cached = CachedArea();
    if (!cached) {
        tool::Box box;
        for (RmStation* s = First(); s != End(); s = s->GetNext())
            box.Expand(s->GetArea(nullptr));
        // The local box ends with this block, so cached has to point at the box CacheArea keeps,
        // not at its argument.
        cached = &CacheArea(box);
    }
    return graph ? graph->RotRect(*cached) : *cached;
}

void RmStationList::Transform(cairn::Transformation* transformation) {
    for (RmStation* s = First(); s != End(); s = s->GetNext())
        s->Transform(transformation);
    // The stations have moved, so a box cached by GetArea no longer fits them.
    Invalidate();
}

void RmStationList::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    for (const RmStation* s = First(); s != End(); s = s->GetNext()) {
        if (paint->IsCancelled())
            return;
        if (s->GetPoint().HasXY())
            s->Paint(paint);
    }
}

unsigned int RmStationList::ItemSize(VmFileVersion version) const {
    if (unsigned int size = CachedSize(version))
        return size;
    unsigned int size = ListHeaderSize(version) + VmInput::ElementEndSize(version);
    for (const RmStation* s = First(); s != End(); s = s->GetNext())
        size += s->ItemSize(version);
    return CacheSize(version, size);
}

void RmStationList::Write(VmOutput& out, VmControl* control) const {
    WriteListHeader(out);
    for (const RmStation* s = First(); s != End(); s = s->GetNext())
        s->Write(out, control);
    out.WriteElementEnd();
    ClearSizeCache();
}

void RmStationList::Read(VmInput& in, VmControl* control) {
    // Read into a fresh list and take its stations and flags when the list was whole.
    RmStationList fresh;
    fresh.ReadListHeader(in);
    while (in.peek() != 0) {
        // peek() does not return 0 at the end of the stream, so a list cut short would otherwise
        // be read on as another station.
        if (in.AtEnd())
            in.Fail("end of the stream inside the station list");
        // The station joins fresh before it reads, so that fresh deletes it when its Read throws.
        fresh.Add(new RmStation())->Read(in, control);
    }
    in.SkipElementEnd();
    SetFlags(fresh.GetFlags());
    // Reached only after the whole list was read; clearing earlier would lose the old stations on
    // a bad stream.
    Clear();
    SpliceItems(fresh);
    Invalidate();
}
