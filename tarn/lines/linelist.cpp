/*
 * Holds the lines of a map as a linked list and handles their loading, storing, extents,
 * selection, numbering and visiting. Walks run from First() until End(), the sentinel handed to
 * Init, and a walk that may unlink an item fetches its successor beforehand. A line's own End()
 * doubles as its record: T2 and T3 there decide which line a point joins, and sorting compares the
 * same records. ItemSize and Write pass over lines without points by the same test, so the
 * computed size and the written bytes describe the same lines.
 */
#include "tarn/lines/linelist.h"
#include "tarn/base/constants.h"

#include <memory>

#include "platform/cairn/convert.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/model/access.h"

namespace {
constexpr unsigned int AccessPollEvery = 100;
} // namespace

RmLineList::RmLineList(VmElement* parent) : VtSortElement<RmLine>(parent, TypeLineList) {
    Init(new RmLine(RmLine::TypeLine));
}

RmLineList::RmLineList(const RmLineList& other) : VtSortElement<RmLine>(other) {
    // The copy gets a sentinel of its own before the loop below adds copies of the other list's
    // lines.
    Init(new RmLine(RmLine::TypeLine));
    for (const RmLine* line = other.First(); line != other.End(); line = line->GetNext())
        AddItem(new RmLine(*line));
}

unsigned int RmLineList::ItemSize(VmFileVersion version) const {
    // A cached size of 0 counts as no cached size and leads to a fresh sum.
    if (unsigned int size = CachedSize(version))
        return size;
    unsigned int size = ListHeaderSize(version) + VmInput::ElementEndSize(version);
    for (const RmLine* line = First(); line != End(); line = line->GetNext())
        if (line->Amount() > 0)
            size += line->ItemSize(version);
    return CacheSize(version, size);
}

void RmLineList::Write(VmOutput& out, VmControl* control) const {
    WriteListHeader(out);
    for (const RmLine* line = First(); line != End(); line = line->GetNext())
        if (line->Amount() > 0)
            line->Write(out, control);
    out.WriteElementEnd();
    // Drops the size that ItemSize stored, so the next call adds the lines up again.
    ClearSizeCache();
}

// Lines read are appended to those already in the list. The loop ends on a zero byte, where the
// element end stands, and also at the end of the input, where peek() is negative.
void RmLineList::Read(VmInput& in, VmControl* control) {
    ReadListHeader(in);
    // A stream that ends before the list's element end is cut short: SkipElementEnd
    // fails on it rather than the list passing for whole.
    while (in.peek() > 0) {
        // The pointer owns the line until AddItem takes it, so a Read that throws leaks nothing,
        // and a line without points is deleted at the end of its round.
        auto line = std::make_unique<RmLine>(RmLine::TypeLine);
        line->Read(in, control);
        if (line->Amount() > 0)
            AddItem(line.release());
        if (control)
            control->Step(in.tellg(), {});
    }
    in.SkipElementEnd();
}

tool::Box RmLineList::GetArea(VmGraph* graph) {
    // Under a rotated graph the lines are asked one by one and the result is not cached, because
    // it holds for that rotation only.
    if (graph && graph->Rotates()) {
        tool::Box box;
        for (RmLine* line = First(); line != End(); line = line->GetNext())
            box.Expand(line->GetArea(graph));
        return box;
    }
    const tool::Box* cached = CachedArea();
    // The cached box is computed without a graph and so belongs to no view; the graph is applied
    // to it on return.
    if (!cached) {
        tool::Box box;
        for (RmLine* line = First(); line != End(); line = line->GetNext())
            box.Expand(line->GetArea(nullptr));
        // The pointer must come from CacheArea: the local box ends with this block, while the
        // return below still reads through it.
        cached = &CacheArea(box);
    }
    return graph ? graph->RotRect(*cached) : *cached;
}

// Counts points, while count_ counts lines: a list with nothing but empty lines gives 0 here
// although count_ is not 0.
unsigned int RmLineList::Amount() const {
    unsigned int points = 0;
    for (const RmLine* line = First(); line != End(); line = line->GetNext())
        points += line->Amount();
    return points;
}

unsigned int RmLineList::ClearSelected() {
    unsigned int removed = 0;
    for (RmLine* line = First(); line != End();) {
        // Fetched first, because the line may be deleted below.
        RmLine* next = line->GetNext();
        if (line->IsSelected()) {
            if (line->Locked())
                throw Exception(tarn::key::FileLocked);
            removed += line->Amount();
            RemoveItem(line, true);
            Modify();
        } else {
            // Example: a selected line of 5 points, then a line losing 2 of 4 points, then one
            // losing both of its 2 points give 5 + 2 + 2 = 9, and one line stays. A line that was
            // already empty goes here too.
            removed += line->ClearSelected();
            if (line->Amount() == 0)
                Remove(line, true);
        }
        line = next;
    }
    Invalidate();
    return removed;
}

