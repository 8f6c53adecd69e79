// The cut of a cross section out of map data, over a plan grid of the map's points
// and line pieces, and the stations of an alignment line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "platform/fellbase/control.h"
#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crosslist.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/attrib.h"
#include "tarn/model/pointlist.h"

namespace {

constexpr unsigned int kPlan = tarn::axis::Plan;
constexpr unsigned int kSpace = tarn::axis::Space;
constexpr double kTolerance = VmCoord::Tolerance;
constexpr const char* kFreeCode = "9";

bool IsCentre(const RmPoint* p) {
    return p->HasItemFlag(VmItem::FlagCentre);
}

bool IsGap(const RmPoint* p) {
    return p->HasItemFlag(VmItem::FlagHidden) && !IsCentre(p);
}

// A piece of a map line: the straight piece start-end, or the arc from start around
// centre to end.
struct Piece {
    const RmPoint* start;
    const RmPoint* centre; // null: straight
    const RmPoint* end;
};

// The drawn pieces of a line in order: a straight piece that ends in a gap point is
// no piece; an arc (a centre that is neither the first nor the last point) always
// is, from the point before its centre to the point after it.
template <class Visit> void ForEachPiece(const RmLine& line, Visit visit) {
    if (line.Amount() < 2)
        return;
    const RmPoint* start = line.First();
    while (start != line.Last()) {
        const RmPoint* p = start->GetNext();
        if (IsCentre(p) && p != line.Last()) {
            visit(Piece{start, p, p->GetNext()});
            start = p->GetNext();
        } else {
            if (!IsGap(p))
                visit(Piece{start, nullptr, p});
            start = p;
        }
    }
}

// Copies the free attributes (not the fields) of one record to another.
void CopyAttributes(RmData& to, const RmData& from) {
    for (const RmAttrib* a = from.FirstAttrib(); a; a = from.NextAttrib(a))
        to.AddAttrib(new RmAttrib(*a));
}

struct Box {
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -std::numeric_limits<double>::max(), maxY = maxX;
    void Add(double x, double y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    bool Valid() const { return minX <= maxX && minY <= maxY; }
};

// The plan box of a piece: its ends and, for an arc, the whole circle. The start
// and the end of an arc need not lie at one distance from its centre, and the arc
// crossing takes its radius from either: the box of the circle of the larger
// radius holds the arc whichever way it is drawn.
Box PieceBox(const Piece& piece) {
    Box box;
    box.Add(piece.start->X(), piece.start->Y());
    box.Add(piece.end->X(), piece.end->Y());
    if (piece.centre) {
        const VmCoord& c = *piece.centre;
        const double r = std::max(c.Distance(*piece.start, kPlan), c.Distance(*piece.end, kPlan));
        box.Add(c.X() - r, c.Y() - r);
        box.Add(c.X() + r, c.Y() + r);
    }
    return box;
}

} // namespace

// A uniform plan grid of three kinds of entries, each filed in every cell that its
// grown extent touches, in the order of the map's lists: the map points, the
// vertices of "9" lines (for the distance limit) and the pieces of all lines.
struct RmCrossCutter::Index {
    // Entries of one kind, cell by cell (compressed rows: the entries of cell c are
    // ids[offsets[c]] to ids[offsets[c + 1]]).
    struct Table {
        std::vector<std::uint32_t> offsets, ids;
    };

    double x0 = 0, y0 = 0, cell = 1;
    long nx = 1, ny = 1;

    std::vector<const RmPoint*> points;
    // Vertices of "9" lines: the line's number in the list and the vertex.
    std::vector<std::pair<std::uint32_t, const RmPoint*>> vertices;
    // Pieces of every line with two points or more: the line's number and the piece.
    std::vector<std::pair<std::uint32_t, Piece>> pieces;
    std::vector<const RmLine*> lines;
    // The T1 of the lines with two points or more, each once, in the order in which
    // the lines first carry it: the order in which a walk over the lines makes the
    // profiles.
    std::vector<std::string> codes;
    Table pointTable, vertexTable, pieceTable;

