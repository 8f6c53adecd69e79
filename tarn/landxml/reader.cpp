/*
 * Turns LandXML elements into map coordinates and line points. The constructor reads the units
 * first and the CgPoints second, because each position is scaled to metres as it is read. Later
 * calls resolve pntRefs through a name index over those points and feed the pieces of a CoordGeom,
 * in document order, to AppendPiece. That method compares the start of a piece with the last point
 * of the line to decide between continuing it and opening a gap. Faults end in source_.Fail, which
 * throws with the line of the element.
 */
#include "tarn/landxml/internal/reader.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/cairn/convert.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/model/point.h"

namespace tarn::landxml {

namespace {

// A length unit with the factor that turns a length in it into metres by multiplication.
struct Unit {
    const char* name;
    double metres;
};

// The length units of Units/Metric and Units/Imperial.
constexpr Unit kMetric[] = {
    {"meter", 1}, {"millimeter", 0.001}, {"centimeter", 0.01}, {"kilometer", 1000}};
// The two feet are close but not interchangeable: over a coordinate of 1,000,000 feet they differ
// by about 0.61 m.
constexpr Unit kImperial[] = {
    {"foot", 0.3048}, {"USSurveyFoot", 1200.0 / 3937.0}, {"inch", 0.0254}, {"mile", 1609.344}};

// The comparison is exact, including case, and covers one table, so "foot" under Metric is
// unknown. The result is null when nothing matches; otherwise it points into a static table and
// stays valid.
template <std::size_t N> const Unit* FindUnit(const Unit (&units)[N], const char* name) {
    for (const Unit& u : units)
        if (std::strcmp(u.name, name) == 0)
            return &u;
    return nullptr;
}

// The start of the next piece is where the line stands: the same plan position
// (exactly), the same height and name where both have one.
bool Continues(const RmLine& line, const LxReader::Position& start) {
    // An empty line has no last point to compare with, so this test must come before Last() is
    // dereferenced.
    if (line.First() == line.End())
        return false;
    const RmPoint& last = *line.Last();
    const char* name = last.GetField(tarn::field::T4);
    // The plan positions are compared without a tolerance, so coordinates that differ in the last
    // digit start a new part. A height or name missing on either side does not separate the
    // pieces: a last point named "P1" is continued by an unnamed start, but not by one named "P2".
    return last.X() == start.at.X() && last.Y() == start.at.Y() &&
           (!last.HasZ() || !start.at.HasZ() || last.Z() == start.at.Z()) &&
           (start.name.empty() || !*name || start.name == name);
}

// The caller receives a bare pointer and hands it to a line with Add. The position's code is not
// carried over.
RmPoint* NewPoint(const LxReader::Position& position) {
    auto* point = new RmPoint(position.at, RmListPoint::TypeLinePoint);
    if (!position.name.empty())
        point->SetString(tarn::field::T4, position.name);
    return point;
}

} // namespace

// The plan system is asked for once, here, so that the positions and arc senses of one document
// follow the same axes even if the global setting changes later.
LxReader::LxReader(const LxSource& source) : source_(source), northingIsX_(GetXySystem() == 1) {
    ReadUnits();
    ReadPoints();
}

void LxReader::ReadUnits() {
    bool seen = false;
    source_.ForChildren(Root(), "Units", [&](pugi::xml_node units) {
        // The children are walked by hand because either of two element names is accepted, and the
        // name then selects the table of units.
        for (pugi::xml_node system = units.first_child(); system; system = system.next_sibling()) {
            if (system.type() != pugi::node_element || !source_.IsLandXml(system))
                continue;
            const std::string_view kind = LocalName(system.name());
            if (kind != "Metric" && kind != "Imperial")
                continue;
            const char* name = source_.Required(system, "linearUnit").value();
            const Unit* unit =
                kind == "Metric" ? FindUnit(kMetric, name) : FindUnit(kImperial, name);
            if (!unit)
                source_.Fail(system, "unknown linearUnit \"" + cairn::Excerpt(name) + "\"");
            // Repeating the same unit is accepted, but a different one is refused, since a single
            // scale applies to the whole document. Both factors come from the same tables, so
            // comparing them exactly is enough.
            if (seen && unit->metres != scale_)
                source_.Fail(system, "a second linearUnit differs from the first");
            scale_ = unit->metres;
            seen = true;
        }
    });
}

// Adds one entry per CgPoint to points_, refs and nodes together, so that an index means the same
// point in all three. An empty ref marks a point whose position is already known.
void LxReader::ReadGroup(pugi::xml_node group, std::vector<std::string>& refs,
                         std::vector<pugi::xml_node>& nodes) {
    source_.ForChildren(group, "CgPoint", [&](pugi::xml_node node) {
        Position p;
        p.name = Utf8Text(node.attribute("name").value());
        p.code = Utf8Text(node.attribute("code").value());
        const std::vector<double> numbers = source_.Numbers(node);
        std::string ref = Utf8Text(node.attribute("pntRef").value());
        if (!numbers.empty()) {
            p.at = MapCoord(node, numbers.data(), numbers.size());
            // MapCoord leaves the position unset for a wrong count, such as 1 or 4 numbers, and
            // this is where that becomes an error.
            if (!p.at.HasXY())
                source_.Fail(node, "a CgPoint holds 2 or 3 numbers");
            ref.clear(); // its own position wins
        } else if (ref.empty()) {
            source_.Fail(node, "a CgPoint has neither a position nor a pntRef");
        }
        points_.push_back(std::move(p));
        refs.push_back(std::move(ref));
        nodes.push_back(node);
    });
}

// Collects the points of all groups before following any reference, so a pntRef may name a point
// that stands later in the document. A group's own points come before those of its inner groups,
// which matters for duplicate names, where the first one collected is found.
void LxReader::ReadPoints() {
    std::vector<std::string> refs; // the pntRef still to follow, per point
    std::vector<pugi::xml_node> nodes;
    source_.ForChildren(Root(), "CgPoints", [&](pugi::xml_node group) {
        ReadGroup(group, refs, nodes);
        // Groups of points inside a group, one level deep.
        source_.ForChildren(group, "CgPoints",
                            [&](pugi::xml_node inner) { ReadGroup(inner, refs, nodes); });
    });
    // Follows each chain of references to a point with a position, without recursion;
    // a chain that comes back to itself is a fault.
    enum State : unsigned char { Open, Visiting, Done };
    // Points with their own position start as Done and are the ends that the chains run to.
    std::vector<State> state(points_.size(), Open);
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (refs[i].empty())
            state[i] = Done;
    std::vector<std::size_t> path;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (state[i] == Done)
            continue;
        // The index is built on first use and not rebuilt, so this must not be reached before
        // every point has been collected.
        const auto& names = Names();
        std::size_t j = i;
        path.clear();
        // Walks from point i along the references until a Done point is reached. With A referring
        // to B and B to C, where C has a position, path becomes A, B and j stops at C. A later
        // walk that meets A or B stops there at once, so long chains are not followed again.
        while (state[j] != Done) {
            // A finished walk turns its whole path to Done, so a Visiting point can only belong to
            // the current walk and means a loop. A point that refers to itself is caught on the
            // second pass.
            if (state[j] == Visiting)
                source_.Fail(nodes[i],
                             "the pntRef \"" + cairn::Excerpt(refs[i]) + "\" leads back to itself");
            state[j] = Visiting;
            path.push_back(j);
            auto found = names.find(refs[j]);
            if (found == names.end())
                source_.Fail(nodes[j],
                             "the pntRef \"" + cairn::Excerpt(refs[j]) + "\" names no CgPoint");
            j = found->second;
        }
        // The position is copied and nothing else: each point on the path keeps its own name and
        // code.
        for (std::size_t k : path) {
            points_[k].at = points_[j].at;
            state[k] = Done;
        }
    }
}

