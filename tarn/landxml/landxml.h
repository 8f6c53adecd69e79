#pragma once

#include <iosfwd>
#include <string>

#include "tarn/base/export.h"

class RmMapFile;

// LandXML 1.2 exchange of map files.
//
// Axes: LandXML writes a plan position as "northing easting" (and elevation). The
// map's own axes stand as GetXySystem() (platform/fellbase/geometry.h) says: with 0
// (the default) X is the easting and Y the northing, with 1 X is the northing and Y
// the easting. An arc's "rot" ("cw" or "ccw") is its sense as seen on the ground, so
// the arc sense bit of a centre point means "cw" in system 0 and "ccw" in system 1.
//
// What is written (RmExportLandXml):
//   Units/Metric               metres, square and cubic metres, radians
//   CgPoints/CgPoint           every point of the point list with X and Y: name T4,
//                              code T3, the text "northing easting [elevation]"
//   PlanFeatures/PlanFeature   every other line of two points or more: name T2,
//                              code T3, one CoordGeom of Line and Curve pieces (Start,
//                              Center, End; the points' T4 as their name); a gap
//                              starts the next piece where the last one did not end
//   Alignments/Alignment       the line named as the alignment: name T2, staStart
//                              (its "START_SECTION"), length (in plan), CoordGeom
// Numbers are written with the fewest digits that read back to the same double.
// Names and codes are written as they stand when they are UTF-8, else their bytes
// taken as Latin-1 characters (the document is UTF-8 throughout). Characters that
// XML 1.0 does not allow (control characters but tab, line feed and carriage return;
// U+FFFE and U+FFFF) are written as U+FFFD, so that other programs can read the
// document. The reader makes the names and codes it reads UTF-8 the same way (a
// document in Latin-1 is read as such), so what it reads is written unchanged.
// Texts, marks, the fields T1, T5 and T6 and free attributes are not written.
//
// What is read (RmImportLandXml): the same elements, each CgPoint into the point list
// (a CgPoint with pntRef takes the position of the point it names), each PlanFeature,
// Alignment and Surface break line (SourceData/Breaklines/Breakline with PntList3D)
// into a line. CoordGeom pieces are Line, Curve (its Center, or else its radius and
// rot), IrregularLine (its point list), Chain (names of CgPoints) and Spiral, which
// is taken as the straight piece from its start to its end (counted as a chord).
// Start, Center and End may name a CgPoint by pntRef instead of holding a position.
// A piece whose start is not the previous piece's end (its plan position exactly,
// its height and name where both have one) starts a new part of the line (the gap
// flag). Elements of other namespaces and unknown
// elements are skipped; Imperial and other metric length units are turned into
// metres.
//
// The exported document imports into the same points and lines, so exporting again
// gives the same document.

// The options of an export.
struct TARN_API RmLandXmlOptions {
    // T2 of the line written as the alignment (and left out of the plan features);
    // empty for none.
    std::string alignment;
    // The root's "date" ("YYYY-MM-DD") and "time" ("hh:mm:ss"); empty: now, in UTC.
    std::string date, time;
    // The Application element's name and version; no element when the name is empty.
    std::string application, version;
};

// What an export wrote or an import read.
struct TARN_API RmLandXmlCounts {
    unsigned int points = 0;     // CgPoints
    unsigned int lines = 0;      // plan features and break lines
    unsigned int alignments = 0; // alignments
    // Export: points without X or Y and lines without a piece, not written. Import:
    // spirals taken as chords.
    unsigned int skipped = 0;
};

// Writes the map file as a LandXML document. An alignment that names no line, or a
// line of fewer than two points, throws Exception "VA_ERROR" before anything is
// written to out; so does a number that is not finite (a coordinate that is none,
// an arc's radius, an arc's or the alignment's length beyond the doubles), which no
// reader would take.
TARN_API RmLandXmlCounts RmExportLandXml(const RmMapFile& file, std::ostream& out,
                                         const RmLandXmlOptions& options = {});

// Reads a LandXML document and appends its points and lines to the file. The whole
// document is read before the file is touched: malformed XML, a missing required
// attribute (Alignment name, length and staStart; Curve rot; the linearUnit of the
// units), a number that is not a number, or a pntRef that names no point throws
// Exception "VA_ERROR_FILE_FORMAT" with the line number and leaves the file as it
// was.
TARN_API RmLandXmlCounts RmImportLandXml(std::istream& in, RmMapFile& file);
