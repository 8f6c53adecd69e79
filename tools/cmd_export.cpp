#include <CLI/CLI.hpp>

#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tools/command.h"

namespace tarn::cli {

void AddExport(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("export", "Write the points of a map file as delimited text");
    struct Args {
        std::string in, csv;
    };
    auto args = std::make_shared<Args>();
    command->add_option("IN", args->in, "the map file")->required();
    command->add_option("CSV", args->csv, "the text file to write")->required();
    command->footer("The point list first, then the points of every line in order.\n"
                    "Example: tarn export site.xy site.csv");
    command->callback([args, &status] {
        std::unique_ptr<RmMapFile> file;
        status = Guard(args->in, [&] { file = OpenMap(args->in); });
        if (status == 0)
            status = Guard(args->csv, [&] {
                WriteTextFile(args->csv, [&](std::ostream& out) { RmExportPoints(*file, out); });
            });
        KeepToExit(std::move(file));
    });
}

} // namespace tarn::cli
