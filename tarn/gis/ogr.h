#pragma once

#include <string>
#include <string_view>

#include "tarn/base/export.h"

class RmMapFile;

// Map files to and from the vector formats of GIS and CAD programs, through GDAL/OGR.
// These functions live in the library tarngis (tarn::gis), which links GDAL; tarnlib
// itself does not.
//
// Coordinates: GIS programs take x east and y north. A map's X and Y stand as
// GetXySystem() says (0: X east, Y north; 1: X north, Y east), so with system 1 the
// map's Y goes out as x and its X as y, and an import maps them back the same way.
//
// Fields: every feature carries the text columns "T1" to "T6" and one text column per
// free attribute of its layer. A format whose names are limited (Shapefile: 10
// characters of ASCII) gets names made safe and unique (case blind); an attribute
// whose name the import would take for a field, the text or the position ("code",
// "text", "X") gets another. The export then writes "<stem>_fields.csv" beside the
// output, the columns "field" and "attribute", one row per changed name; the import
// reads it back and takes the attributes it names as they stand. An export without
// changed names removes the mapping an earlier export left at its path.

// The options of RmExportOgr.
struct RmOgrExportOptions {
    // The OGR driver (such as "GPKG"); empty: the one of the path's extension.
    std::string format;
    // Closed lines as polygons; otherwise every line is a line string.
    bool areas = false;
    // The largest distance of a chord from its arc: arcs go out as chords.
    double arcTolerance = 0.01;
    // The reference system ("EPSG:N" or any text GDAL accepts); empty: none written.
    std::string srs;
};

// The options of RmImportOgr.
struct RmOgrImportOptions {
    // The layer to read; empty: every layer of the source.
    std::string layer;
};

// Writes the map file to the path in the format: a layer "points" (Point Z) of the
// point list, a layer "lines" (LineString Z; with areas the closed lines as Polygon Z)
// whose features carry the lines' own fields and attributes, and a layer "texts"
// (Point Z) of the text points with the text in the column "TEXT". A format that holds
// one layer per file gets all features in one layer named after the file (Shapefile:
// one file per layer, "<stem>_points.shp", "<stem>_lines.shp", "<stem>_texts.shp",
// beside the path). DXF takes no columns: its entities carry the layer name, texts
// their text.
//
// Arcs and circles go out as chords no farther than arcTolerance from the arc, at
// most RmOgrMaxChords per arc. A point without Z goes out without Z where the format
// allows it; a line of which some points have Z gives the others Z 0.
//
// KML holds longitude and latitude: it needs the srs, from which GDAL turns the
// coordinates into them (and so does the import not turn them back).
//
// Everything is written in one transaction in memory and then saved through
// temporary files beside the targets, renamed over them only when whole, so a
// failure leaves the files at the path as they were. Throws Exception
// "VA_ERROR_FILE_WRITE" for an unknown or read-only format, one that writes no file
// (such as "Memory"), a reference system GDAL does not know (or KML without one), a
// tolerance that is not a positive number, a coordinate that is not a finite number
// (naming the element, such as "point 4"), a value longer than a column of the
// format holds (Shapefile: 254 bytes) or a failed write. Returns the number of
// features written.
TARN_API unsigned int RmExportOgr(const RmMapFile& file, const std::string& path,
                                  const RmOgrExportOptions& options = {});

// Reads every layer of the source (a file or a folder that GDAL opens as a vector
// source), or the one named in the options, into the map file: points become points
// (with a non-empty "TEXT" column text points), line strings become lines, polygons
// closed lines, a ring beyond the first a further closed line with the same fields;
// multi-part geometries give one element per part; curves are taken as GDAL turns
// them into line strings. Z is taken where the geometry has it. Columns map as
// RmImportPoints maps them ("T1" to "T6", "line", "code", "number", "text"; every
// other column a free attribute; "X", "Y" and "Z" columns are left out, the geometry
// gives the position); an empty or unset value sets nothing.
//
// The whole source is read before the file is touched: a source that does not exist
// or GDAL does not open throws Exception "VA_ERROR_FILE_OPEN"; a missing layer, a
// feature without geometry, with an empty or invalid one (a coordinate that is not a
// finite number, a line string of fewer than 2 points, a ring of fewer than 4, a kind
// of geometry that is no point, line or area) or two columns that map to the same
// field throw "VA_ERROR_FILE_FORMAT" naming the layer and the feature id, and leave
// the file as it was. Returns the number of features read.
TARN_API unsigned int RmImportOgr(const std::string& source, RmMapFile& file,
                                  const RmOgrImportOptions& options = {});

// Whether GDAL takes the path for a vector source, by its name and first bytes: a
// folder or a regular file that some vector driver identifies, other than delimited
// text (GDAL's "CSV": ".csv", ".tsv", ".psv"), which RmImportPoints reads.
TARN_API bool RmOgrIdentify(const std::string& path);

// The most chords an arc is cut into, however small the tolerance.
inline constexpr unsigned int RmOgrMaxChords = 65536;

// The OGR driver chosen by a path's extension, without regard to case: "GPKG" (.gpkg),
// "ESRI Shapefile" (.shp), "GeoJSON" (.geojson, .json), "FlatGeobuf" (.fgb), "DXF"
// (.dxf), "KML" (.kml), "CSV" (.csv, which the map's own text export writes); empty
// for any other extension.
inline std::string_view RmOgrFormatOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ext(path.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (ext == "gpkg")
        return "GPKG";
    if (ext == "shp")
        return "ESRI Shapefile";
    if (ext == "geojson" || ext == "json")
        return "GeoJSON";
    if (ext == "fgb")
        return "FlatGeobuf";
    if (ext == "dxf")
        return "DXF";
    if (ext == "kml")
        return "KML";
    if (ext == "csv")
        return "CSV";
    return {};
}
