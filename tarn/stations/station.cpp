/*
 * Holds an instrument station with two separate chains of the same element type, the references
 * and the survey points, next to the station's own point. The references use the chain and count
 * of the list base class, while the survey chain has its sentinel, count and parent links
 * maintained here. Area and record size are cached, so changes to the survey chain or the
 * coordinates are followed by Invalidate. Reading fills a temporary station first and moves its
 * contents over at the end, which leaves this one as it was if the record turns out to be bad.
 */
#include "tarn/stations/station.h"

#include <cstring>
#include <string>

#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/model/access.h"
#include "tarn/model/data.h"
#include "tarn/model/pointlist.h"

RmStation::RmStation() : VtListElement<RmReference>(nullptr, TypeStation) {
    Init(new RmReference());
    InitSurvey();
    point_.SetParent(this);
}

RmStation::RmStation(const RmStation& other)
    : VtListElement<RmReference>(other), VtLink<RmStation>(other), point_(other.point_),
      word1_(other.word1_), word2_(other.word2_), spare_(other.spare_), work_(other.work_) {
    for (int i = 0; i < 3; ++i)
        values_[i] = other.values_[i];
    // Both sentinels must be in place before the loops below append to the chains. The survey
    // count starts at 0 and is built up by AddSurvey.
    Init(new RmReference());
    InitSurvey();
    // The copied point belongs to this station, whatever parent the source's point had.
    point_.SetParent(this);
    for (const RmReference* r = other.First(); r != other.End(); r = r->GetNext())
        Add(new RmReference(*r));
    for (const RmReference* s = other.FirstSurvey(); s != other.EndSurvey(); s = s->GetNext())
        AddSurvey(new RmReference(*s));
}

RmStation::~RmStation() = default;

void RmStation::InitSurvey() {
    auto* sentinel = new RmReference();
    sentinel->SetParent(this);
    sentinel->SetItemFlag(VmItem::FlagSentinel);
    survey_.InitChain(sentinel);
}

// Index 0 selects the first word and every other index the second. Only the low 16 bits are kept:
// 0x12345 is stored as 0x2345.
void RmStation::SetWord(int index, unsigned int word) {
    (index == 0 ? word1_ : word2_) = static_cast<std::uint16_t>(word);
}

RmReference* RmStation::Add(RmReference* reference) {
    return AddItem(reference);
}

RmReference* RmStation::Remove(RmReference* reference, bool destroy) {
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList);
    return RemoveItem(reference ? reference : Last(), destroy);
}

// The base class knows nothing of this chain, so linking, parent and count are done by hand. Area
// and record size include the survey points, hence the Invalidate.
RmReference* RmStation::AddSurvey(RmReference* point) {
    survey_.Link(point, survey_.End());
    point->SetParent(this);
    ++surveyCount_;
    Invalidate();
    return point;
}

// Unlike in Remove, null does not stand for the last point. The point must be in this station's
// survey chain, because the count goes down without a lookup. The parent is cleared only when the
// point goes back to the caller.
RmReference* RmStation::RemoveSurvey(RmReference* point, bool destroy) {
    if (!point)
        throw Exception(tarn::key::EmptyList);
    survey_.Unlink(point);
    --surveyCount_;
    Invalidate();
    if (destroy) {
        delete point;
        return nullptr;
    }
    point->SetParent(nullptr);
    return point;
}

// Searches the references only, not the survey points. The comparison is case-sensitive, and of
// several references with the same T4 the one nearest the start of the chain is returned.
RmReference* RmStation::FindReference(const char* name) const {
    if (!name)
        return nullptr;
    for (RmReference* r = First(); r != End(); r = r->GetNext())
        if (std::strcmp(r->GetField(tarn::field::T4), name) == 0)
            return r;
    return nullptr;
}

// Empties both chains but leaves the station point, the values and the words alone.
void RmStation::Clear() {
    Erase();
    survey_.EraseChain();
    surveyCount_ = 0;
    Invalidate();
}

