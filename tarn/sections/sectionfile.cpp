/*
 * Holds cross-section stations in a list whose sentinel also carries the file's left, right and
 * line values. In the stream these three travel as attributes of the file point: StoredPoint puts
 * them in for Write and ItemSize, and ReadContents brings them back. Open and FromBytes load
 * through Read, which fills a second object and then swaps the lists. The file caches its extent,
 * so Read, Clear and Move invalidate it after changing the list.
 */
#include "tarn/sections/sectionfile.h"

#include <string>
#include <utility>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/base/constants.h"
#include "tarn/files/internal/readfile.h"
#include "tarn/model/access.h"
#include "tarn/util/sort.h"

namespace {
// StoredPoint writes these names into the file and ReadContents looks them up; with a changed name
// the values in existing files would no longer be found.
constexpr const char* kLeft = "LEFT";
constexpr const char* kRight = "RIGHT";
constexpr const char* kLine = "LINE";
constexpr int kDecimals = 3;
constexpr const char* kWhat = "a section file";
// View flags of a graph under which the extent is built through the graph.
constexpr unsigned int kViewThroughGraph = 0x7;
} // namespace

RmSectionFile::RmSectionFile()
    : RmFile(TypeSectionFile), list_(std::make_unique<RmSectionList>(this)) {}

RmSectionFile::RmSectionFile(const RmSectionFile& other)
    : RmFile(other), list_(std::make_unique<RmSectionList>(*other.list_)) {
    // The copied list has to name this file as its parent, not the one it was copied from.
    list_->SetParent(this);
}

RmSectionFile::~RmSectionFile() = default;

std::unique_ptr<RmFile> RmSectionFile::Clone() const {
    return std::make_unique<RmSectionFile>(*this);
}

// Works on a copy, so the file's own attributes stay untouched by saving. Write and ItemSize both
// go through here, which keeps the size in step with the bytes.
RmListPoint RmSectionFile::StoredPoint() const {
    RmListPoint point(GetFilePoint());
    const RmSection* sentinel = list_->End();
    point.SetReal(kLeft, sentinel->GetLeft(), kDecimals);
    point.SetReal(kRight, sentinel->GetRight(), kDecimals);
    point.SetString(kLine, sentinel->GetString(tarn::field::T2));
    return point;
}

unsigned int RmSectionFile::ItemSize(VmFileVersion version) const {
    // The terms mirror the steps of Write: header, attributes, list and element end. A change to
    // one needs the same change in the other.
    return HeaderSize(version) + StoredPoint().SizeAttribs(version) + list_->ItemSize(version) +
           VmInput::ElementEndSize(version);
}

void RmSectionFile::Write(VmOutput& out, VmControl* control) const {
    VmFile::WriteFileHeader(out);
    StoredPoint().WriteAttribs(out);
    list_->Write(out, control);
    out.WriteElementEnd();
}

void RmSectionFile::ReadContents(VmInput& in, VmControl* control) {
    ReadFileHeader(in);
    if (in.Version() == VmVersion13)
        in.Fail("a version 13 file holds no section list");
    RmSection* sentinel = list_->End();
    const RmListPoint& own = GetFilePoint();
    // A value missing from the file leaves the sentinel's own in place.
    if (!own.IsEmpty(kLeft))
        sentinel->SetLeft(cairn::ConvertReal(own.GetString(kLeft)));
    if (!own.IsEmpty(kRight))
        sentinel->SetRight(cairn::ConvertReal(own.GetString(kRight)));
    // The loop ends at an element end, whose byte is 0, and at the end of the stream, where peek
    // gives a negative value.
    for (int next = in.peek(); next > 0; next = in.peek()) {
        // Stopping at another element would load part of the file and let it look
        // whole.
        if (next != RmSectionList::TypeSectionList)
            in.Fail("element type " + std::to_string(next) + " where the section list (" +
                    std::to_string(RmSectionList::TypeSectionList) + ") was expected");
        list_->Read(in, control);
    }
    // After the list: reading the list gives its sentinel the first section's
    // fields, which must not replace the stored line number.
    if (!own.IsEmpty(kLine))
        sentinel->SetString(tarn::field::T2, own.GetString(kLine));
    in.SkipElementEnd();
}

void RmSectionFile::Read(VmInput& in, VmControl* control) {
    // Read into a fresh file and take its contents only when the stream was whole,
    // so that a bad file leaves this one as it was.
    RmSectionFile fresh;
    fresh.ReadContents(in, control);
    std::swap(list_, fresh.list_);
    list_->SetParent(this);
    // The old list now belongs to fresh and is deleted with it when the method returns, so it must
    // not keep this file as its parent.
    fresh.list_->SetParent(&fresh);
    // The rest is taken over piece by piece; the path is not among it and stays as it was.
    GetFilePoint().SetAttributes(fresh.GetFilePoint());
    SetFlags(fresh.GetFlags());
    SetVersion(fresh.GetVersion());
    Invalidate();
}