    long CellX(double x) const {
        return std::clamp(static_cast<long>(std::floor((x - x0) / cell)), 0L, nx - 1);
    }
    long CellY(double y) const {
        return std::clamp(static_cast<long>(std::floor((y - y0) / cell)), 0L, ny - 1);
    }

    // Calls visit(cell) for every cell that the segment a-b grown by pad may touch:
    // row by row, the part of the segment within the row's band, grown by pad.
    template <class Visit>
    void ForCells(const VmCoord& a, const VmCoord& b, double pad, Visit visit) const {
        const double lowY = std::min(a.Y(), b.Y()) - pad, highY = std::max(a.Y(), b.Y()) + pad;
        const long row0 = CellY(lowY), row1 = CellY(highY);
        const double dy = b.Y() - a.Y();
        for (long row = row0; row <= row1; ++row) {
            const double rowY = y0 + static_cast<double>(row) * cell;
            const double bandLow = rowY - pad, bandHigh = rowY + cell + pad;
            double lowX, highX;
            if (std::fabs(dy) <= kTolerance) {
                lowX = std::min(a.X(), b.X()), highX = std::max(a.X(), b.X());
            } else {
                double t0 = (bandLow - a.Y()) / dy, t1 = (bandHigh - a.Y()) / dy;
                if (t0 > t1)
                    std::swap(t0, t1);
                t0 = std::max(t0, 0.0), t1 = std::min(t1, 1.0);
                if (t0 > t1)
                    continue;
                const double xa = a.X() + t0 * (b.X() - a.X()), xb = a.X() + t1 * (b.X() - a.X());
                lowX = std::min(xa, xb), highX = std::max(xa, xb);
            }
            const long col0 = CellX(lowX - pad), col1 = CellX(highX + pad);
            for (long col = col0; col <= col1; ++col)
                visit(row * nx + col);
        }
    }

    template <class Visit> void ForBoxCells(const Box& box, double pad, Visit visit) const {
        const long row0 = CellY(box.minY - pad), row1 = CellY(box.maxY + pad);
        const long col0 = CellX(box.minX - pad), col1 = CellX(box.maxX + pad);
        for (long row = row0; row <= row1; ++row)
            for (long col = col0; col <= col1; ++col)
                visit(row * nx + col);
    }

    // Files the entries: cellsOf(i, visit) names the cells of entry i.
    template <class CellsOf> void Fill(Table& table, std::size_t count, CellsOf cellsOf) {
        const std::size_t cells = static_cast<std::size_t>(nx * ny);
        table.offsets.assign(cells + 1, 0);
        for (std::size_t i = 0; i < count; ++i)
            cellsOf(i, [&](long c) { ++table.offsets[static_cast<std::size_t>(c) + 1]; });
        for (std::size_t c = 0; c < cells; ++c)
            table.offsets[c + 1] += table.offsets[c];
        table.ids.resize(table.offsets[cells]);
        std::vector<std::uint32_t> fill(table.offsets.begin(), table.offsets.end() - 1);
        for (std::size_t i = 0; i < count; ++i)
            cellsOf(i, [&](long c) {
                table.ids[fill[static_cast<std::size_t>(c)]++] = static_cast<std::uint32_t>(i);
            });
    }