void RmStation::Access(RmAccess* access) {
    if (!access || HasItemFlag(VmItem::FlagHidden))
        return;
    for (RmReference* r = First(); r != End(); r = r->GetNext())
        if (r->HasXY())
            access->Visit(r);
    for (RmReference* s = FirstSurvey(); s != EndSurvey(); s = s->GetNext())
        if (s->HasXY())
            access->Visit(s);
}

void RmStation::SetFields(RmData& fields, unsigned int options, int) {
    // The field bits and their "only when empty" bits of RmData::SetFields.
    constexpr unsigned int kFieldBits = 0x3F3F;
    if (options & OptionStationPoint) {
        point_.RmData::SetFields(fields, options & kFieldBits);
    } else {
        // Counting up changes the caller's fields object itself. With T4 at 12 and three survey
        // points, the points are offered 12, 13 and 14, and fields comes back holding 15.
        const bool numbering = (options & OptionNumbering) && (options & tarn::fieldmask::T4);
        for (RmReference* s = FirstSurvey(); s != EndSurvey(); s = s->GetNext()) {
            s->RmData::SetFields(fields, options & kFieldBits);
            if (numbering)
                fields.AddInt(tarn::field::T4, 1);
        }
    }
    Invalidate();
}

// ---------------------------------------------------------------------------
// Extent

namespace {
void ExpandPoint(tool::Box& box, const VmCoord& p) {
    // A point without a height widens the box in plan only; otherwise its missing Z would count as
    // a height.
    if (p.HasZ())
        box.Expand(p.X(), p.Y(), p.Z());
    else
        box.Expand(p.X(), p.Y());
}
} // namespace

// Points without a plan position (a station not yet computed) have no place in the
// extent: their coordinate is 0, not a position.
template <class View> tool::Box RmStation::BuildArea(View view) const {
    tool::Box box;
    if (point_.HasXY())
        ExpandPoint(box, view(point_));
    for (const RmReference* r = First(); r != End(); r = r->GetNext())
        if (r->HasXY())
            ExpandPoint(box, view(*r));
    for (const RmReference* s = FirstSurvey(); s != EndSurvey(); s = s->GetNext())
        if (s->HasXY())
            ExpandPoint(box, view(*s));
    return box;
}

tool::Box RmStation::GetArea(VmGraph* graph) {
    // The box of rotated points is not the rotated box of the points. Turned by 45 degrees, (0,0)
    // and (10,10) lie on a line parallel to an axis and need a box of no width, while their turned
    // box would be about 14.14 wide. A rotating graph therefore gets a box built from its own
    // view, which is not cached.
    if (graph && graph->Rotates())
        return BuildArea([graph](const VmCoord& c) { return graph->RotCoord(c); });
    // The cached box is in unrotated coordinates, so one box serves every graph that does not
    // rotate as well as the call without a graph.
    const tool::Box* cached = CachedArea();
    if (!cached)
        cached = &CacheArea(BuildArea([](const VmCoord& c) { return c; }));
    return graph ? graph->RotRect(*cached) : *cached;
}

void RmStation::Transform(cairn::Transformation* transformation) {
    point_.TransformPoint(transformation);
    for (RmReference* r = First(); r != End(); r = r->GetNext())
        r->TransformPoint(transformation);
    for (RmReference* s = FirstSurvey(); s != EndSurvey(); s = s->GetNext())
        s->TransformPoint(transformation);
    Invalidate();
}

// ---------------------------------------------------------------------------
// Record

unsigned int RmStation::ItemSize(VmFileVersion version) const {
    // A cached size of 0 means that none is known for this version.
    if (unsigned int size = CachedSize(version))
        return size;
    const VmFileVersion data = version <= VmVersion18 ? VmVersion18 : version;
    // The head's 28 bytes beyond the point head are three doubles and two 16-bit words, 3 * 8 + 2
    // * 2. There are two element ends, one closing each chain, even when a chain is empty.
    unsigned int size = HeadSize(version) + 2 * VmInput::ElementEndSize(version) +
                        point_.SizeData(data, RmData::MaskAllFields);
    for (const RmReference* r = First(); r != End(); r = r->GetNext())
        size += r->ItemSize(version);
    for (const RmReference* s = FirstSurvey(); s != EndSurvey(); s = s->GetNext())
        size += s->ItemSize(version);
    return CacheSize(version, size);
}

