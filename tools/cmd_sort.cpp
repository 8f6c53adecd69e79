#include <CLI/CLI.hpp>

#include <iostream>
#include <stdexcept>

#include "tarn/files/mapfile.h"
#include "tarn/util/sort.h"
#include "tools/command.h"

namespace tarn::cli {

void AddSort(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("sort", "Sort the points and lines of a map file");
    struct Args {
        std::string in, out, by;
        int version = 28;
    };
    auto args = std::make_shared<Args>();
    command->add_option("IN", args->in, "the map file to read")->required();
    command->add_option("OUT", args->out, "the sorted map file to write")->required();
    command->add_option("--by", args->by, "sort specification, such as \"3X\" (code, then X)")
        ->required();
    AddVersionOption(*command, args->version);
    command->footer("Example: tarn sort site.xy sorted.xy --by 3X");
    command->callback([args, &status] {
        // Sort keys that cannot be parsed are bad usage, found before any file
        // is read.
        try {
            RmSort check;
            check.Set(args->by);
        } catch (const std::out_of_range&) {
            std::cerr << "tarn: invalid sort specification \"" << args->by << "\"\n";
            status = 2;
            return;
        }
        std::unique_ptr<RmMapFile> file;
        status = Guard(args->in, [&] { file = OpenMap(args->in); });
        if (status == 0)
            status = Guard(args->out, [&] {
                file->Sort(args->by, 0);
                file->SaveAs(args->out, args->version, Progress());
            });
        KeepToExit(std::move(file));
    });
}

} // namespace tarn::cli
