/*
 * Holds a list of cross sections as a data file of one of two kinds: a cross file, whose sections
 * are placed by chainage, or a profile file, which keeps its longitudinal profiles in a cross
 * section it is given at construction. Open and FromBytes hand a stream to Read, which parses into
 * a separate object through ReadContents and swaps the list in once that has succeeded. The file
 * owns the list and the list refers back to the file as its parent, so a copy or swap has to set
 * the parent again. The kind then decides in which views the contents appear, what GetABArea
 * measures and what Move accepts.
 */
#include "tarn/cross/crossfile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "tarn/files/internal/readfile.h"
#include "tarn/model/access.h"
#include "tarn/util/sort.h"

namespace {
constexpr const char* kWhat = "a cross-section file";
constexpr char kSignature[4] = {'V', 'M', 'F', '\0'};

// Any value other than the profile type falls back to the cross type, so a file can't be
// constructed with a third kind.
int FileType(unsigned char type) {
    return type == RmCrossFile::TypeProfileFile ? RmCrossFile::TypeProfileFile
                                                : RmCrossFile::TypeCrossFile;
}

// The A range of the non-empty profiles of a cross section: the smallest first-point
// A and the largest last-point A.
void ARange(const RmCross* cross, double& low, double& high, bool& found) {
    // The range and found carry over between calls, so a caller can gather several cross sections
    // into one range. When no profile has points, low and high keep the caller's values.
    for (const RmProfile* p = cross->First(); p != cross->End(); p = p->GetNext()) {
        if (p->Amount() == 0)
            continue;
        const double first = p->First()->GetA();
        const double last = p->Last()->GetA();
        low = found ? std::min(low, first) : first;
        high = found ? std::max(high, last) : last;
        found = true;
    }
}

tool::Box ABBox(double x1, double y1, double x2, double y2) {
    tool::Box box(x1, y1, x2, y2);
    box.minZ = box.maxZ = 0;
    return box;
}
} // namespace

RmCrossFile::RmCrossFile(unsigned char type)
    : RmFile(FileType(type)), list_(std::make_unique<RmCrossList>(this)) {
    SetItemFlag(FlagCrossFile);
    // A profile file needs a cross section to hold its profiles; Clear and Read put one back for
    // the same reason.
    if (IsProfileFile())
        list_->Add(new RmCross());
}

RmCrossFile::RmCrossFile(const RmCrossFile& other)
    : RmFile(other), list_(std::make_unique<RmCrossList>(*other.list_)) {
    // The copied list has to name this file as its parent, not the file it was copied from.
    list_->SetParent(this);
}

RmCrossFile::~RmCrossFile() = default;

std::unique_ptr<RmFile> RmCrossFile::Clone() const {
    return std::make_unique<RmCrossFile>(*this);
}

// The sum has to match what Write puts out, the closing element end included, so a change to one
// needs the same change in the other.
unsigned int RmCrossFile::ItemSize(VmFileVersion version) const {
    return HeaderSize(version) + GetFilePoint().SizeAttribs(version) + list_->ItemSize(version) +
           VmInput::ElementEndSize(version);
}

void RmCrossFile::Write(VmOutput& out, VmControl* control) const {
    // Checked before the header goes out, so a refused version writes nothing to the stream.
    if (out.Version() == VmVersion13)
        throw Exception(tarn::key::FileWrite, "a version 13 file holds no cross sections");
    WriteFileHeader(out);
    list_->Write(out, control);
    out.WriteElementEnd();
}

void RmCrossFile::ReadContents(VmInput& in, VmControl* control) {
    // The header of either kind: the base header's checks with two type codes.
    char signature[4];
    in.read(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0)
        throw Exception(tarn::key::FileFormat, "not a data file (no file signature at byte 0)");
    const int type = in.ReadUInt16();
    const int version = in.ReadUInt16();
    if (!VmIsReadableVersion(version))
        throw Exception(tarn::key::FileFormat,
                        "unknown file version " + std::to_string(version) + " at byte offset 6");
    if (type != TypeCrossFile && type != TypeProfileFile)
        throw Exception(tarn::key::FileFormat, "file type " + std::to_string(type) + " where " +
                                                   std::to_string(TypeCrossFile) + " or " +
                                                   std::to_string(TypeProfileFile) +
                                                   " was expected, at byte offset 4");
    SetType(type);
    SetFlags(in.ReadUInt32());
    // SetFlags has just replaced the flags with those from the stream, so the cross-file flag is
    // set after it.
    SetItemFlag(FlagCrossFile);
    // The stream must know the version before the file point and the list are read from it.
    in.SetVersion(version);
    SetVersion(version);
    GetFilePoint().ReadAttribs(in);
    if (version == VmVersion13)
        in.Fail("a version 13 file holds no cross sections");
    // A zero byte or the end of the stream, where peek gives a negative value, ends the loop.
    for (int next = in.peek(); next > 0; next = in.peek()) {
        // Stopping at another element would load part of the file and let it look
        // whole.
        if (next != RmCrossList::TypeCrossList)
            in.Fail("element type " + std::to_string(next) + " where the cross-section list (" +
                    std::to_string(RmCrossList::TypeCrossList) + ") was expected");
        list_->Read(in, control);
    }
    in.SkipElementEnd();
}