double LxReader::Metres(pugi::xml_node node, double length) const {
    const double metres = length * scale_;
    // The difference of a number with itself is 0 for finite values and NaN for infinity and NaN,
    // and NaN compares unequal to 0, so this catches both.
    if (metres - metres != 0)
        source_.Fail(node, "a length too large in metres");
    return metres;
}

// Takes numbers in document order, northing first. In plan system 0 the text "100 200 5" in metres
// becomes X 200, Y 100, Z 5; in system 1 it becomes X 100, Y 200. With a count other than 2 or 3
// the array is not read and the result has no plan position, which callers test with HasXY().
VmCoord LxReader::MapCoord(pugi::xml_node node, const double* numbers, std::size_t count) const {
    VmCoord at;
    if (count < 2 || count > 3)
        return at;
    const double northing = Metres(node, numbers[0]), easting = Metres(node, numbers[1]);
    if (northingIsX_)
        at.Set(northing, easting);
    else
        at.Set(easting, northing);
    if (count == 3)
        at.SetZ(Metres(node, numbers[2]));
    return at;
}

// Builds the index from name to position in points_ on the first call and reuses it. Unnamed
// points are left out, so an empty name finds nothing, and of points with the same name the first
// one is kept because try_emplace does not overwrite.
const std::unordered_map<std::string, std::size_t>& LxReader::Names() const {
    if (!named_) {
        names_.reserve(points_.size());
        for (std::size_t i = 0; i < points_.size(); ++i)
            if (!points_[i].name.empty())
                names_.try_emplace(points_[i].name, i);
        named_ = true;
    }
    return names_;
}

