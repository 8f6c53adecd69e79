#include "tarn/sections/sectionlist.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/model/access.h"

namespace {

constexpr double kNotFound = 1e100;
constexpr double kSameA = VmCoord::Tolerance;

// The next section after s whose A exceeds s's by more than 1e-9 (a piece with a
// length in A); end when there is none.
const RmSection* NextPiece(const RmSection* s, const RmSection* end) {
    const RmSection* n = s->GetNext();
    while (n != end && !(n->GetA() - s->GetA() > kSameA))
        n = n->GetNext();
    return n;
}

} // namespace

RmSectionList::RmSectionList(VmElement* parent)
    : VtListElement<RmSection>(parent, TypeSectionList) {
    Init(new RmSection(static_cast<char>(RmSection::TypeSection)));
}

RmSectionList::RmSectionList(const RmSectionList& other) : VtListElement<RmSection>(other) {
    RmSection* sentinel = Init(new RmSection(static_cast<char>(RmSection::TypeSection)));
    sentinel->SetLeft(other.End()->GetLeft());
    sentinel->SetRight(other.End()->GetRight());
    // The sentinel's fields are the list's own data (the alignment's number and
    // code): a copy without them would save without its "LINE".
    sentinel->SetFields(*other.End(), RmData::MaskAllFields);
    SetParent(nullptr);
    for (const RmSection* s = other.First(); s != other.End(); s = s->GetNext())
        Add(new RmSection(*s));
}

RmSection* RmSectionList::Add(RmSection* section) {
    if (!section)
        return nullptr;
    std::unique_ptr<RmSection> owned(section);
    const double a = section->GetA();
    // The list is in ascending A, so the insertion place and every section of the
    // same station lie together: walked from the end, appending in order (as a
    // reader does) costs one step.
    RmSection* before = End();
    while (before->GetPrev() != End() && before->GetPrev()->GetA() > a)
        before = before->GetPrev();
    // Sections within SameChainage: on both sides of the insertion place. The first
    // one in list order with the same type is replaced.
    RmSection* first = before;
    while (first->GetPrev() != End() && std::fabs(first->GetPrev()->GetA() - a) < SameChainage)
        first = first->GetPrev();
    for (RmSection* s = first; s != End() && std::fabs(s->GetA() - a) < SameChainage;
         s = s->GetNext()) {
        if (s->GetType() != section->GetType())
            continue;
        if (s->Locked())
            throw Exception(tarn::key::FileLocked,
                            "a referenced section at A " + std::to_string(s->GetA()));
        AddItem(owned.release(), s);
        RemoveItem(s, true);
        return section;
    }
    AddItem(owned.release(), before == End() ? nullptr : before);
    return section;
}

RmSection* RmSectionList::Remove(RmSection* section, bool destroy) {
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList);
    if (!section)
        section = Last();
    if (section->GetParent() != this || section == End())
        return nullptr;
    if (section->Locked())
        throw Exception(tarn::key::FileLocked);
    return RemoveItem(section, destroy);
}

double RmSectionList::StartSection() const {
    return count_ ? First()->GetA() : 0;
}

double RmSectionList::EndSection() const {
    return count_ ? Last()->GetA() : 0;
}

tool::Angle RmSectionList::GetXYZ(RmAZPoint* point) const {
    if (!point || count_ < 2)
        return tool::Angle();
    const double a = point->GetA();
    // The piece: the first one whose end lies beyond A (also for A before the
    // start); at or beyond the last section's A the last piece.
    const RmSection* from = nullptr;
    const RmSection* to = nullptr;
    for (const RmSection* s = First(); s != End();) {
        const RmSection* n = NextPiece(s, End());
        if (n == End())
            break;
        from = s, to = n;
        if (n->GetA() > a)
            break;
        s = n;
    }
    if (!from)
        return tool::Angle();
    const double d = a - from->GetA();
    VmCoord at(from->X(), from->Y());
    at.Move(*from, *to, d, point->GetB());
    point->SetX(at.X());
    point->SetY(at.Y());
    if (from->HasZ() && to->HasZ())
        point->SetZ(from->Z() + (to->Z() - from->Z()) * d / (to->GetA() - from->GetA()));
    else
        point->ClearCoordFlag(VmCoord::FlagZ);
    return from->Direction(*to) + tool::Angle(tool::Angle::Pi / 2);
}