RmLineList* RmLineList::Add(RmLineList* other, RmLine* before) {
    // Moving a list of two or more lines into itself would not end: each line put at the end would
    // be met again by the walk.
    if (!other || other == this || other->count_ == 0)
        return other;
    for (RmLine* line = other->First(); line != other->End();) {
        RmLine* next = line->GetNext();
        // RemoveItem with false unlinks without deleting, so ownership passes straight on.
        // Inserting in front of the same line keeps the order: A and B put before X give A, B, X.
        AddItem(other->RemoveItem(line, false), before);
        line = next;
    }
    return other;
}

RmPoint* RmLineList::Add(RmPoint* point) {
    if (!point)
        return nullptr;
    // T3 goes on by address because a null pointer there makes FindLineImpl match on T2 alone.
    const std::string t3 = point->GetString(tarn::field::T3);
    return AddToLine(point, FindLineImpl(point->GetString(tarn::field::T2), &t3));
}

RmPoint* RmLineList::AddToLine(RmPoint* point, RmLine* line) {
    if (!point)
        return nullptr;
    if (!line)
        line = AddItem(new RmLine(*point, RmLine::TypeLine));
    // The record must take the attributes before the point is cleared in the next step; the other
    // way round there would be nothing left to take.
    line->End()->SetAttribs(*point, false);
    point->ClearAttribs(0);
    line->Add(point);
    return point;
}

RmLine* RmLineList::Remove(RmLine* line, bool destroy) {
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList);
    // The empty list was ruled out above, so Last() is a real line here.
    if (!line)
        line = Last();
    // A line of another list is left alone. Null therefore means either that or a line that was
    // destroyed.
    if (line->GetParent() != this)
        return nullptr;
    if (line->Locked())
        throw Exception(tarn::key::FileLocked);
    return RemoveItem(line, destroy);
}

// Compares texts, not numbers, so "01" does not find a line "1". The walk starts at the front each
// time, and of several matches the first wins.
RmLine* RmLineList::FindLineImpl(const std::string& t2, const std::string* t3) const {
    for (RmLine* line = First(); line != End(); line = line->GetNext()) {
        const RmPoint* record = line->End();
        if (t2 == record->GetField(tarn::field::T2) &&
            (!t3 || *t3 == record->GetField(tarn::field::T3)))
            return line;
    }
    return nullptr;
}

void RmLineList::Access(RmAccess* access) {
    if (!access || HasItemFlag(VmItem::FlagHidden))
        return;
    for (RmLine* line = First(); line != End(); line = line->GetNext()) {
        if (line->HasItemFlag(VmItem::FlagHidden))
            continue;
        const VmElement* parent = line->GetParent();
        // Lines of terrain model files hand no arc centres to visitors, as that
        // file's point lists do not.
        const bool skipCentres = parent && parent->GetType() == tarn::filetype::Model;
        unsigned int handed = 0;
        for (RmPoint* p = line->First(); p != line->End();) {
            // The point is not touched again after Visit, so the visitor may unlink or delete it,
            // but not its successor.
            RmPoint* next = p->GetNext();
            if (!(skipCentres && p->HasItemFlag(VmItem::FlagCentre))) {
                access->Visit(p);
                // The counter restarts with each line and counts visited points only: a line of
                // 250 visited points asks after points 1, 101 and 201.
                if (handed++ % AccessPollEvery == 0 && V_Break())
                    throw Exception(tarn::key::Cancel);
            }
            p = next;
        }
    }
}

void RmLineList::SetFields(RmData& fields, unsigned int mask, int start) {
    const bool numbering = (mask & MaskNumbering) != 0;
    if (numbering && (mask & tarn::fieldmask::T2) &&
        cairn::ConvertInt(fields.GetField(tarn::field::T2)) == 0)
        fields.SetString(tarn::field::T2, "1");
    for (RmLine* line = First(); line != End(); line = line->GetNext()) {
        // The first point decides for the whole line. An empty line is skipped before First() is
        // asked, as that would be its sentinel.
        if ((mask & MaskSelectedOnly) && (line->Amount() == 0 || !line->First()->IsSelected()))
            continue;
        // Names the base class to run the point list's own version on this line; fields carries
        // the numbering on from line to line.
        line->RmPointList::SetFields(fields, mask, start);
        if (!numbering)
            continue;
        if ((mask & tarn::fieldmask::T4) && line->Closed(tarn::axis::Plan)) {
            // The closing point repeats the first point's number and does not use
            // one up.
            line->Last()->SetString(tarn::field::T4, line->First()->GetString(tarn::field::T4));
            // Example: a closed line of 4 points numbered from 1 leaves 5 as the next number. Its
            // last point becomes 1 again, so the next number goes back to 4. The test keeps the
            // number from dropping to 0 or below.
            const std::string next = fields.GetString(tarn::field::T4);
            if (next != "0" && next != "1")
                fields.AddInt(tarn::field::T4, -1);
        }
        // Skipped lines do not reach this step and use up no number.
        if (mask & tarn::fieldmask::T2)
            fields.AddInt(tarn::field::T2, 1);
    }
}

bool RmLineList::HasArcs() const {
    for (const RmLine* line = First(); line != End(); line = line->GetNext())
        if (line->HasArcs())
            return true;
    return false;
}

int RmLineList::Compare(const RmLine* a, const RmLine* b) const {
    return a->End()->Compare(b->End(), sort_);
}