// The reference points into points_, so a caller that wants to change the position must copy it
// first.
const LxReader::Position& LxReader::Find(pugi::xml_node node, const std::string& name) const {
    const auto& names = Names();
    auto found = names.find(name);
    if (found == names.end())
        source_.Fail(node, "\"" + cairn::Excerpt(name) + "\" names no CgPoint");
    return points_[found->second];
}

// Reads a Start, Center or End. Here a pntRef wins over numbers in the text, the reverse of a
// CgPoint, where its own numbers win.
LxReader::Position LxReader::Read(pugi::xml_node node) const {
    Position p;
    p.name = Utf8Text(node.attribute("name").value());
    if (pugi::xml_attribute ref = node.attribute("pntRef")) {
        const std::string name = Utf8Text(ref.value());
        p.at = Find(node, name).at;
        // An element without a name takes that of the point it refers to, so the name reaches the
        // line's point and takes part in the comparison that joins pieces.
        if (p.name.empty())
            p.name = name;
        return p;
    }
    const std::vector<double> numbers = source_.Numbers(node);
    p.at = MapCoord(node, numbers.data(), numbers.size());
    if (!p.at.HasXY())
        source_.Fail(node, std::string(LocalName(node.name())) + " holds 2 or 3 numbers");
    return p;
}

// Splits a flat list into positions of two or three numbers: 6 numbers with dimension 3 give two
// points, 7 are refused. An empty list gives an empty run. The positions have no names.
std::vector<LxReader::Position> LxReader::ReadList(pugi::xml_node list, int dimension) const {
    const std::vector<double> numbers = source_.Numbers(list);
    const auto step = static_cast<std::size_t>(dimension);
    if (numbers.size() % step != 0)
        source_.Fail(list, std::string(LocalName(list.name())) + " holds " +
                               std::to_string(numbers.size()) + " numbers, not a multiple of " +
                               std::to_string(step));
    std::vector<Position> run(numbers.size() / step);
    for (std::size_t i = 0; i < run.size(); ++i)
        run[i].at = MapCoord(list, numbers.data() + i * step, step);
    return run;
}

// Only the exact words "cw" and "ccw" pass; a Curve needs rot even when it has a Center, since the
// centre alone does not tell which way round the arc runs.
bool LxReader::ArcSense(pugi::xml_node curve) const {
    const std::string_view rot = source_.Required(curve, "rot").value();
    if (rot != "cw" && rot != "ccw")
        source_.Fail(curve, "rot is \"" + cairn::Excerpt(rot) + "\", not cw or ccw");
    // The sense bit means shrinking directions: clockwise on the ground when X is
    // the easting, counter-clockwise when X is the northing.
    return (rot == "cw") != northingIsX_;
}

// An explicit Center is taken as it stands and the radius is then not read. Otherwise the centre
// is found on the perpendicular through the middle of the chord, where the sense and the length
// choose the side.
LxReader::Position LxReader::Centre(pugi::xml_node curve, const Position& start,
                                    const Position& end, bool sense) const {
    Position centre;
    for (pugi::xml_node node = curve.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && LocalName(node.name()) == "Center" &&
            source_.IsLandXml(node))
            return Read(node);
    // Without a centre: from the radius, on the side of the arc's sense; a length
    // above half the circle makes it the long way round.
    const double radius = Metres(curve, source_.RequiredReal(curve, "radius"));
    const double half = start.at.Distance(end.at, tarn::axis::Plan) / 2;
    // Written as a negation so that a NaN would fail too. With both ends at the same place the
    // chord has no direction, and the centre could lie anywhere around it.
    if (!(radius > 0) || half == 0)
        source_.Fail(curve, "a Curve without Center needs a radius and two ends");
    // A semicircle's radius, rounded in the document, can fall just short of half the chord; this
    // tolerance lets it through, and the max() below then keeps the square root from a negative
    // number.
    if (radius < half * (1 - 1e-9))
        source_.Fail(curve, "the radius of the Curve is shorter than half its chord");
    const double length = Metres(curve, source_.Real(curve, "length", 0));
    // The distance from the chord to the centre, by Pythagoras: radius 5 and a chord of 8 give
    // half = 4 and across = 3.
    double across = std::sqrt(std::max(0.0, radius * radius - half * half));
    if (sense)
        across = -across;
    // In that example half the circle is 15.7 long: the short arc of about 9.3 leaves the side as
    // the sense set it, the long one of about 22.1 flips it. Without a length, 0 is used and the
    // short arc is taken.
    if (length > std::numbers::pi * radius)
        across = -across;
    centre.at = start.at.Center(end.at, tarn::axis::Plan);
    centre.at.Move(start.at, end.at, 0, across);
    // The midpoint may have brought a height along from the ends; the centre computed here is a
    // plan position and must not carry one.
    centre.at.ClearCoordFlag(VmCoord::FlagZ);
    // A radius such as 1e200 is finite but its square is not, so an overflow first shows up in the
    // finished centre.
    if (centre.at.X() - centre.at.X() != 0 || centre.at.Y() - centre.at.Y() != 0)
        source_.Fail(curve, "the centre of the Curve lies beyond the numbers");
    return centre;
}

