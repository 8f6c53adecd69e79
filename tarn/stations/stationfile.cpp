/*
 * Combines a list of stations and a list of free points into one file element. Most operations are
 * passed on to the stations first and the points second, but some reach deeper into the stations
 * than others, and a few leave out one of the lists. Both lists are created with the file and have
 * it as their parent. The file caches an area of its own over the two.
 */
#include "tarn/stations/stationfile.h"

#include "platform/fellbase/paint.h"
#include "tarn/files/mapfile.h"
#include "tarn/model/access.h"
#include "tarn/util/sort.h"

RmStationFile::RmStationFile()
    : RmFile(TypeStationFile), stations_(std::make_unique<RmStationList>(this)),
      points_(std::make_unique<RmPointList>(this)) {}

RmStationFile::RmStationFile(const RmStationFile& other)
    : RmFile(other), stations_(std::make_unique<RmStationList>(*other.stations_)),
      points_(std::make_unique<RmPointList>(*other.points_)) {
    // The lists were copied from another file's, so they are attached to this one explicitly.
    stations_->SetParent(this);
    points_->SetParent(this);
}

RmStationFile::~RmStationFile() = default;

std::unique_ptr<RmFile> RmStationFile::Clone() const {
    return std::make_unique<RmStationFile>(*this);
}

// References and survey points inside the stations are not added here: two stations with five
// references each and three free points give 5.
unsigned int RmStationFile::Amount() const {
    return stations_->Amount() + points_->Amount();
}

unsigned int RmStationFile::PointAmount() const {
    return points_->Amount();
}

void RmStationFile::Clear() {
    stations_->Clear();
    points_->Clear();
    Invalidate();
}

unsigned int RmStationFile::ClearSelected() {
    return stations_->ClearSelected() + points_->ClearSelected();
}

void RmStationFile::Access(RmAccess* access) {
    if (!access || HasItemFlag(FlagHidden))
        return;
    stations_->Access(access);
    points_->Access(access);
}

// Goes to the stations only; the free points keep their fields.
void RmStationFile::SetFields(RmData& fields, unsigned int options, int start) {
    stations_->SetFields(fields, options, start);
}

// Reaches every point that carries data fields: station points, references, survey points and free
// points.
void RmStationFile::DataOperation(RmOperation& operation) {
    RmFile::DataOperation(operation);
    for (RmStation* s = stations_->First(); s != stations_->End(); s = s->GetNext()) {
        operation.DataOperation(&s->GetPoint());
        for (RmReference* r = s->First(); r != s->End(); r = r->GetNext())
            operation.DataOperation(r);
        for (RmReference* p = s->FirstSurvey(); p != s->EndSurvey(); p = p->GetNext())
            operation.DataOperation(p);
    }
    for (RmPoint* p = points_->First(); p != points_->End(); p = p->GetNext())
        operation.DataOperation(p);
}

// Narrower than DataOperation: of a station only its own point is handed over, not its references
// or survey points.
void RmStationFile::PointOperation(RmOperation& operation) {
    RmFile::PointOperation(operation);
    for (RmStation* s = stations_->First(); s != stations_->End(); s = s->GetNext())
        operation.PointOperation(&s->GetPoint());
    for (RmPoint* p = points_->First(); p != points_->End(); p = p->GetNext())
        operation.PointOperation(p);
}

tool::Box RmStationFile::GetArea(VmGraph* graph) {
    // A rotating graph needs boxes built from the rotated points, so the lists are asked afresh
    // and the result is not cached.
    if (graph && graph->Rotates()) {
        tool::Box box = stations_->GetArea(graph);
        box.Expand(points_->GetArea(graph));
        return box;
    }
    const tool::Box* cached = CachedArea();
    if (!cached) {
        // Asked without a graph, so that the cached box does not depend on a view; the graph's
        // RotRect is applied to it on return.
        tool::Box box = stations_->GetArea(nullptr);
        box.Expand(points_->GetArea(nullptr));
        cached = &CacheArea(box);
    }
    return graph ? graph->RotRect(*cached) : *cached;
}

void RmStationFile::Paint(VmPaint* paint) const {
    if (!paint || !ShouldDraw(paint->GetGraph()))
        return;
    // The points are painted after the stations and so lie over them.
    stations_->Paint(paint);
    points_->Paint(paint);
}

void RmStationFile::Transform(cairn::Transformation* transformation) {
    stations_->Transform(transformation);
    points_->Transform(transformation);
    RmFile::Transform(transformation);
}

void RmStationFile::Picture(RmMapFile* target, VmGraph*) const {
    if (!target)
        return;
    RmPointList* into = target->GetPoints();
    // Points without a plan position are skipped, since they have no place in a map. The rest
    // become plain list points whatever they were before.
    const auto copy = [into](const RmListPoint& point) {
        if (point.HasXY())
            into->Add(RmPoint::Create(point, RmListPoint::TypeListPoint));
    };
    // Nothing is merged: a station with a position, two references and one survey point, all with
    // X and Y, adds four points, even where some coincide.
    for (const RmStation* s = stations_->First(); s != stations_->End(); s = s->GetNext()) {
        copy(s->GetPoint());
        for (const RmReference* r = s->First(); r != s->End(); r = r->GetNext())
            copy(*r);
        for (const RmReference* p = s->FirstSurvey(); p != s->EndSurvey(); p = p->GetNext())
            copy(*p);
    }
    for (const RmPoint* p = points_->First(); p != points_->End(); p = p->GetNext())
        copy(*p);
}