void RmStation::Write(VmOutput& out, VmControl* control) const {
    const VmFileVersion version = out.Version();
    // Up to version 18 the head carries the size of the whole record, so it has to be worked out
    // before anything is written; later versions get 0.
    const unsigned int size = version <= VmVersion18 ? ItemSize(VmVersion18) : 0;
    RmPointHead(GetType(), GetFlags(), point_).Write(out, size);
    for (double value : values_)
        out.WriteDouble(value);
    out.WriteUInt16(word1_);
    out.WriteUInt16(word2_);
    point_.WriteData(out, RmData::MaskAllFields);
    for (const RmReference* r = First(); r != End(); r = r->GetNext()) {
        r->Write(out, control);
        if (control)
            control->Step(-1, {});
    }
    // Both chains hold records of the same type, so this element end is all that tells a reader
    // where the references stop and the survey points begin.
    out.WriteElementEnd();
    for (const RmReference* s = FirstSurvey(); s != EndSurvey(); s = s->GetNext()) {
        s->Write(out, control);
        if (control)
            control->Step(-1, {});
    }
    out.WriteElementEnd();
    ClearSizeCache();
}

void RmStation::ReadChain(VmInput& in, VmControl* control, bool survey) {
    // The loop ends at the zero byte of the element end. A stream that has run out shows no such
    // byte and is caught inside.
    while (in.peek() != 0) {
        if (in.AtEnd())
            in.Fail(survey ? "end of the stream inside the survey points of a station"
                           : "end of the stream inside the references of a station");
        auto* reference = new RmReference();
        // Linked in before it is read: if Read throws, the station being filled already owns the
        // reference and deletes it with the rest.
        survey ? AddSurvey(reference) : Add(reference);
        reference->Read(in, control);
        if (control)
            control->Step(in.tellg(), {});
    }
    in.SkipElementEnd();
}

void RmStation::Read(VmInput& in, VmControl* control) {
    const std::streamoff start = in.tellg();
    RmPointHead head;
    head.Read(in);
    if (head.type != TypeStation)
        throw Exception(tarn::key::FileFormat, "record type " + std::to_string(head.type) +
                                                   " where a station (53) was expected at "
                                                   "byte offset " +
                                                   std::to_string(start));
    // Read into a fresh station and take its contents when the record was whole.
    RmStation fresh;
    for (double& value : fresh.values_)
        value = in.ReadDouble();
    fresh.word1_ = in.ReadUInt16();
    fresh.word2_ = in.ReadUInt16();
    fresh.point_.ReadData(in);
    // The references come first, as in Write; swapping the two calls would exchange the chains
    // without any error.
    fresh.ReadChain(in, control, false);
    fresh.ReadChain(in, control, true);

    // From here on nothing more is read from the stream. The spare word, the Helmert workspace,
    // the work coordinate and the error figures are not part of the record and keep their values.
    SetType(head.type);
    SetFlags(head.itemFlags);
    point_.ClearPoint();
    point_.ClearDrawData();
    point_.VmCoord::Set(head.x, head.y, head.z);
    point_.SetCoordFlags(head.coordFlags);
    point_.SetAttributes(fresh.point_);
    if (fresh.point_.GetDrawData())
        point_.UseDrawData(fresh.point_.GetDrawData());
    ConvertColorToRgb(&point_);
    for (int i = 0; i < 3; ++i)
        values_[i] = fresh.values_[i];
    word1_ = fresh.word1_;
    word2_ = fresh.word2_;
    // The old chains must go first, or the new elements would be appended to them.
    Clear();
    SpliceItems(fresh);
    // Survey points move one at a time, so that parent and count stay right in both stations.
    while (fresh.surveyCount_ > 0)
        AddSurvey(fresh.RemoveSurvey(fresh.FirstSurvey(), false));
}