void RmCrossFile::Read(VmInput& in, VmControl* control) {
    // Read into a fresh file and take its contents only when the stream was whole,
    // so that a bad file leaves this one as it was.
    RmCrossFile fresh;
    fresh.ReadContents(in, control);
    // The type is taken over first because the IsProfileFile test below asks this object, not the
    // fresh one.
    SetType(fresh.GetType());
    if (IsProfileFile() && fresh.list_->CrossAmount() == 0)
        fresh.list_->Add(new RmCross());
    // The old list goes to the fresh file and is destroyed with it on return, so pointers to
    // earlier cross sections don't survive a Read.
    std::swap(list_, fresh.list_);
    list_->SetParent(this);
    fresh.list_->SetParent(&fresh);
    GetFilePoint().SetAttributes(fresh.GetFilePoint());
    SetFlags(fresh.GetFlags());
    SetVersion(fresh.GetVersion());
    Invalidate();
}

std::unique_ptr<RmCrossFile> RmCrossFile::FromBytes(const char* data, std::size_t size,
                                                    VmControl* control) {
    auto file = std::make_unique<RmCrossFile>();
    tarn::files::ReadBytes(data, size, {TypeCrossFile, TypeProfileFile}, kWhat,
                           [&](VmInput& in) { file->Read(in, control); });
    file->SetModified(false);
    return file;
}

std::unique_ptr<RmCrossFile> RmCrossFile::Open(const cairn::Path& path, VmControl* control) {
    auto file = std::make_unique<RmCrossFile>();
    tarn::files::ReadFile(path, {TypeCrossFile, TypeProfileFile}, kWhat,
                          [&](VmInput& in) { file->Read(in, control); });
    file->SetModified(false);
    // The path is set only after the read has succeeded.
    file->SetPath(path);
    return file;
}

void RmCrossFile::SaveAs(const cairn::Path& path, VmFileVersion version, VmControl* control) {
    cairn::Path previous = GetPath();
    // Save takes no path of its own, so the new one is set beforehand and the previous one is
    // restored if saving throws.
    SetPath(path);
    try {
        Save(control, version);
    } catch (...) {
        SetPath(previous);
        throw;
    }
}

void RmCrossFile::Clear() {
    list_->Clear();
    if (IsProfileFile())
        list_->Add(new RmCross());
    Invalidate();
}

unsigned int RmCrossFile::ClearSelected() {
    unsigned int removed = 0;
    if (IsProfileFile()) {
        // The single cross section stays, selected or not: only what it holds goes.
        for (RmCross* c = list_->First(); c != list_->End(); c = c->GetNext())
            removed += c->ClearSelected();
    } else {
        removed = list_->ClearSelected();
    }
    // When nothing was selected, the file is neither marked as modified nor invalidated.
    if (removed > 0) {
        SetModified();
        Invalidate();
    }
    return removed;
}

void RmCrossFile::Transform(cairn::Transformation* transformation) {
    list_->Transform(transformation);
    RmFile::Transform(transformation);
}

void RmCrossFile::SetFields(RmData& fields, unsigned int mask, int) {
    list_->SetFields(fields, mask);
}

// Outside section views everything is shown. A longitudinal view shows both kinds when access is
// false, but with access true only a profile file; any other section view shows only cross files.
bool RmCrossFile::ShownIn(const VmGraph* graph, bool access) const {
    if (!RmCrossList::IsSectionView(graph))
        return true;
    const bool longitudinal = RmCrossList::IsLongitudinal(graph);
    if (IsProfileFile())
        return longitudinal;
    return !access || !longitudinal;
}

tool::Box RmCrossFile::GetArea(VmGraph* graph) {
    if (!ShownIn(graph, false))
        return {};
    // These views get their area computed afresh at each call; the cached area is the one taken
    // without a graph and is only rotated for the graph asked for.
    if (graph && ((graph->GetViewFlags() & 0x7) || RmCrossList::IsSectionView(graph)))
        return list_->GetArea(graph);
    const tool::Box* cached = CachedArea();
    if (!cached)
        cached = &CacheArea(list_->GetArea(nullptr));
    return graph ? graph->RotRect(*cached) : *cached;
}

void RmCrossFile::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    VmGraph* graph = paint->GetGraph();
    if (!ShouldDraw(graph) || !ShownIn(graph, false))
        return;
    list_->Paint(paint);
}

// Asks with access set, so a cross file that is painted in a longitudinal view still can't be
// accessed there.
void RmCrossFile::Access(RmAccess* access) {
    if (!access || !ShownIn(access->GetGraph(), true))
        return;
    list_->Access(access);
}