    // The ids of the table filed in the cells along the segment, sorted, each once.
    void Candidates(const Table& table, const VmCoord& a, const VmCoord& b, double pad,
                    std::vector<std::uint32_t>& out) const {
        out.clear();
        ForCells(a, b, pad, [&](long c) {
            const auto slot = static_cast<std::size_t>(c);
            out.insert(out.end(), table.ids.begin() + table.offsets[slot],
                       table.ids.begin() + table.offsets[slot + 1]);
        });
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    explicit Index(const RmMapFile& map) {
        Box extent;
        for (const RmPoint* p = map.GetPoints()->First(); p != map.GetPoints()->End();
             p = p->GetNext()) {
            points.push_back(p);
            extent.Add(p->X(), p->Y());
        }
        const RmLineList* list = map.GetLines();
        std::vector<Box> pieceBoxes;
        std::set<std::string> known;
        for (const RmLine* line = list->First(); line != list->End(); line = line->GetNext()) {
            const auto number = static_cast<std::uint32_t>(lines.size());
            lines.push_back(line);
            if (line->Amount() < 2)
                continue;
            std::string t1 = line->GetString(tarn::field::T1);
            if (known.insert(t1).second)
                codes.push_back(std::move(t1));
            if (line->GetString(tarn::field::T1) == kFreeCode)
                for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
                    if (!line->IsCenter(p))
                        vertices.emplace_back(number, p);
            ForEachPiece(*line, [&](const Piece& piece) {
                pieces.emplace_back(number, piece);
                pieceBoxes.push_back(PieceBox(piece));
                extent.Add(pieceBoxes.back().minX, pieceBoxes.back().minY);
                extent.Add(pieceBoxes.back().maxX, pieceBoxes.back().maxY);
            });
        }
        for (const auto& [number, p] : vertices)
            extent.Add(p->X(), p->Y());
        if (!extent.Valid())
            extent.Add(0, 0);
        // About two entries a cell, at most a few million cells.
        const double width = std::max(extent.maxX - extent.minX, 1e-3);
        const double height = std::max(extent.maxY - extent.minY, 1e-3);
        const double entries =
            static_cast<double>(points.size() + vertices.size() + pieces.size()) + 1;
        const double cells = std::clamp(entries / 2, 1.0, 4e6);
        cell = std::max(std::sqrt(width * height / cells), 1e-3);
        cell = std::max(cell, std::max(width, height) / 4e6);
        x0 = extent.minX, y0 = extent.minY;
        nx = std::max(1L, static_cast<long>(std::ceil(width / cell)));
        ny = std::max(1L, static_cast<long>(std::ceil(height / cell)));
        while (static_cast<double>(nx) * static_cast<double>(ny) > 8e6) {
            cell *= 2;
            nx = std::max(1L, static_cast<long>(std::ceil(width / cell)));
            ny = std::max(1L, static_cast<long>(std::ceil(height / cell)));
        }

        Fill(pointTable, points.size(), [&](std::size_t i, auto visit) {
            visit(CellY(points[i]->Y()) * nx + CellX(points[i]->X()));
        });
        Fill(vertexTable, vertices.size(), [&](std::size_t i, auto visit) {
            const RmPoint* p = vertices[i].second;
            visit(CellY(p->Y()) * nx + CellX(p->X()));
        });
        Fill(pieceTable, pieces.size(), [&](std::size_t i, auto visit) {
            const Piece& piece = pieces[i].second;
            if (piece.centre)
                ForBoxCells(pieceBoxes[i], RmCrossCutter::NearMiss, visit);
            else
                ForCells(*piece.start, *piece.end, RmCrossCutter::NearMiss, visit);
        });
    }
};

namespace {

// The state of one cut: the section segment and what it adds.
class Cut {
public:
    Cut(RmCross& cross, const VmCoord& start, const VmCoord& end, double distance,
        double startChainage)
        : cross_(cross), p1_(start), p2_(end), distance_(distance), a0_(startChainage),
          length_(start.Distance(end, kPlan)) {}

    int Added() const { return added_; }

    // A map point (or a vertex of a "9" line) nearer than the limit to the section
    // line, within the segment's range. The fields are set by the caller.
    RmProfilePoint* Near(const RmPoint& p, double& a) const {
        const double d = p.Distance(p1_, p2_, kPlan);
        if (!(d < distance_) || !Along(p, a))
            return nullptr;
        auto* point = new RmProfilePoint(static_cast<const VmCoord&>(p), a);
        point->SetB(d);
        return point;
    }

    void AddTo(RmProfile* profile, RmProfilePoint* point) {
        const unsigned int before = profile->Amount();
        profile->Add(point);
        if (profile->Amount() > before)
            ++added_;
    }

    // A point of the line's profile at a position on the section segment.
    void Take(RmProfile* profile, const RmLine& line, const VmCoord& at) {
        double a;
        if (!Along(at, a))
            return;
        VmCoord position;
        position.Set(at, kSpace);
        auto* point = new RmProfilePoint(position, a);
        point->SetFields(*line.Record(),
                         tarn::fieldmask::T1 | tarn::fieldmask::T2 | tarn::fieldmask::T3);
        CopyAttributes(*point, *line.Record());
        AddTo(profile, point);
    }

