/*
 * Exports a map as LandXML, optionally with one line as the alignment and the cross sections of a
 * second file under it. The settings are gathered in one options object before the input files are
 * opened, and the cross-section file is attached to it by pointer once loaded. The writer returns
 * counts, from which a warning about skipped elements is made; that warning does not change the
 * status.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <regex>

#include "tarn/cross/crossfile.h"
#include "tarn/files/mapfile.h"
#include "tarn/landxml/landxml.h"
#include "tarn/version.h"
#include "tools/command.h"

namespace tarn::cli {

int RunExportLandXml(const ExportLandXmlOptions& options, std::ostream&, std::ostream& err) {
    RmLandXmlOptions write;
    write.alignment = options.alignment;
    write.application = "tarn";
    write.version = tarn::Version();
    if (!options.timestamp.empty()) {
        // A date and a time that a reader of xs:date and xs:time takes: month 01 to 12,
        // day 01 to 31, hour 00 to 23, minute and second 00 to 59.
        static const std::regex stamp(R"((\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]))T)"
                                      R"((([01]\d|2[0-3]):[0-5]\d:[0-5]\d))");
        std::smatch match;
        // The whole text has to match, so a trailing "Z" or a fraction of a second is refused.
        if (!std::regex_match(options.timestamp, match, stamp)) {
            Report(err, "--timestamp " + options.timestamp, "expected YYYY-MM-DDThh:mm:ss");
            return StatusUsage;
        }
        // Groups are numbered by their opening parentheses: 1 is the whole date, 2 the month, 3
        // the day, 4 the whole time and 5 the hour. "2024-05-01T12:30:00" gives "2024-05-01" and
        // "12:30:00". A new group in the pattern would shift these numbers.
        write.date = match[1];
        write.time = match[4];
    }
    // This has to be a named variable: it then lasts until the function returns and spans both
    // reading and writing, whereas an unnamed temporary would be gone at the end of the statement.
    const XySystemScope xy(options.xySystem);
    int status = Guard(err, options.xml, [&] { CheckNotInput(options.in, options.xml); });
    // The output must differ from the second input too, or writing it would destroy the cross
    // sections.
    if (status == StatusDone && !options.cross.empty())
        status = Guard(err, options.xml, [&] { CheckNotInput(options.cross, options.xml); });
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    // Keeps the cross sections alive while write.cross merely points to them, so it must not be
    // released before the export has run.
    std::unique_ptr<RmCrossFile> cross;
    if (status == StatusDone && !options.cross.empty())
        status = Guard(err, options.cross, [&] {
            cross = RmCrossFile::Open(cairn::Path(options.cross), Progress());
            write.cross = cross.get();
        });
    RmLandXmlCounts counts;
    if (status == StatusDone)
        status = Guard(err, options.xml, [&] {
            WriteTextFile(options.xml,
                          [&](std::ostream& xml) { counts = RmExportLandXml(*file, xml, write); });
        });
    // Skipped elements lead to a warning only; the command still returns StatusDone because the
    // file was written.
    if (status == StatusDone && counts.skipped)
        Warn(err, options.in,
             std::to_string(counts.skipped) +
                 " points without a plan position, lines without a piece or profile points "
                 "without a height were not written");
    Dispose(std::move(file));
    return status;
}

void AddExportLandXml(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("export-landxml", "Write a map file as LandXML 1.2");
    auto options = std::make_shared<ExportLandXmlOptions>();
    command->add_option("FILE", options->in, "the map file")->required();
    command->add_option("OUT", options->xml, "the LandXML file to write (not FILE itself)")
        ->required();
    command->add_option("--alignment", options->alignment,
                        "the line number (T2) of the line to write as the alignment");
    // The parser looks "--alignment" up by name at this point, so that option has to be added
    // before this one.
    command
        ->add_option("--cross", options->cross,
                     "a cross-section file whose cross sections go under the alignment")
        ->needs("--alignment");
    command->add_option("--timestamp", options->timestamp,
                        "the document's date and time, YYYY-MM-DDThh:mm:ss (default: now, UTC)");
    AddXySystemOption(*command, options->xySystem);
    command->footer("Points become CgPoints (name T4, code T3), lines PlanFeatures (name T2,\n"
                    "code T3) with Line and Curve pieces; \"northing easting elevation\" in\n"
                    "metres, the map's X and Y taken as easting and northing (--xy-system 1:\n"
                    "as northing and easting). With --cross the cross sections become the\n"
                    "alignment's CrossSects: sta, a CrossSectSurf (name T1) per profile with\n"
                    "\"offset elevation\" pairs.\n"
                    "Example: tarn export-landxml site.xy site.xml --alignment 7 --cross site.cs");
    command->callback(
        [options, &status] { status = RunExportLandXml(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
