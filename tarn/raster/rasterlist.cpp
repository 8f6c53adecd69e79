/*
 * Keeps the rasters in a linked list that owns them and hands painting and transforming on to each
 * in turn. The union of their areas is cached, so both transforming methods end with Invalidate.
 */
#include "tarn/raster/rasterlist.h"

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"

RmRasterList::RmRasterList(VmElement* parent) : VtListElement<RmRaster>(parent, TypeRasterList) {
    // The sentinel is what End() returns, so the loops stop there and need no null test.
    Init(new RmRaster());
}

RmRaster* RmRasterList::Add(RmRaster* raster) {
    if (!raster)
        return nullptr;
    return AddItem(raster);
}

RmRaster* RmRasterList::Remove(RmRaster* raster, bool destroy) {
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList);
    if (!raster)
        raster = Last();
    // Tested before the lock, so a raster of another list gives null even when it is locked.
    if (raster->GetParent() != this)
        return nullptr;
    if (raster->Locked())
        throw Exception(tarn::key::FileLocked);
    return RemoveItem(raster, destroy);
}

tool::Box RmRasterList::GetArea(VmGraph* graph) {
    if (!graph) {
        if (const tool::Box* cached = CachedArea())
            return *cached;
        tool::Box box;
        for (RmRaster* r = First(); r != End(); r = r->GetNext())
            box.Expand(r->GetArea(nullptr));
        return CacheArea(box);
    }
    // Not cached, because the box depends on the graph.
    tool::Box box;
    if (graph->GetViewKind() & ViewKindPlan)
        for (RmRaster* r = First(); r != End(); r = r->GetNext())
            box.Expand(r->GetArea(graph));
    return box;
}

void RmRasterList::Read(VmInput&, VmControl*) {}
void RmRasterList::Write(VmOutput&, VmControl*) const {}
unsigned int RmRasterList::ItemSize(VmFileVersion) const {
    return 0;
}

void RmRasterList::Paint(VmPaint* paint) const {
    if (!paint || !ShouldDraw(paint->GetGraph()))
        return;
    for (const RmRaster* r = First(); r != End(); r = r->GetNext()) {
        r->Paint(paint);
        // Asked after painting, so the first raster is painted even if the cancel came earlier.
        if (paint->IsCancelled())
            break;
    }
}

void RmRasterList::Transform(cairn::Transformation* transformation) {
    for (RmRaster* r = First(); r != End(); r = r->GetNext())
        r->Transform(transformation);
    Invalidate();
}

void RmRasterList::TransformArea(cairn::Transformation* transformation) {
    for (RmRaster* r = First(); r != End(); r = r->GetNext())
        r->TransformArea(transformation);
    Invalidate();
}
