/*
 * Carries out the work of a map file on its contents in memory: measuring the extent, cleaning up,
 * picking selected points, handing items to operations and drawing. The vector file handles the
 * point list and the line list; where the map file overrides a method to cover texts or marks as
 * well, it mostly runs the vector file's version first and then adds its own lists. Steps that may
 * lose the item in hand go through Walk, while the copying steps fix their last item beforehand,
 * since the target may be the list being read. Points and lines belong to their lists, so moving
 * one means taking it out undeleted and adding it elsewhere.
 */
#include <algorithm>
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/files/filelist.h"
#include "tarn/files/mapfile.h"

namespace {

// Hands every item of a chain to f; the next item is taken first, so f may remove
// the one it gets.
template <class List, class F> void Walk(List* list, F f) {
    // Only the item in hand may go: the successor is already held in next, so an f that deletes
    // that one leaves the walk on a dead pointer.
    for (auto* item = list->First(); item != list->End();) {
        auto* next = item->GetNext();
        f(item);
        item = next;
    }
}

// Copies of the selected points of a list, appended to another. The walk ends at
// the item that was last when it began, so a list copying into itself ends too.
unsigned int CopySelected(const RmPointList* from, RmPointList* to) {
    unsigned int count = 0;
    // The loop below has no test for the end of the list, only for the last item, so an empty list
    // has to leave here.
    if (from->Amount() == 0)
        return 0;
    // Taken before the first Add. A list of 3 selected points copied into itself yields 3 copies
    // behind this item, and the walk never reaches them.
    RmPoint* last = from->Last();
    for (RmPoint* p = from->First();; p = p->GetNext()) {
        if (p->IsSelected()) {
            to->Add(new RmPoint(*p), nullptr);
            ++count;
        }
        // Compared after the copying, so that the last item is itself still considered.
        if (p == last)
            break;
    }
    return count;
}

} // namespace

// ---------------------------------------------------------------------------
// Extent

void RmVectorFile::ExpandLists(tool::Box& box, VmGraph* graph) {
    box.Expand(points_->GetArea(graph));
    box.Expand(lines_->GetArea(graph));
}

// GetArea of the base class reaches this override by virtual call, which is how texts and marks
// enter the extent of a map file without a GetArea of its own.
void RmMapFile::ExpandLists(tool::Box& box, VmGraph* graph) {
    RmVectorFile::ExpandLists(box, graph);
    box.Expand(texts_->GetArea(graph));
    box.Expand(marks_->GetArea(graph));
}

tool::Box RmVectorFile::GetArea(VmGraph* graph) {
    // A rotated extent holds for this one graph only, so it is computed anew on each call and
    // never put in the cache.
    if (graph && graph->Rotates()) {
        tool::Box box;
        ExpandLists(box, graph);
        return box;
    }
    const tool::Box* cached = CachedArea();
    if (!cached) {
        tool::Box box;
        // The cache is shared by all callers, so it is filled without a graph; what depends on the
        // view is applied to the result afterwards.
        ExpandLists(box, nullptr);
        cached = &CacheArea(box);
    }
    // A view without rotation shows the map extent as it is.
    return graph ? graph->RotRect(*cached) : *cached;
}

// ---------------------------------------------------------------------------
// Fields, sorting, clean-up

void RmVectorFile::Sort(const std::string& key, unsigned int options) {
    points_->Sort(key, options);
    lines_->Sort(key, options);
}

void RmVectorFile::SetFields(RmData& fields, unsigned int options, int start) {
    points_->SetFields(fields, options, start);
    lines_->SetFields(fields, options, start);
}

unsigned int RmVectorFile::RemoveDuplicates(unsigned int options) {
    const int count = points_->RemoveDuplicates(options) + lines_->RemoveDuplicates(options);
    return static_cast<unsigned int>(count);
}

int RmVectorFile::MaxField(int index, bool maximum) const {
    // The search starts from 0, not from the first value. Values 3 and 8 give 8 as maximum and 0
    // as minimum; values -4 and 2 give 2 and -4. A file without points gives 0 for both.
    int result = 0;
    auto take = [&](int value) {
        result = maximum ? std::max(result, value) : std::min(result, value);
    };
    take(points_->MaxField(index, maximum));
    for (const RmLine* line = lines_->First(); line != lines_->End(); line = line->GetNext())
        take(line->MaxField(index, maximum));
    return result;
}

void RmVectorFile::SinglePointLines(unsigned int options) {
    Walk(lines_.get(), [&](RmLine* line) {
        if (line->Amount() >= 2)
            return;
        if (line->Amount() == 1 && !(options & 1)) {
            // The false keeps the point alive when it leaves the line, and ownership passes to the
            // point list below. This has to come before the line is removed, which deletes the
            // line with whatever it still holds.
            RmPoint* point = line->Remove(line->First(), false);
            // A T2 that is not zero marks a point as belonging to a line (see AddPoint), and that
            // line is about to disappear.
            if (!(options & 2))
                point->SetString(tarn::field::T2, "");
            points_->Add(point, nullptr);
        }
        lines_->Remove(line, true);
    });
    Invalidate();
}