    // Pass 1: the crossings of the piece with the section segment.
    bool Crossings(RmProfile* profile, const RmLine& line, const Piece& piece) {
        if (!piece.centre) {
            VmCoord x;
            if (!x.Intersection(*piece.start, *piece.end, p1_, p2_,
                                kSpace | VmCoord::OptionSegment))
                return false;
            Take(profile, line, x);
            return true;
        }
        bool any = false;
        for (unsigned int which : {0u, VmCoord::OptionSecondCrossing}) {
            VmCoord x;
            if (x.InterLineArc(p1_, p2_, *piece.start, *piece.centre, *piece.end,
                               kSpace | VmCoord::OptionSegment | VmCoord::OptionArcFirst | which)) {
                Take(profile, line, x);
                any = true;
            }
        }
        return any;
    }

    // Pass 2: a piece that misses the segment, but whose line (circle) meets the
    // section line within NearMiss of its start (tried first) or of its end, gives
    // that vertex.
    void NearMiss(RmProfile* profile, const RmLine& line, const Piece& piece) {
        std::vector<VmCoord> meets;
        if (!piece.centre) {
            VmCoord bounded;
            if (bounded.Intersection(*piece.start, *piece.end, p1_, p2_,
                                     kPlan | VmCoord::OptionSegment))
                return;
            VmCoord x;
            x.Intersection(*piece.start, *piece.end, p1_, p2_, kPlan);
            if (x.HasX() && x.HasY())
                meets.push_back(x);
        } else {
            for (unsigned int which : {0u, VmCoord::OptionSecondCrossing}) {
                VmCoord bounded;
                if (bounded.InterLineArc(p1_, p2_, *piece.start, *piece.centre, *piece.end,
                                         kPlan | VmCoord::OptionSegment | which))
                    return;
            }
            for (unsigned int which : {0u, VmCoord::OptionSecondCrossing}) {
                VmCoord x;
                if (x.InterLineArc(p1_, p2_, *piece.start, *piece.centre, *piece.end,
                                   kPlan | which))
                    meets.push_back(x);
            }
        }
        for (const RmPoint* vertex : {piece.start, piece.end})
            for (const VmCoord& x : meets)
                if (x.Distance(*vertex, kPlan) <= RmCrossCutter::NearMiss) {
                    Take(profile, line, *vertex);
                    return;
                }
    }

    // A vertex of a "9" line nearer than the limit: the line's fields, the vertex's
    // T4 and its attributes.
    void FreeVertex(RmProfile* profile, const RmLine& line, const RmPoint& vertex) {
        double a;
        RmProfilePoint* point = Near(vertex, a);
        if (!point)
            return;
        point->SetFields(*line.Record(), RmData::MaskAllFields);
        point->SetString(tarn::field::T4, vertex.GetString(tarn::field::T4));
        CopyAttributes(*point, vertex);
        AddTo(profile, point);
    }

    void MapPoint(RmProfile* profile, const RmPoint& p) {
        double a;
        RmProfilePoint* point = Near(p, a);
        if (!point)
            return;
        point->SetString(tarn::field::T1, kFreeCode);
        point->SetString(tarn::field::T3, p.GetString(tarn::field::T3));
        point->SetString(tarn::field::T4, p.GetString(tarn::field::T4));
        CopyAttributes(*point, p);
        AddTo(profile, point);
    }

private:
    // A of the position (the start chainage plus its projection on the segment);
    // false outside [A0, A1].
    bool Along(const VmCoord& at, double& a) const {
        const double s = length_ > kTolerance ? at.Projection(p1_, p2_, kPlan) : 0;
        a = a0_ + s;
        return s >= 0 && s <= length_;
    }

