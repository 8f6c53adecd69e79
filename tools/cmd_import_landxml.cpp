/*
 * Turns a LandXML file into a map file and, on request, a second file of cross sections.
 * AddImportLandXml binds the command line to an options object, and its callback passes the filled
 * options to RunImportLandXml. That function runs in stages linked by one status: check the paths,
 * read the XML into memory, warn, save the map, save the cross sections. A stage that fails stops
 * the later ones, so an input that cannot be read leaves both outputs unwritten.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/cross/crossfile.h"
#include "tarn/files/mapfile.h"
#include "tarn/landxml/landxml.h"
#include "tools/command.h"

namespace tarn::cli {

int RunImportLandXml(const ImportLandXmlOptions& options, std::ostream&, std::ostream& err) {
    // Named so that it lives until the function returns; an unnamed temporary would be gone at the
    // end of this statement, before the import and the saves.
    const XySystemScope xy(options.xySystem);
    int status = Guard(err, options.out, [&] { CheckNotInput(options.xml, options.out); });
    if (status == StatusDone && !options.cross.empty())
        status = Guard(err, options.cross, [&] {
            CheckNotInput(options.xml, options.cross);
            // Two outputs: the same file also when neither exists yet.
            std::error_code ec, ec2;
            // The error codes keep weakly_canonical from throwing. A path that fails to resolve
            // comes back empty, and two empty paths would compare equal, so a match counts only
            // when both codes are clear.
            CheckNotInput(options.out, options.cross);
            if (std::filesystem::weakly_canonical(options.out, ec) ==
                    std::filesystem::weakly_canonical(options.cross, ec2) &&
                !ec && !ec2)
                throw Exception(tarn::key::FileWrite,
                                "--cross names OUT " + options.out + "; write to another file");
        });
    if (status != StatusDone)
        return status;
    auto owned = std::make_unique<RmMapFile>();
    // Stays null without --cross. The importer gets that null pointer, and the later stages test
    // it to skip the cross-section output.
    std::unique_ptr<RmCrossFile> cross;
    if (!options.cross.empty())
        cross = std::make_unique<RmCrossFile>();
    RmLandXmlCounts counts;
    status = Guard(err, options.xml, [&] {
        std::error_code ec;
        if (std::filesystem::is_directory(options.xml, ec))
            throw Exception(tarn::key::FileOpen, "Is a directory");
        std::ifstream in(options.xml, std::ios::binary);
        if (!in)
            throw Exception(tarn::key::FileOpen, "cannot be read");
        counts = RmImportLandXml(in, *owned, cross.get());
        // This throw also makes the status a failure, which keeps the partly filled map from being
        // saved.
        if (in.bad())
            throw Exception(tarn::key::FileOpen, "read failed");
    });
    // The warnings leave the status alone, so the saves below still run.
    if (status == StatusDone && counts.skipped)
        Warn(err, options.xml,
             std::to_string(counts.skipped) + " spirals were taken as straight pieces");
    if (status == StatusDone && cross && counts.crossSections == 0)
        Warn(err, options.xml, "no alignment has CrossSects: the cross-section file is empty");
    if (status == StatusDone)
        status = Guard(err, options.out, [&] { SaveMap(*owned, options.out, options.write, err); });
    // The map is already written at this point: a failure here changes the status returned but
    // does not take OUT back.
    if (status == StatusDone && cross)
        status = Guard(err, options.cross,
                       [&] { cross->SaveAs(cairn::Path(options.cross), options.write.version); });
    Dispose(std::move(owned));
    return status;
}

void AddImportLandXml(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("import-landxml", "Read a LandXML file into a map file");
    // Shared with the callback, because the parser fills these fields and runs the callback after
    // this function has returned.
    auto options = std::make_shared<ImportLandXmlOptions>();
    command->add_option("IN", options->xml, "the LandXML file")->required();
    command->add_option("OUT", options->out, "the map file to write (not IN itself)")->required();
    command->add_option("--cross", options->cross,
                        "also write the cross sections of the first alignment that has any to "
                        "this cross-section file");
    AddWriteOptions(*command, options->write);
    AddXySystemOption(*command, options->xySystem);
    command->footer("CgPoints become points, PlanFeatures, Alignments and surface break lines\n"
                    "become lines; other elements are skipped. Nothing is written when the\n"
                    "file cannot be read. Northing and easting become Y and X (--xy-system 1:\n"
                    "X and Y). With --cross each CrossSect becomes a cross section on its\n"
                    "alignment at sta, each CrossSectSurf a profile (T1 its name); areaCut,\n"
                    "areaFill, volumeCut and volumeFill have no place in the file and are\n"
                    "not kept.\n"
                    "Example: tarn import-landxml design.xml design.xy --cross design.cs");
    command->callback(
        [options, &status] { status = RunImportLandXml(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