void RmVectorFile::LineToSingle() {
    Walk(lines_.get(), [&](RmLine* line) {
        // The end item of a line is its own record and holds the line's fields. The reference is
        // good only until the line is removed at the bottom, so the fields are copied to the
        // points before that.
        const RmData& record = *line->End();
        if (line->IsCircle()) {
            // Of a circle only the centre survives, which is the second item of the line; the
            // other points are deleted together with the line.
            RmPoint* centre = line->Remove(line->First()->GetNext(), false);
            for (int i = 0; i < 3; ++i)
                centre->SetString(i, record.GetField(i));
            centre->ClearItemFlag(VmItem::FlagSentinel);
            centre->SetType(RmListPoint::TypeListPoint);
            points_->Add(centre, nullptr);
        } else {
            line->CleanPoints();
            Walk(static_cast<RmPointList*>(line), [&](RmPoint* p) {
                // Centres inside an ordinary line are construction points, not points on its
                // course, so they are deleted instead of being moved.
                if (line->IsCenter(p)) {
                    line->Remove(p, true);
                    return;
                }
                for (int i = 0; i < 3; ++i)
                    p->SetString(i, record.GetField(i));
                p->SetType(RmListPoint::TypeListPoint);
            });
            // Moves the remaining points over in one go. It must precede the removal of the line,
            // which would otherwise delete them.
            points_->Add(static_cast<RmPointList*>(line), nullptr);
        }
        lines_->Remove(line, true);
    });
    Invalidate();
}

// ---------------------------------------------------------------------------
// Picking selected points

unsigned int RmVectorFile::PickVector(RmMapFile* target) const {
    unsigned int count = CopySelected(points_.get(), target->GetPoints());
    RmLineList* targetLines = target->GetLines();
    // With no lines there is no last line to stop at, so the loop below is not entered.
    if (lines_->Amount() == 0 && lines_->First() == lines_->End())
        return count;
    // Copied lines are added to the target's line list; when that is this same list, the walk
    // still stops at the line that was last at the start.
    const RmLine* last = lines_->Last();
    for (const RmLine* line = lines_->First(); line != lines_->End(); line = line->GetNext()) {
        auto copy = std::make_unique<RmLine>(*line->Record(), static_cast<char>(line->GetType()));
        copy->Record()->SetAttribs(*line->Record(), false);
        // The copy takes the record and type of the line but only its selected points: from a line
        // of 5 points with 2 selected comes a line of 2, and the count grows by 2. A line with
        // none selected is freed with copy and leaves no empty line in the target.
        unsigned int picked = CopySelected(line, copy.get());
        if (picked > 0) {
            targetLines->Add(copy.release());
            count += picked;
        }
        if (line == last)
            break;
    }
    return count;
}

unsigned int RmVectorFile::PickSelectedPoints(RmMapFile* target) const {
    return PickVector(target);
}

// Selected marks are not picked; only points, lines and texts are.
unsigned int RmMapFile::PickSelectedPoints(RmMapFile* target) const {
    return PickVector(target) + CopySelected(texts_.get(), target->GetTexts());
}

unsigned int RmMapFile::GetSelectedPoints(const RmFileList& files, bool vectorOnly) {
    unsigned int total = 0;
    for (const RmFile* file = files.First(); file != files.End(); file = file->GetNext())
        total += PickOne(file, vectorOnly);
    return total;
}

unsigned int RmMapFile::PickOne(const RmFile* file, bool vectorOnly) {
    if (!file || file == this || !file->Used(false))
        return 0;
    if (vectorOnly && !dynamic_cast<const RmVectorFile*>(file))
        return 0;
    // The source appends to this file by itself, so its own kind decides which lists are
    // delivered.
    unsigned int count = file->PickSelectedPoints(this);
    if (count > 0 && GetPath().Empty())
        SetPath(file->GetPath());
    return count;
}

// ---------------------------------------------------------------------------
// Texts and borders

void RmMapFile::MetricTexts(double scale) {
    for (RmPoint* p = texts_->First(); p != texts_->End(); p = p->GetNext()) {
        RmAttrib* text = p->TextAttribute();
        if (!text)
            continue;
        VmDrawData* data = text->UseDrawData();
        double size = data->GetFirstSize();
        // Only sizes in millimetres are positive. At scale 500 a size of 3 becomes -1.5; a second
        // call skips it because it is now negative, so nothing is scaled twice.
        if (size > 0)
            data->SetFirstSize(size * scale / -1000.0);
    }
    texts_->Invalidate();
}

