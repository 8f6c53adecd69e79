/*
 * Keeps loose points and points grouped into lines as two lists under one file; map files add a
 * text list and a mark list. FirstPoint and NextPoint join the first two lists into one walk, on
 * which the numbering and the point table are built, while texts and marks lie outside it. Several
 * map file methods run the vector version and then extend it to the two extra lists. A list has
 * its owning file as parent, so copying and swapping lists set the parents anew.
 */
#include "tarn/files/mapfile.h"
#include "tarn/base/constants.h"

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/model/access.h"

// ---------------------------------------------------------------------------
// RmVectorFile

RmVectorFile::RmVectorFile(int type)
    : RmFile(type), points_(std::make_unique<RmPointList>(this)),
      lines_(std::make_unique<RmLineList>(this)) {}

RmVectorFile::RmVectorFile(const RmVectorFile& other)
    : RmFile(other), points_(std::make_unique<RmPointList>(*other.points_)),
      lines_(std::make_unique<RmLineList>(*other.lines_)) {
    points_->SetParent(this);
    lines_->SetParent(this);
}

RmVectorFile::~RmVectorFile() = default;

// Lines without points are skipped. With no loose points and two lines of 0 and 3 points, the walk
// starts at the first point of the second line.
RmPoint* RmVectorFile::FirstPoint() const {
    if (points_->Amount() > 0)
        return points_->First();
    for (RmLine* line = lines_->First(); line != lines_->End(); line = line->GetNext())
        if (line->First() != line->End())
            return line->First();
    return nullptr;
}

// The point's parent tells where the walk stands. A parent other than the point list is taken to
// be a line without a check, so text and mark points must not be passed in. The successor is read
// from the point itself, so a caller that deletes points must fetch the next one first.
RmPoint* RmVectorFile::NextPoint(const RmPoint* point) const {
    if (!point)
        return nullptr;
    RmPoint* next = point->GetNext();
    VmElement* parent = point->GetParent();
    if (parent == points_.get()) {
        if (next != points_->End())
            return next;
        for (RmLine* line = lines_->First(); line != lines_->End(); line = line->GetNext())
            if (line->First() != line->End())
                return line->First();
        return nullptr;
    }
    RmLine* line = static_cast<RmLine*>(parent);
    if (next != line->End())
        return next;
    for (line = line->GetNext(); line != lines_->End(); line = line->GetNext())
        if (line->First() != line->End())
            return line->First();
    return nullptr;
}

unsigned int RmVectorFile::PointAmount() const {
    return points_->Amount() + lines_->Amount();
}

void RmVectorFile::Clear() {
    points_->Clear();
    lines_->Clear();
    Invalidate();
}

unsigned int RmVectorFile::ClearSelected() {
    return points_->ClearSelected() + lines_->ClearSelected();
}

RmPoint* RmVectorFile::AddPoint(RmPoint* point) {
    if (!point->IsZero(1))
        return lines_->Add(point);
    return points_->Add(point);
}

RmPoint* RmVectorFile::NearestPoint(const VmCoord& at, unsigned int mask) const {
    RmPoint* best = points_->NearestPoint(at, static_cast<unsigned int>(mask));
    // Squared distances are enough for comparing. Without a loose point the search starts at
    // 1e100, so a line point can win. A loose point 3 away gives 9: a line point 4 away (16)
    // loses, one 2 away (4) replaces it.
    double distance = best ? best->Distance2(at, static_cast<unsigned int>(mask)) : 1e100;
    for (RmLine* line = lines_->First(); line != lines_->End(); line = line->GetNext())
        for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
            double d = p->Distance2(at, static_cast<unsigned int>(mask));
            if (d < distance) {
                distance = d;
                best = p;
            }
        }
    return best;
}

RmPoint* RmVectorFile::CopyCenter(const RmPoint* centre) {
    auto* copy = new RmPoint(*centre, RmListPoint::TypeListPoint);
    // The flags are cleared on the copy; the arc centre itself stays as it is.
    copy->ClearItemFlag(VmItem::FlagCentre | VmItem::FlagHidden);
    copy->ClearCoordFlag(VmCoord::FlagArcSense);
    copy->SetString(tarn::field::T2, "");
    copy->SetString(tarn::field::T6, "69");
    return points_->Add(copy);
}

// Overwrites existing numbers. Two loose points and a line of three give 1 and 2 to the loose
// points and 3 to 5 to the line.
void RmVectorFile::IndexPoints() {
    std::int32_t number = 0;
    for (RmPoint* p = FirstPoint(); p; p = NextPoint(p))
        p->SetNumber(++number);
}

