#include <CLI/CLI.hpp>
#include <iostream>

#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tarn/stations/stationfile.h"
#include "tarn/stations/stationsummary.h"
#include "tools/command.h"

namespace tarn::cli {

int RunExport(const ExportOptions& options, std::ostream&, std::ostream& err) {
    int status = Guard(err, options.csv, [&] { CheckNotInput(options.in, options.csv); });
    if (status == StatusDone && RmFile::HeaderType(cairn::Path(options.in)) == RmFile::TypeObservation) {
        std::unique_ptr<RmStationFile> stations;
        status = Guard(err, options.in, [&] { stations = OpenStations(options.in); });
        if (status == StatusDone)
            status = Guard(err, options.csv, [&] {
                WriteTextFile(options.csv,
                              [&](std::ostream& csv) { RmExportStations(*stations, csv); });
            });
        return status;
    }
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    if (status == StatusDone)
        status = Guard(err, options.csv, [&] {
            WriteTextFile(options.csv, [&](std::ostream& csv) { RmExportPoints(*file, csv); });
        });
    Dispose(std::move(file));
    return status;
}

void AddExport(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "export", "Write the points of a map or observation file as delimited text");
    auto options = std::make_shared<ExportOptions>();
    command->add_option("IN", options->in, "the map file or observation file")->required();
    command->add_option("CSV", options->csv, "the text file to write (not IN itself)")->required();
    command->footer("The point list first, then the points of every line in order. Of an\n"
                    "observation file every station point with its references and survey\n"
                    "points (columns kind and station), then the point list.\n"
                    "Example: tarn export site.xy site.csv");
    command->callback([options, &status] { status = RunExport(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