bool RmMapFile::InsideBorder(const VmCoord& at, std::string& name) const {
    for (const RmLine* line = lines_->First(); line != lines_->End(); line = line->GetNext()) {
        if (line->Closed(3) && line->Inside(at, 0)) {
            name = line->GetString(tarn::field::T2);
            return true;
        }
    }
    // A miss empties name, so that a value from an earlier call cannot pass for a result.
    name.clear();
    return false;
}

// ---------------------------------------------------------------------------
// Operations over all data

void RmVectorFile::DataOperation(RmOperation& operation) {
    RmFile::DataOperation(operation);
    Walk(points_.get(), [&](RmPoint* p) { operation.DataOperation(p); });
    Walk(lines_.get(), [&](RmLine* line) {
        // The flag constant comes from RmMapOperation, but any RmOperation is tested with it here,
        // so bit 0x1 has to mean the same for all operations.
        if (!operation.HasFlag(RmMapOperation::FlagPointsOnly))
            operation.DataOperation(line->End());
        Walk(static_cast<RmPointList*>(line), [&](RmPoint* p) { operation.DataOperation(p); });
    });
}

void RmVectorFile::PointOperation(RmOperation& operation) {
    RmFile::PointOperation(operation);
    Walk(points_.get(), [&](RmPoint* p) { operation.PointOperation(p); });
    Walk(lines_.get(), [&](RmLine* line) {
        if (!operation.HasFlag(RmMapOperation::FlagPointsOnly))
            operation.PointOperation(line->End());
        Walk(static_cast<RmPointList*>(line), [&](RmPoint* p) { operation.PointOperation(p); });
    });
}

void RmVectorFile::MapOperation(RmMapOperation& operation) {
    RmPointList* points = points_.get();
    Walk(points, [&](RmPoint* p) { operation.MapPoint(points, p); });
    RmLineList* lines = lines_.get();
    Walk(lines, [&](RmLine* line) {
        // An operation that deletes the line here must return false, because the line is used
        // again right below. MapPoint may delete the points it is given, but not the line, whose
        // walk is still running.
        if (!operation.MapLine(lines, line))
            return;
        if (!operation.HasFlag(RmMapOperation::FlagPointsOnly))
            operation.MapPoint(line, line->End());
        Walk(static_cast<RmPointList*>(line), [&](RmPoint* p) { operation.MapPoint(line, p); });
    });
}

void RmMapFile::DataOperation(RmOperation& operation) {
    RmVectorFile::DataOperation(operation);
    Walk(texts_.get(), [&](RmPoint* p) { operation.DataOperation(p); });
    Walk(marks_.get(), [&](RmPoint* p) { operation.DataOperation(p); });
}

void RmMapFile::PointOperation(RmOperation& operation) {
    RmVectorFile::PointOperation(operation);
    Walk(texts_.get(), [&](RmPoint* p) { operation.PointOperation(p); });
    Walk(marks_.get(), [&](RmPoint* p) { operation.PointOperation(p); });
}

void RmMapFile::MapOperation(RmMapOperation& operation) {
    RmVectorFile::MapOperation(operation);
    if (operation.HasFlag(RmMapOperation::FlagNoTexts))
        return;
    RmPointList* texts = texts_.get();
    for (RmPoint* p = texts->First(); p != texts->End();) {
        RmPoint* next = p->GetNext();
        // Two signs show that the point survived MapPoint. If it was removed from a list of 3, the
        // amount is 2; if another point took its place, the amount is still 3 but the neighbour's
        // predecessor is a different point. For the last text the neighbour is the end item, so
        // the test works there too. The point itself is only compared, never read, until both
        // hold.
        unsigned int before = texts->Amount();
        // The point must still be in the list before MapText may see it: MapPoint is
        // allowed to remove (and delete) it.
        if (operation.MapPoint(texts, p) && texts->Amount() == before && next->GetPrev() == p)
            operation.MapText(texts, p);
        p = next;
    }
    RmPointList* marks = marks_.get();
    Walk(marks, [&](RmPoint* p) { operation.MapPoint(marks, p); });
}

// ---------------------------------------------------------------------------
// Drawing

void RmMapFile::Paint(VmPaint* paint) const {
    VmGraph* graph = paint->GetGraph();
    if (!ShouldDraw(graph))
        return;
    if (GetDrawMode() == DrawModeRaster) {
        PaintRaster(paint);
        return;
    }
    // Lines come before points, so that the points lie on top of them.
    lines_->Paint(paint);
    points_->Paint(paint);
    if (!graph || graph->GetViewKind() == VmGraph::ViewPlan)
        return;
    VmSettPoint* sett = graph->GetSettPoint();
    if (!sett)
        return;
    if (sett->flags & VmSettPoint::FlagShowPoints)
        PaintMarks(paint);
    if (sett->flags & VmSettPoint::FlagShowTexts)
        texts_->Paint(paint);
}