std::unique_ptr<RmSectionFile> RmSectionFile::FromBytes(const char* data, std::size_t size,
                                                        VmControl* control) {
    auto file = std::make_unique<RmSectionFile>();
    tarn::files::ReadBytes(data, size, TypeSectionFile, kWhat,
                           [&](VmInput& in) { file->Read(in, control); });
    file->SetModified(false);
    return file;
}

std::unique_ptr<RmSectionFile> RmSectionFile::Open(const cairn::Path& path, VmControl* control) {
    auto file = std::make_unique<RmSectionFile>();
    tarn::files::ReadFile(path, TypeSectionFile, kWhat,
                          [&](VmInput& in) { file->Read(in, control); });
    file->SetModified(false);
    file->SetPath(path);
    return file;
}

void RmSectionFile::SaveAs(const cairn::Path& path, VmFileVersion version, VmControl* control) {
    cairn::Path previous = GetPath();
    // Save takes no path, so the new one must be set before it. It stays after success; after a
    // failure the old path returns and the exception passes on.
    SetPath(path);
    try {
        Save(control, version);
    } catch (...) {
        SetPath(previous);
        throw;
    }
}

tool::Box RmSectionFile::GetArea(VmGraph* graph) {
    // A box built through the graph holds for that graph alone and is not cached. With none of
    // these flags the cached box is turned instead.
    if (graph && (graph->GetViewFlags() & kViewThroughGraph))
        return list_->GetArea(graph);
    const tool::Box* cached = CachedArea();
    if (!cached)
        cached = &CacheArea(list_->GetArea(nullptr));
    return graph ? graph->RotRect(*cached) : *cached;
}

void RmSectionFile::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    VmGraph* graph = paint->GetGraph();
    // A missing graph is allowed as far as ShouldDraw accepts it. A graph that shows marked
    // elements only gets nothing from this file.
    if (!ShouldDraw(graph) || (graph && graph->HasFlag(VmGraph::FlagMarkedOnly)))
        return;
    list_->Paint(paint);
}

void RmSectionFile::Access(RmAccess* access) {
    if (!access || HasItemFlag(FlagNoAccess))
        return;
    if (access->GetGraph() && access->GetGraph()->HasFlag(VmGraph::FlagMarkedOnly))
        return;
    list_->Access(access);
}

void RmSectionFile::Picture(RmMapFile* target, VmGraph* graph) const {
    list_->Picture(target, graph);
}

unsigned int RmSectionFile::PointAmount() const {
    unsigned int stations = 0;
    // Elements of other types are passed over, so the result can be less than the list's own
    // amount.
    for (const RmSection* s = list_->First(); s != list_->End(); s = s->GetNext())
        if (s->GetType() == RmSection::TypeSection)
            ++stations;
    return stations;
}

void RmSectionFile::Clear() {
    list_->Clear();
    Invalidate();
}

bool RmSectionFile::Move(RmFile* other) {
    auto* from = dynamic_cast<RmSectionFile*>(other);
    // Moving a file into itself would never end: each station taken out would be added again, and
    // the amount would not fall to 0.
    if (!from || from == this)
        return false;
    RmSectionList* source = from->list_.get();
    // False keeps the station alive, and its ownership goes from one list to the other.
    while (source->Amount() > 0)
        list_->Add(source->RemoveItem(source->First(), false));
    from->Invalidate();
    Invalidate();
    return true;
}

void RmSectionFile::SetFields(RmData& fields, unsigned int mask, int) {
    // The sentinel gets the fields too. Its T2 field is the line value, so setting T2 here also
    // changes what StoredPoint saves.
    list_->End()->SetFields(fields, mask);
    for (RmSection* s = list_->First(); s != list_->End(); s = s->GetNext())
        s->SetFields(fields, mask);
    list_->Invalidate();
}

void RmSectionFile::DataOperation(RmOperation& operation) {
    RmFile::DataOperation(operation);
    for (RmSection* s = list_->First(); s != list_->End();) {
        // Fetched before the call, so that the walk goes on even if the operation removes the
        // station.
        RmSection* next = s->GetNext();
        operation.DataOperation(s);
        s = next;
    }
}

void RmSectionFile::PointOperation(RmOperation& operation) {
    RmFile::PointOperation(operation);
    for (RmSection* s = list_->First(); s != list_->End();) {
        // As in DataOperation, the successor must be known before the station is handed out.
        RmSection* next = s->GetNext();
        operation.PointOperation(s);
        s = next;
    }
}