    RmCross& cross_;
    VmCoord p1_, p2_;
    double distance_, a0_, length_;
    int added_ = 0;
};

bool UsesLine(const RmLine& line, const std::string& code, double distance) {
    if (line.Amount() < 2)
        return false;
    const std::string t1 = line.GetString(tarn::field::T1);
    if (!code.empty() && t1 != code)
        return false;
    return !(distance < 0 && t1 == kFreeCode);
}

} // namespace

RmCrossCutter::RmCrossCutter(const RmMapFile& map, bool indexed) : map_(map) {
    if (indexed)
        index_ = std::make_unique<Index>(map);
}

RmCrossCutter::~RmCrossCutter() = default;

int RmCrossCutter::Cut(RmCross& cross, const VmCoord& start, const VmCoord& end, double distance,
                       const std::string& code, double startChainage) const {
    ::Cut cut(cross, start, end, distance, startChainage);
    RmProfile* free = cross.CreateProfile(kFreeCode);
    const RmLineList* lines = map_.GetLines();

    auto cutLine = [&](const RmLine& line, auto forVertices, auto forPieces) {
        RmProfile* profile = cross.CreateProfile(line.GetString(tarn::field::T1));
        if (line.GetString(tarn::field::T1) == kFreeCode)
            forVertices([&](const RmPoint& v) { cut.FreeVertex(profile, line, v); });
        std::vector<const Piece*> missed;
        forPieces([&](const Piece& piece) {
            if (!cut.Crossings(profile, line, piece))
                missed.push_back(&piece);
        });
        for (const Piece* piece : missed)
            cut.NearMiss(profile, line, *piece);
    };

    if (!index_) {
        if (distance >= 0)
            for (const RmPoint* p = map_.GetPoints()->First(); p != map_.GetPoints()->End();
                 p = p->GetNext())
                if (code.empty() || p->GetString(tarn::field::T1) == code)
                    cut.MapPoint(free, *p);
        for (const RmLine* line = lines->First(); line != lines->End(); line = line->GetNext()) {
            if (!UsesLine(*line, code, distance))
                continue;
            std::vector<Piece> pieces;
            ForEachPiece(*line, [&](const Piece& piece) { pieces.push_back(piece); });
            cutLine(
                *line,
                [&](auto visit) {
                    for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
                        if (!line->IsCenter(p))
                            visit(*p);
                },
                [&](auto visit) {
                    for (const Piece& piece : pieces)
                        visit(piece);
                });
        }
        return cut.Added();
    }

    const Index& index = *index_;
    std::vector<std::uint32_t> found;
    if (distance >= 0) {
        index.Candidates(index.pointTable, start, end, distance, found);
        for (std::uint32_t i : found)
            if (code.empty() || index.points[i]->GetString(tarn::field::T1) == code)
                cut.MapPoint(free, *index.points[i]);
    }
    // The profiles of every line that takes part, in the order of the lines, as a
    // walk over every line makes them.
    for (const std::string& t1 : index.codes)
        if ((code.empty() || t1 == code) && !(distance < 0 && t1 == kFreeCode))
            cross.CreateProfile(t1);
    std::vector<std::uint32_t> vertices, pieces;
    if (distance >= 0)
        index.Candidates(index.vertexTable, start, end, distance, vertices);
    index.Candidates(index.pieceTable, start, end, NearMiss, pieces);
    std::size_t v = 0, p = 0;
    while (v < vertices.size() || p < pieces.size()) {
        const std::uint32_t number =
            std::min(v < vertices.size() ? index.vertices[vertices[v]].first : UINT32_MAX,
                     p < pieces.size() ? index.pieces[pieces[p]].first : UINT32_MAX);
        const std::size_t v0 = v, p0 = p;
        while (v < vertices.size() && index.vertices[vertices[v]].first == number)
            ++v;
        while (p < pieces.size() && index.pieces[pieces[p]].first == number)
            ++p;
        const RmLine& line = *index.lines[number];
        if (!UsesLine(line, code, distance))
            continue;
        cutLine(
            line,
            [&](auto visit) {
                for (std::size_t k = v0; k < v; ++k)
                    visit(*index.vertices[vertices[k]].second);
            },
            [&](auto visit) {
                for (std::size_t k = p0; k < p; ++k)
                    visit(index.pieces[pieces[k]].second);
            });
    }
    return cut.Added();
}