void RmMapFile::PaintRaster(VmPaint* paint) const {
    VmGraph* graph = paint->GetGraph();
    if (!graph)
        return;
    VmSettPoint* sett = graph->GetSettPoint();
    const tool::Box& visible = graph->GetVisibleArea();
    const VmDisplay* display = graph->GetDisplay();
    bool brush = false;
    for (const RmPoint* p = points_->First(); p != points_->End(); p = p->GetNext()) {
        // Leaves the loop rather than the method, so that the brush is still restored after a
        // cancel.
        if (paint->IsCancelled())
            break;
        VmCoord view = graph->RotCoord(*p);
        const VmDrawData* data = p->GetDrawData();
        double size = data ? data->GetFirstSize() : 0;
        if (size > 0) {
            // The size is the side of a square centred on the point in view coordinates: size 10
            // at (100, 200) covers 95 to 105 and 195 to 205. The square is tested by overlap,
            // since it can reach into the visible area while its centre lies outside; a point
            // without size is tested by position alone.
            double half = size / 2;
            tool::Box square(view.X() - half, view.Y() - half, view.X() + half, view.Y() + half);
            if (sett && (sett->flags & VmSettPoint::FlagRasterSquares) &&
                square.Overlaps(visible)) {
                // Opaque black stands unless something better is found. A point with an "_RGB"
                // text uses that colour and stays black if the text cannot be converted; the
                // colour of its T3 code is looked up only when there is no such text.
                std::uint32_t color = 0xFF000000;
                std::string rgb = p->GetString(std::string_view("_RGB"));
                if (!rgb.empty()) {
                    tool::Color c;
                    if (cairn::ConvertColor(c, rgb))
                        color = c.GetArgb();
                } else if (display) {
                    if (const VmDrawData* code =
                            display->GetDraw(p->GetField(tarn::field::T3), VmPaint::KindPoint))
                        color = display->GetColor(code->GetColorIndex());
                }
                paint->SetBrush(color);
                brush = true;
                // The corners go round the square in order; swapping two neighbours would make the
                // outline cross itself.
                VmPixel corners[4] = {graph->MousePoint(VmCoord(square.minX, square.minY)),
                                      graph->MousePoint(VmCoord(square.minX, square.maxY)),
                                      graph->MousePoint(VmCoord(square.maxX, square.maxY)),
                                      graph->MousePoint(VmCoord(square.maxX, square.minY))};
                paint->Region(corners, 4);
            }
        } else if (!visible.Inside(view.X(), view.Y())) {
            continue;
        }
        if (sett && sett->level >= 2) {
            p->Paint(paint);
            p->PaintSett(paint);
            if (p->IsSelected())
                paint->Selected(view);
        }
    }
    if (brush)
        paint->RestoreBrush();
}

void RmMapFile::PaintMarks(VmPaint* paint) const {
    VmGraph* graph = paint->GetGraph();
    paint->SetDrawData(VmPaint::KindLine, nullptr, "9086");
    // Read after SetDrawData, since the size comes from the draw data just set. Half of it is the
    // reach from the centre, so an upright cross spans the full size.
    double arm = graph->GetMetricValue(paint->GetDrawData(VmPaint::KindLine).GetFirstSize() / 2);
    for (const RmPoint* p = marks_->First(); p != marks_->End(); p = p->GetNext()) {
        if (paint->IsCancelled())
            break;
        VmCoord at = graph->RotCoord(*p);
        // Kind 1 is the diagonal cross, every other kind the upright one.
        bool diagonal = cairn::ConvertInt(p->GetField(tarn::field::T6)) == 1;
        double x = at.X(), y = at.Y(), a = arm;
        // Both kinds use the same reach along the axes. With an arm of 1 at (10, 20) the diagonal
        // cross runs from (9, 19) to (11, 21), the upright one from (9, 20) to (11, 20), so
        // diagonal strokes are longer by a factor of about 1.41.
        if (diagonal) {
            paint->Line(VmCoord(x - a, y - a), VmCoord(x + a, y + a));
            paint->Line(VmCoord(x - a, y + a), VmCoord(x + a, y - a));
        } else {
            paint->Line(VmCoord(x - a, y), VmCoord(x + a, y));
            paint->Line(VmCoord(x, y - a), VmCoord(x, y + a));
        }
    }
    paint->RestoreDrawData(VmPaint::KindLine);
}

// RmMapFile::Picture draws through the picture context, a layer above the files: it
// is defined with it, in tarn/text/mapfile_picture.cpp.
