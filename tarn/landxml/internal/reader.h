#pragma once

#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fellbase/coord.h"
#include "tarn/landxml/internal/xml.h"

class RmLine;

namespace tarn::landxml {

// Reads the parts of a LandXML document that every exchange needs: the length unit,
// the CgPoints (pntRef resolved) and positions in the map's axes, and the pieces of a
// CoordGeom into a line. Failures are Exception "VA_ERROR_FILE_FORMAT" with the line
// number (LxSource::Fail).
class LxReader {
public:
    // A position with the name that goes into T4 and the code that goes into T3.
    struct Position {
        VmCoord at;
        std::string name, code;
    };

    // Reads the units and the CgPoints of the document.
    explicit LxReader(const LxSource& source);

    const LxSource& Source() const { return source_; }
    pugi::xml_node Root() const { return source_.Root(); }
    // Metres per length unit of the document.
    double Scale() const { return scale_; }

    // The CgPoints in document order, each with its position.
    const std::vector<Position>& Points() const { return points_; }

    // The map position of LandXML's "northing easting [elevation]" (in the
    // document's unit), in metres; no X and Y for another count of numbers. A value
    // that is no longer finite in metres is a fault of the element.
    VmCoord MapCoord(pugi::xml_node node, const double* numbers, std::size_t count) const;
    // The A of a profile point for an offset of the document (in metres) and the
    // other way round: A grows to the left on the ground where X is the easting
    // (plan system 0) and to the right where X is the northing, while an offset of
    // LandXML is negative to the left.
    double Offset(double offset) const { return northingIsX_ ? offset : 0.0 - offset; }
    // A length of the document in metres; a fault of the element when it overflows.
    double Metres(pugi::xml_node node, double length) const;
    // A position element (Start, Center, End ...): its text, or the CgPoint its
    // pntRef names. Its name is its own name, else the pntRef.
    Position Read(pugi::xml_node node) const;
    // The CgPoint of that name.
    const Position& Find(pugi::xml_node node, const std::string& name) const;
    // The positions of a point list (PntList2D: dimension 2, PntList3D: 3).
    std::vector<Position> ReadList(pugi::xml_node list, int dimension) const;
    // The sense bit of a centre point for the rot value of the element (its
    // attribute "rot", required).
    bool ArcSense(pugi::xml_node curve) const;

    // Appends the pieces of the CoordGeom element to the line; the number of spirals
    // taken as straight pieces.
    unsigned int ReadCoordGeom(pugi::xml_node geometry, RmLine& line) const;
    // Appends a run of straight pieces through the positions.
    static void AppendRun(RmLine& line, const std::vector<Position>& run);
    // Appends one piece, an arc when centre is given.
    static void AppendPiece(RmLine& line, const Position& start, const Position* centre, bool sense,
                            const Position& end);

private:
    void ReadUnits();
    void ReadPoints();
    void ReadGroup(pugi::xml_node group, std::vector<std::string>& refs,
                   std::vector<pugi::xml_node>& nodes);
    Position Centre(pugi::xml_node curve, const Position& start, const Position& end,
                    bool sense) const;

    const LxSource& source_;
    double scale_ = 1;
    bool northingIsX_;
    // The index of the points by name (the first point of a name), made when the
    // first reference is followed: a document without pntRef never needs it.
    const std::unordered_map<std::string, std::size_t>& Names() const;

    std::vector<Position> points_;
    mutable std::unordered_map<std::string, std::size_t> names_;
    mutable bool named_ = false;
};

} // namespace tarn::landxml