// For a cross file x is the chainage and y is A: sections from chainage 0 to 100 with A from -12
// to 15 give (0, -12) to (100, 15). For a profile file x is A and y is 0, and all has no effect.
// Without points the A range stays 0 to 0.
tool::Box RmCrossFile::GetABArea(bool all) {
    double low = 0, high = 0;
    bool found = false;
    if (!IsProfileFile() && all && list_->CrossAmount() > 0) {
        for (const RmCross* c = list_->First(); c != list_->End(); c = c->GetNext())
            ARange(c, low, high, found);
        // Takes the chainages of the first and last list entries, so the box spans the sections
        // between them only while the list is in chainage order.
        return ABBox(list_->First()->GetChainage(), low, list_->Last()->GetChainage(), high);
    }
    const RmCross* current = list_->GetCurrent();
    if (current != list_->End())
        ARange(current, low, high, found);
    if (IsProfileFile())
        return ABBox(low, 0, high, 0);
    const double chainage = current != list_->End() ? current->GetChainage() : 0;
    return ABBox(chainage, low, chainage, high);
}

// Two files of the same kind join their lists. A profile file moved into a cross file stays
// unchanged and instead marks its heights in each cross section. A cross file can't go into a
// profile file, and that case, like null, another file class or the file itself, returns false
// with nothing changed.
bool RmCrossFile::Move(RmFile* other) {
    auto* from = dynamic_cast<RmCrossFile*>(other);
    if (!from || from == this)
        return false;
    if (IsProfileFile() && !from->IsProfileFile())
        return false;
    if (!IsProfileFile() && from->IsProfileFile()) {
        const RmCrossList* source = from->list_.get();
        const RmCross* longitudinal = source->CrossAmount() > 0 ? source->First() : nullptr;
        if (longitudinal) {
            for (RmCross* c = list_->First(); c != list_->End(); c = c->GetNext()) {
                for (const RmProfile* p = longitudinal->First(); p != longitudinal->End();
                     p = p->GetNext()) {
                    // The chainage of the cross section serves as A along the longitudinal
                    // profile. With a height of 11.0 at chainage 50, the section there gains a
                    // level profile from A -1 to A 1 at Z 11.0; a profile that gives no height
                    // there is skipped.
                    RmAZPoint at;
                    at.SetA(c->GetChainage());
                    if (!p->Height(&at))
                        continue;
                    auto* profile = new RmProfile();
                    for (double a : {-1.0, 1.0}) {
                        auto* point = new RmProfilePoint();
                        point->SetAZ(a, at.Z());
                        profile->Add(point);
                    }
                    // End() is where the walk over the points stops and also carries the fields of
                    // the profile itself, so this copies those of the longitudinal profile.
                    profile->SetFields(*p->End(), RmData::MaskAllFields);
                    c->Add(profile);
                }
                // Runs once per section, after its new profiles are all in place.
                c->CalculateXY();
            }
        }
    } else {
        list_->Add(from->list_.get());
        from->Invalidate();
        // The source is marked too, since its list took part in the join.
        from->SetModified();
    }
    SetModified();
    Invalidate();
    return true;
}

void RmCrossFile::Picture(RmMapFile* target, VmGraph* graph) const {
    if (!target)
        return;
    const RmCross* current = list_->GetCurrent();
    if (RmCrossList::IsSectionView(graph)) {
        const bool longitudinal = RmCrossList::IsLongitudinal(graph);
        // In a section view only the current cross section is pictured, and only if the view's
        // kind matches the file's; a cross file in a longitudinal view adds nothing, although
        // Paint does pass it on.
        if (longitudinal == IsProfileFile() && current != list_->End())
            current->Picture(target, graph);
        return;
    }
    for (const RmCross* c = list_->First(); c != list_->End(); c = c->GetNext())
        c->Picture(target, graph);
}

void RmCrossFile::DataOperation(RmOperation& operation) {
    RmFile::DataOperation(operation);
    for (RmCross* c = list_->First(); c != list_->End(); c = c->GetNext()) {
        for (RmProfile* p = c->First(); p != c->End(); p = p->GetNext()) {
            // End() stands for the profile itself here, so an operation limited to points leaves
            // it out. The outer loop still steps on from p afterwards, so the operation must not
            // delete the profile.
            if (!operation.HasFlag(FlagPointsOnly))
                operation.DataOperation(p->End());
            for (RmProfilePoint* q = p->First(); q != p->End();) {
                // The next point is fetched first, so the operation may remove the current one
                // without breaking the walk.
                RmProfilePoint* next = q->GetNext();
                operation.DataOperation(q);
                q = next;
            }
        }
    }
}

// Same walk as DataOperation, with the same rules about removing points and keeping profiles.
void RmCrossFile::PointOperation(RmOperation& operation) {
    RmFile::PointOperation(operation);
    for (RmCross* c = list_->First(); c != list_->End(); c = c->GetNext()) {
        for (RmProfile* p = c->First(); p != c->End(); p = p->GetNext()) {
            if (!operation.HasFlag(FlagPointsOnly))
                operation.PointOperation(p->End());
            for (RmProfilePoint* q = p->First(); q != p->End();) {
                RmProfilePoint* next = q->GetNext();
                operation.PointOperation(q);
                q = next;
            }
        }
    }
}