// Adds a piece as its start, the centre if it is an arc, and its end, in that order. When the line
// already stands at the start, that point is shared: the pieces A-B and B-C give A, B, C.
void LxReader::AppendPiece(RmLine& line, const Position& start, const Position* centre, bool sense,
                           const Position& end) {
    if (!Continues(line, start)) {
        RmPoint* first = NewPoint(start);
        // The flag marks a gap before this point, so the very first point of a line does not get
        // it. A-B followed by D-E gives A, B, D with the flag, E.
        if (line.First() != line.End())
            first->SetItemFlag(VmItem::FlagHidden);
        line.Add(first);
    }
    if (centre) {
        RmPoint* point = NewPoint(*centre);
        point->SetItemFlag(VmItem::FlagCentre);
        point->SetCoordFlag(VmCoord::FlagArcSense, sense);
        line.Add(point);
    }
    line.Add(NewPoint(end));
}

// Joins neighbouring points by straight pieces. Only the first piece can open a gap, as each later
// one starts at the point just added. A run of fewer than two points adds nothing.
void LxReader::AppendRun(RmLine& line, const std::vector<Position>& run) {
    for (std::size_t i = 1; i < run.size(); ++i)
        AppendPiece(line, run[i - 1], nullptr, false, run[i]);
}

// Appends the pieces to the line in document order, which AppendPiece depends on to recognise
// where they join. Elements of an unknown kind are passed over, and the result is the number of
// spirals replaced by their chord.
unsigned int LxReader::ReadCoordGeom(pugi::xml_node geometry, RmLine& line) const {
    unsigned int chords = 0;
    for (pugi::xml_node piece = geometry.first_child(); piece; piece = piece.next_sibling()) {
        if (piece.type() != pugi::node_element || !source_.IsLandXml(piece))
            continue;
        const std::string_view kind = LocalName(piece.name());
        // Gives the first matching child or a null node. ForChildren has no way to stop early, so
        // later matches are visited and ignored.
        auto child = [&](std::string_view name) {
            pugi::xml_node found;
            source_.ForChildren(piece, name, [&](pugi::xml_node node) {
                if (!found)
                    found = node;
            });
            return found;
        };
        auto required = [&](std::string_view name) {
            pugi::xml_node node = child(name);
            if (!node)
                source_.Fail(piece, std::string(kind) + " has no " + std::string(name));
            return Read(node);
        };
        if (kind == "Line" || kind == "Spiral") {
            const Position start = required("Start"), end = required("End");
            AppendPiece(line, start, nullptr, false, end);
            if (kind == "Spiral")
                ++chords;
        } else if (kind == "Curve") {
            // The sense is needed before the centre, because without a Center element it decides
            // on which side of the chord the centre lies.
            const bool sense = ArcSense(piece);
            const Position start = required("Start"), end = required("End");
            const Position centre = Centre(piece, start, end, sense);
            AppendPiece(line, start, &centre, sense, end);
        } else if (kind == "IrregularLine") {
            // The 3D list is preferred, then the 2D list; Start and End are read when neither is
            // there. With a list they are not consulted, so the list must itself hold the end
            // points.
            std::vector<Position> run;
            if (pugi::xml_node list = child("PntList3D"))
                run = ReadList(list, 3);
            else if (pugi::xml_node list2 = child("PntList2D"))
                run = ReadList(list2, 2);
            else
                run = {required("Start"), required("End")};
            AppendRun(line, run);
        } else if (kind == "Chain") {
            std::vector<Position> run;
            for (const std::string& name : LxSource::Words(piece)) {
                run.push_back(Find(piece, Utf8Text(name)));
                // push_back has copied the position, so clearing the code here leaves the reader's
                // own point unchanged.
                run.back().code.clear();
            }
            AppendRun(line, run);
        }
    }
    return chords;
}

} // namespace tarn::landxml
