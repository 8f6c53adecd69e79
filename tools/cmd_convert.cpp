/*
 * Rewrites a file in a chosen file version, keeping its type. The type found in the input's
 * header, not the file name, decides between two paths: observation files are loaded and saved as
 * stations, everything else is opened as a map. Both paths share the check that the output is not
 * the input, and the first failing status ends the work.
 */
#include <CLI/CLI.hpp>
#include <iostream>

#include "tarn/files/mapfile.h"
#include "tarn/stations/stationfile.h"
#include "tools/command.h"

namespace tarn::cli {

int RunConvert(const ConvertOptions& options, std::ostream&, std::ostream& err) {
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    // The status is tested first, so the header is read only after the input and output check has
    // passed.
    if (status == StatusDone &&
        RmFile::HeaderType(cairn::Path(options.in)) == RmFile::TypeObservation) {
        std::unique_ptr<RmStationFile> stations;
        status = Guard(err, options.in, [&] { stations = OpenStations(options.in); });
        if (status == StatusDone)
            status = Guard(err, options.out,
                           [&] { SaveStations(*stations, options.out, options.write, err); });
        // The observation path ends here, before a map object exists, so it has nothing to hand to
        // Dispose.
        return status;
    }
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    if (status == StatusDone)
        status = Guard(err, options.out, [&] { SaveMap(*file, options.out, options.write, err); });
    Dispose(std::move(file));
    return status;
}

void AddConvert(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("convert", "Write a map or observation file in another file version");
    auto options = std::make_shared<ConvertOptions>();
    command
        ->add_option(
            "IN", options->in,
            "the map file (versions 13, 18, 23, 28) or observation file (18, 23, 28)\nto read")
        ->required();
    command->add_option("OUT", options->out, "the file to write (not IN itself), of the same type")
        ->required();
    AddWriteOptions(*command, options->write);
    command->footer("Example: tarn convert old.xy new.xy --version 23");
    command->callback([options, &status] { status = RunConvert(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
