#pragma once

#include <iosfwd>
#include <string>

#include "tarn/base/export.h"

class RmCrossFile;
class RmMapFile;
class RmVolumeSet;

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
// Cross sections: with a cross-section file in the options, its cross sections are
// written under the alignment as CrossSects/CrossSect, ascending in chainage:
//   sta                        the chainage of the cross section
//   areaCut, areaFill,         the sums of the result rows of its result set
//   volumeCut, volumeFill      (GetVolumes; see RmLandXmlCutFill for which rows count
//                              as cut and which as fill); none of the four when the
//                              set has no rows
//   CrossSectSurf              every profile with points that have a height: name T1,
//                              PntList2D of "offset elevation" in ascending offset (a
//                              free-ordered profile in its own order). The offset is
//                              negative to the left of the alignment on the ground,
//                              as in LandXML: -A in plan system 0 (A grows to the
//                              left there), A in system 1. Points without a height
//                              are not written, nor gaps.
// The import reads the CrossSects of the first Alignment that has any into a
// cross-section file: each CrossSect becomes a cross section whose section point
// lies on that alignment at sta (RmCrossCutter::StationAt), across it, with the
// widths of its points; each CrossSectSurf a profile whose points get their plan
// position from the section point. Its areas and volumes, when it has any, become
// two result rows: the cut in the row "1" (the top soil), the fill in the row "11"
// (the construction surface); the rows' section areas hold the areas and their
// volumes the volumes (a cross-section file does not keep result sets: they last as
// long as the cross sections in memory). Points of a profile closer than
// RmProfile::SameA in A are one point (the first), as in every profile but the
// free-ordered ones.
//
// The exported document imports into the same points and lines (and cross
// sections), so exporting again gives the same document.

// The cut and fill of a result set. A row's name is a code or "space:code"; by its
// code part a row counts as cut when it is a soil code (RmSliceItem::IsSoilCode: 1,
// 2, 3, 4, 5, 8) or 18, the soil above the top soil, and as fill when it is a fill
// code (RmSliceItem::IsFillCode: 6, 7, 11 to 17, 21, 22, 25, 26, 114); other rows
// count as neither. An area is the sum of the rows' section areas
// (RmVolume::SectionArea), a volume the sum of their volumes and thin volumes.
struct TARN_API RmLandXmlCutFill {
    double areaCut = 0, areaFill = 0, volumeCut = 0, volumeFill = 0;
    static RmLandXmlCutFill Of(const RmVolumeSet& set);
};

// The options of an export.
struct TARN_API RmLandXmlOptions {
    // T2 of the line written as the alignment (and left out of the plan features);
    // empty for none.
    std::string alignment;
    // The root's "date" ("YYYY-MM-DD") and "time" ("hh:mm:ss"); empty: now, in UTC.
    std::string date, time;
    // The Application element's name and version; no element when the name is empty.
    std::string application, version;
    // The cross sections written under the alignment, which must then be named; a
    // longitudinal profile file is refused. Null for none.
    const RmCrossFile* cross = nullptr;
};

// What an export wrote or an import read.
struct TARN_API RmLandXmlCounts {
    unsigned int points = 0;        // CgPoints
    unsigned int lines = 0;         // plan features and break lines
    unsigned int alignments = 0;    // alignments
    unsigned int crossSections = 0; // CrossSect elements
    // Export: points without X or Y, lines without a piece and profile points
    // without a height, not written. Import: spirals taken as chords.
    unsigned int skipped = 0;
};

// Writes the map file as a LandXML document. An alignment that names no line or a
// line of fewer than two points, cross sections without an alignment or off it
// (RmCrossCutter::StationAt), or a longitudinal profile file for them throws Exception "VA_ERROR"
// before anything is written to out; so does a number that is not finite (a coordinate that is
// none, an arc's radius, an arc's or the alignment's length beyond the doubles), which no reader
// would take.
TARN_API RmLandXmlCounts RmExportLandXml(const RmMapFile& file, std::ostream& out,
                                         const RmLandXmlOptions& options = {});

// Reads a LandXML document and appends its points and lines to the file, and, when
// cross is given, adds the cross sections of the first alignment that has any to
// its list (one at the chainage of a cross section there replaces it). The whole
// document is read before the files are touched: malformed XML, a missing required
// attribute (Alignment name, length and staStart; Curve rot; the linearUnit of the
// units; CrossSect sta), a number that is not a number, a pntRef that names no
// point, a CrossSect off its alignment or two CrossSects of an alignment at the
// same chainage (within RmCrossList::SameChainage), throws Exception
// "VA_ERROR_FILE_FORMAT" with the line number and leaves the files as they were.
// A longitudinal profile file for cross is refused with "VA_ERROR".
TARN_API RmLandXmlCounts RmImportLandXml(std::istream& in, RmMapFile& file,
                                         RmCrossFile* cross = nullptr);