bool RmSectionList::GetAB(RmAZPoint* point) const {
    if (!point || count_ < 2)
        return false;
    const RmSection* first = First();
    const RmSection* second = NextPiece(first, End());
    if (second == End())
        return false;
    const VmCoord at(point->X(), point->Y());
    double a = 0;
    double b = kNotFound;

    // The first piece takes positions before the start too.
    double h = at.Projection(*first, *second, tarn::axis::Plan);
    if (h < first->Distance(*second, tarn::axis::Plan)) {
        a = first->GetA() + h;
        b = at.Alignment(*first, *second) * at.Distance(*first, *second, tarn::axis::Plan);
    }
    const RmSection* before = first; // start of the piece that ends at p
    const RmSection* p = second;
    const RmSection* last = first;
    const RmSection* lastEnd = second;
    for (const RmSection* s = NextPiece(p, End()); s != End(); s = NextPiece(s, End())) {
        h = p->GetA() + at.Projection(*p, *s, tarn::axis::Plan);
        const double d = at.Distance(*p, *s, tarn::axis::Plan);
        if (h >= p->GetA() && h < s->GetA() && d < std::fabs(b)) {
            a = h;
            b = at.Alignment(*p, *s) * d;
        } else if (h < p->GetA()) {
            // Before this piece and past the previous one: at the corner at p, on
            // the outer side of the turn there.
            const double dp = at.Distance(*p, tarn::axis::Plan);
            if (dp < std::fabs(b)) {
                a = p->GetA();
                b = -s->Alignment(*before, *p) * dp;
            }
        }
        last = p, lastEnd = s;
        before = p;
        p = s;
    }
    // Beyond the end, along the last piece.
    h = last->GetA() + at.Projection(*last, *lastEnd, tarn::axis::Plan);
    if (h >= lastEnd->GetA()) {
        const double d = at.Distance(*last, *lastEnd, tarn::axis::Plan);
        if (d < std::fabs(b)) {
            a = h;
            b = at.Alignment(*last, *lastEnd) * d;
        }
    }
    point->SetA(a);
    point->SetB(b);
    return true;
}

void RmSectionList::UpdateFields(int index, int decimals) {
    if (index < 0 || index >= RmData::FieldCount)
        return;
    std::string text;
    for (RmSection* s = First(); s != End(); s = s->GetNext())
        s->SetString(index, cairn::ConvertString(text, s->GetA(), decimals));
    Invalidate();
}

void RmSectionList::RemoveCrossSections(double from, double to) {
    for (RmSection* s = First(); s != End();) {
        RmSection* next = s->GetNext();
        if (s->GetType() == RmSection::TypeSection && s->GetA() > from && s->GetA() < to)
            Remove(s, true);
        s = next;
    }
}

void RmSectionList::Access(RmAccess* access) {
    if (!access || HasItemFlag(VmItem::FlagHidden))
        return;
    for (RmSection* s = First(); s != End();) {
        RmSection* next = s->GetNext();
        access->Visit(s);
        s = next;
    }
}

unsigned int RmSectionList::ItemSize(VmFileVersion version) const {
    if (unsigned int size = CachedSize(version))
        return size;
    unsigned int size = ListHeaderSize(version) + VmInput::ElementEndSize(version);
    for (const RmSection* s = First(); s != End(); s = s->GetNext())
        size += s->ItemSize(version);
    return CacheSize(version, size);
}

void RmSectionList::Write(VmOutput& out, VmControl* control) const {
    WriteListHeader(out);
    for (const RmSection* s = First(); s != End(); s = s->GetNext()) {
        s->Write(out);
        if (control)
            control->Step(-1, {});
    }
    out.WriteElementEnd();
    ClearSizeCache();
}

void RmSectionList::Read(VmInput& in, VmControl* control) {
    if (in.Version() == VmVersion13)
        in.Fail("a version 13 stream holds no section list");
    ReadListHeader(in);
    // peek gives 0 at the element end and -1 at the end of the stream; a stream that
    // ends here is cut short and fails at the element end below.
    while (in.peek() > 0) {
        Add(new RmSection(in));
        if (control)
            control->Step(in.tellg(), {});
    }
    if (count_ > 0)
        End()->SetFields(*First(), RmData::MaskAllFields);
    in.SkipElementEnd();
}

tool::Box RmSectionList::GetArea(VmGraph* graph) {
    auto build = [this](VmGraph* g) {
        tool::Box box;
        for (RmSection* s = First(); s != End(); s = s->GetNext()) {
            box.Expand(s->GetArea(g));
            const VmCoord at = g ? g->RotCoord(*s) : VmCoord(*s);
            if (s->HasZ())
                box.Expand(at.X(), at.Y(), s->Z());
            else
                box.Expand(at.X(), at.Y());
        }
        return box;
    };
    if (graph && graph->Rotates())
        return build(graph);
    const tool::Box* cached = CachedArea();
    if (!cached)
        cached = &CacheArea(build(nullptr));
    return graph ? graph->RotRect(*cached) : *cached;
}

std::string RmSectionList::ChainageLabel(double chainage, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 20)
        decimals = 20;
    if (!std::isfinite(chainage))
        return {};
    std::string fixed;
    cairn::ConvertString(fixed, chainage, decimals);
    // A value whose decimals at that precision are all zero is labelled without them.
    const std::size_t dot = fixed.find('.');
    const bool fractional =
        dot != std::string::npos && fixed.find_first_not_of('0', dot + 1) != std::string::npos;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.*lf", fractional ? decimals : 0, chainage);
    return buffer;
}
