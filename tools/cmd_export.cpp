/*
 * Writes a map as delimited text or through a GIS or CAD driver, and an observation file as
 * delimited text only. The output format is settled first, from --format or else from the output's
 * extension, and the input's header then decides which reader and exporter are used. Without GIS
 * support in the build, a request for another format ends before the input is looked at. As in the
 * other commands, a status value lets each step run only after the previous one succeeded.
 */
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>

#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tarn/gis/ogr.h"
#include "tarn/stations/stationfile.h"
#include "tarn/stations/stationsummary.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// Folds only the letters A to Z, independent of the locale: 'C' (67) becomes 67 - 65 + 97 = 99,
// which is 'c'. Other bytes must match exactly.
bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The map's own delimited text: ".csv", an extension of no GIS format, or the
// format "CSV".
bool DelimitedText(const ExportOptions& options) {
    // A given format overrides the extension in both directions: "csv" in any case means delimited
    // text even for a .gpkg name, and GeoJSON is not delimited text even for a .csv name.
    if (!options.format.empty())
        return SameNoCase(options.format, "CSV");
    const std::string_view format = RmOgrFormatOf(options.csv);
    return format.empty() || format == "CSV";
}

} // namespace

int RunExport(const ExportOptions& options, std::ostream&, std::ostream& err) {
    // The tolerance is checked for delimited text as well, although only the GIS export uses it.
    // The negated comparison also rejects a NaN.
    if (!(options.arcTolerance > 0) || !std::isfinite(options.arcTolerance)) {
        Report(err, "--arc-tolerance", "must be a positive number");
        return StatusUsage;
    }
    const bool text = DelimitedText(options);
#ifndef TARN_HAVE_GIS
    // In a build without GIS this return is the only outcome for the other formats, since the
    // block that would write them further down is compiled out too.
    if (!text)
        return Report(err, options.csv,
                      "the GIS and CAD formats need GDAL, and this tarn was built without it");
#endif
    int status = Guard(err, options.csv, [&] { CheckNotInput(options.in, options.csv); });
    // The header is read only after the check that input and output differ has passed.
    if (status == StatusDone &&
        RmFile::HeaderType(cairn::Path(options.in)) == RmFile::TypeObservation) {
        // A direct return is enough here, as neither stations nor a map have been opened yet.
        if (!text)
            return Report(err, options.csv,
                          "an observation file is exported as delimited text only");
        std::unique_ptr<RmStationFile> stations;
        status = Guard(err, options.in, [&] { stations = OpenStations(options.in); });
        if (status == StatusDone)
            status = Guard(err, options.csv, [&] {
                // The exporter only sees a stream; WriteTextFile gets the path and supplies that
                // stream to the callback.
                WriteTextFile(options.csv,
                              [&](std::ostream& csv) { RmExportStations(*stations, csv); });
            });
        return status;
    }
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    if (status == StatusDone && text)
        status = Guard(err, options.csv, [&] {
            WriteTextFile(options.csv, [&](std::ostream& csv) { RmExportPoints(*file, csv); });
        });
#ifdef TARN_HAVE_GIS
    if (status == StatusDone && !text)
        status = Guard(err, options.csv, [&] {
            // The braced values are matched by position, so their order has to follow the
            // declaration of the options type. The format is empty when --format was not given.
            RmExportOgr(*file, options.csv,
                        {options.format, options.areas, options.arcTolerance, options.srs});
        });
#endif
    // The pointer is null when an earlier step failed, so Dispose is reached with and without a
    // map.
    Dispose(std::move(file));
    return status;
}

void AddExport(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "export", "Write a map file as delimited text or in a GIS or CAD format, an observation "
                  "file as delimited text");
    auto options = std::make_shared<ExportOptions>();
    command->add_option("MAP", options->in, "the map file or observation file")->required();
    command->add_option("OUT", options->csv, "the file to write (not MAP itself)")->required();
    command->add_option("--format", options->format,
                        "an OGR vector driver that writes (GPKG, GeoJSON, ...); default: by "
                        "the extension");
    command->add_flag("--areas", options->areas, "closed lines as polygons");
    command->add_option("--arc-tolerance", options->arcTolerance,
                        "the largest distance of a chord from its arc (default 0.01)");
    command->add_option("--srs", options->srs, "the reference system, such as EPSG:2056");
    command->footer(
        "Delimited text (.csv and any other extension): the point list first, then the\n"
        "points of every line in order, then the texts. Of an observation file every\n"
        "station point with its references and survey points (columns kind and station),\n"
        "then the point list.\n"
        "GIS and CAD (.gpkg .shp .geojson .fgb .dxf .kml, or --format): layers points,\n"
        "lines (areas with --areas) and texts, x east and y north, the fields T1 to T6\n"
        "and every attribute as text columns; a Shapefile is one file per layer,\n"
        "STEM_points.shp and so on.\n"
        "Example: tarn export site.xy site.gpkg --srs EPSG:2056");
    // Parsing writes through references into the shared options; the copy of the pointer in the
    // lambda keeps them alive after AddExport has returned.
    command->callback([options, &status] { status = RunExport(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