// The table is not cleared first, and emplace leaves existing keys alone. Since 0 is entered
// before the walk, a point numbered 0 gets no entry: numbers 5, 5, 0 leave 0 with null and 5 with
// the first point. The table does not own the points.
void RmVectorFile::FillPointTable(std::map<unsigned int, RmPoint*>& table, bool useNumbers) const {
    table.emplace(0u, nullptr);
    unsigned int count = 0;
    for (RmPoint* p = FirstPoint(); p; p = NextPoint(p)) {
        unsigned int key = useNumbers ? static_cast<unsigned int>(p->GetNumber()) : ++count;
        table.emplace(key, p);
    }
}

void RmVectorFile::Transform(cairn::Transformation* transformation) {
    RmFile::Transform(transformation);
    points_->Transform(transformation);
    for (RmLine* line = lines_->First(); line != lines_->End(); line = line->GetNext())
        line->Transform(transformation);
    // The lines were moved one by one and not through their list, so the list has to be
    // invalidated separately.
    lines_->Invalidate();
}

void RmVectorFile::Access(RmAccess* access) {
    if (HasItemFlag(FlagHidden))
        return;
    if (VmGraph* graph = access->GetGraph(); graph && graph->HasFlag(VmGraph::FlagMarkedOnly))
        return;
    points_->Access(access);
    lines_->Access(access);
}

// Only the list pointers change hands, so points and lines keep their addresses. The other file
// receives the old lists and becomes responsible for them.
void RmVectorFile::SwapLists(RmVectorFile& other) {
    std::swap(points_, other.points_);
    std::swap(lines_, other.lines_);
    points_->SetParent(this);
    lines_->SetParent(this);
    other.points_->SetParent(&other);
    other.lines_->SetParent(&other);
    Invalidate();
}

// ---------------------------------------------------------------------------
// RmMapFile

RmMapFile::RmMapFile()
    : RmVectorFile(TypeVector), texts_(std::make_unique<RmPointList>(this)),
      marks_(std::make_unique<RmPointList>(this)) {
    // Texts and marks use the same list class as the loose points; the type set here tells them
    // apart.
    texts_->SetType(TypeTexts);
    marks_->SetType(TypeMarks);
}

RmMapFile::RmMapFile(const RmMapFile& other)
    : RmVectorFile(other), texts_(std::make_unique<RmPointList>(*other.texts_)),
      marks_(std::make_unique<RmPointList>(*other.marks_)) {
    texts_->SetParent(this);
    marks_->SetParent(this);
    texts_->SetType(TypeTexts);
    marks_->SetType(TypeMarks);
}

RmMapFile::~RmMapFile() = default;

std::unique_ptr<RmFile> RmMapFile::Clone() const {
    return std::make_unique<RmMapFile>(*this);
}

// Empty calls this override, so a map holding nothing but texts or marks does not count as empty.
unsigned int RmMapFile::Amount() const {
    return PointAmount() + texts_->Amount() + marks_->Amount();
}

void RmMapFile::Clear() {
    RmVectorFile::Clear();
    texts_->Clear();
    marks_->Clear();
}

unsigned int RmMapFile::ClearSelected() {
    return RmVectorFile::ClearSelected() + texts_->ClearSelected() + marks_->ClearSelected();
}

bool RmMapFile::Move(RmFile* other) {
    auto* map = dynamic_cast<RmMapFile*>(other);
    // A null pointer fails the cast as well and gives false. The file itself is refused because
    // its lists would be added to themselves.
    if (!map || map == this)
        return false;
    points_->Add(map->points_.get(), nullptr);
    lines_->Add(map->lines_.get(), nullptr);
    texts_->Add(map->texts_.get(), nullptr);
    marks_->Add(map->marks_.get(), nullptr);
    // Both files are invalidated, since the contents of both have changed.
    map->Invalidate();
    Invalidate();
    return true;
}

// Does not build on the vector version, so FlagMarkedOnly does not stop a map file here. Texts are
// handed over only when there is a graph with the flag tested below; marks are not handed over.
void RmMapFile::Access(RmAccess* access) {
    if (HasItemFlag(FlagHidden))
        return;
    points_->Access(access);
    lines_->Access(access);
    if (VmGraph* graph = access->GetGraph(); graph && graph->HasFlag(0x4))
        texts_->Access(access);
}

void RmMapFile::Transform(cairn::Transformation* transformation) {
    RmVectorFile::Transform(transformation);
    texts_->Transform(transformation);
    marks_->Transform(transformation);
}
