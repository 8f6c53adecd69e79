#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/landxml/landxml.h"
#include "tools/command.h"

namespace tarn::cli {

int RunImportLandXml(const ImportLandXmlOptions& options, std::ostream&, std::ostream& err) {
    const XySystemScope xy(options.xySystem);
    int status = Guard(err, options.out, [&] { CheckNotInput(options.xml, options.out); });
    if (status != StatusDone)
        return status;
    auto owned = std::make_unique<RmMapFile>();
    RmLandXmlCounts counts;
    status = Guard(err, options.xml, [&] {
        std::error_code ec;
        if (std::filesystem::is_directory(options.xml, ec))
            throw Exception(tarn::key::FileOpen, "Is a directory");
        std::ifstream in(options.xml, std::ios::binary);
        if (!in)
            throw Exception(tarn::key::FileOpen, "cannot be read");
        counts = RmImportLandXml(in, *owned);
        if (in.bad())
            throw Exception(tarn::key::FileOpen, "read failed");
    });
    if (status == StatusDone && counts.skipped)
        Warn(err, options.xml,
             std::to_string(counts.skipped) + " spirals were taken as straight pieces");
    if (status == StatusDone)
        status = Guard(err, options.out, [&] { SaveMap(*owned, options.out, options.write, err); });
    Dispose(std::move(owned));
    return status;
}

void AddImportLandXml(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("import-landxml", "Read a LandXML file into a map file");
    auto options = std::make_shared<ImportLandXmlOptions>();
    command->add_option("IN", options->xml, "the LandXML file")->required();
    command->add_option("OUT", options->out, "the map file to write (not IN itself)")->required();
    AddWriteOptions(*command, options->write);
    AddXySystemOption(*command, options->xySystem);
    command->footer("CgPoints become points, PlanFeatures, Alignments and surface break lines\n"
                    "become lines; other elements are skipped. Nothing is written when the\n"
                    "file cannot be read. Northing and easting become Y and X (--xy-system 1:\n"
                    "X and Y).\n"
                    "Example: tarn import-landxml design.xml design.xy");
    command->callback(
        [options, &status] { status = RunImportLandXml(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
