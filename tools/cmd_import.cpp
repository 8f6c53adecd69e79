#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tarn/gis/ogr.h"
#include "tarn/model/data.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// Why a file attribute ID=VALUE cannot be set; empty when it can. The file header
// stores free attributes only, so the fields T1 to T6 would be lost on the save, and
// an empty value would set nothing.
std::string AttributeProblem(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return "expected ID=VALUE";
    const std::string id = text.substr(0, eq);
    if (RmData::IsCodeField(id))
        return "the fields T1 to T6 are not stored in a map file's header; use another id";
    if (eq + 1 == text.size())
        return "the attribute has no value";
    return {};
}

// A source for OGR rather than delimited text: a folder, or a file of a GIS
// extension or that GDAL identifies (never ".csv", which stays the map's own text).
// Without GDAL, a folder or a GIS extension gets a message instead.
bool GisSource(const ImportOptions& options) {
    if (!options.layer.empty())
        return true;
    const std::string_view format = RmOgrFormatOf(options.csv);
    if (format == "CSV")
        return false;
    std::error_code ec;
    const auto status = std::filesystem::status(options.csv, ec);
    if (ec || !(std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status)))
        return false;
#ifdef TARN_HAVE_GIS
    return !format.empty() || RmOgrIdentify(options.csv);
#else
    return !format.empty();
#endif
}

} // namespace

int RunImport(const ImportOptions& options, std::ostream&, std::ostream& err) {
    for (const std::string& attribute : options.attributes) {
        const std::string problem = AttributeProblem(attribute);
        if (!problem.empty()) {
            Report(err, "--set " + attribute, problem);
            return StatusUsage;
        }
    }
    int status = Guard(err, options.out, [&] { CheckNotInput(options.csv, options.out); });
    if (status != StatusDone)
        return status;
    auto owned = std::make_unique<RmMapFile>();
    RmMapFile& file = *owned;
    const bool gis = GisSource(options);
#ifndef TARN_HAVE_GIS
    if (gis)
        return Report(err, options.csv,
                      "the GIS and CAD formats need GDAL, and this tarn was built without it");
#endif
    status = Guard(err, options.csv, [&] {
        if (gis) {
#ifdef TARN_HAVE_GIS
            RmImportOgr(options.csv, file, {options.layer});
#endif
        } else {
            // A directory opens as a stream that reads nothing: it would pass for an
            // empty file.
            std::error_code ec;
            if (std::filesystem::is_directory(options.csv, ec))
                throw Exception(tarn::key::FileOpen, "Is a directory");
            std::ifstream in(options.csv, std::ios::binary);
            if (!in)
                throw Exception(tarn::key::FileOpen, "cannot be read");
            RmImportPoints(in, file);
            // A read error ends the rows as the end of the file would: the points read
            // so far must not pass for the whole file.
            if (in.bad())
                throw Exception(tarn::key::FileOpen, "read failed");
        }
        for (const std::string& attribute : options.attributes) {
            const auto eq = attribute.find('=');
            file.GetFilePoint().SetString(attribute.substr(0, eq), attribute.substr(eq + 1));
        }
    });
    if (status == StatusDone)
        status = Guard(err, options.out, [&] { SaveMap(file, options.out, options.write, err); });
    Dispose(std::move(owned));
    return status;
}

void AddImport(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("import", "Read surveyed points from delimited text or a GIS source");
    auto options = std::make_shared<ImportOptions>();
    command
        ->add_option("SOURCE", options->csv,
                     "delimited text (a header row, then a point per row), or a file or "
                     "folder that GDAL reads")
        ->required();
    command->add_option("OUT", options->out, "the map file to write (not SOURCE itself)")
        ->required();
    command->add_option("--layer", options->layer, "of a GIS source: the one layer to read");
    AddWriteOptions(*command, options->write);
    command->add_option("--set", options->attributes,
                        "a file attribute ID=VALUE (may repeat; not T1 to T6)");
    command->footer("Columns (any case): X, Y, Z, T1 to T6, line (T2), code (T3), number (T4);\n"
                    "every other column becomes a free attribute. Points with a line number go\n"
                    "into their lines.\n"
                    "A GIS source (.gpkg .shp .geojson .fgb .dxf .kml, a folder of Shapefiles,\n"
                    "anything GDAL reads): points, lines, polygons as closed lines, the columns\n"
                    "mapped as above.\n"
                    "Example: tarn import site.csv site.xy --set SURVEYOR=\"J. Doe\"");
    command->callback([options, &status] { status = RunImport(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
