#include <CLI/CLI.hpp>

#include "tarn/files/mapfile.h"
#include "tools/command.h"

namespace tarn::cli {

void AddConvert(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("convert", "Write a map file in another file version");
    struct Args {
        std::string in, out;
        int version = 28;
    };
    auto args = std::make_shared<Args>();
    command->add_option("IN", args->in, "the map file to read (versions 13, 18, 23, 28)")
        ->required();
    command->add_option("OUT", args->out, "the map file to write")->required();
    AddVersionOption(*command, args->version);
    command->footer("Example: tarn convert old.xy new.xy --version 23");
    command->callback([args, &status] {
        std::unique_ptr<RmMapFile> file;
        status = Guard(args->in, [&] { file = OpenMap(args->in); });
        if (status == 0)
            status = Guard(args->out, [&] { file->SaveAs(args->out, args->version, Progress()); });
        KeepToExit(std::move(file));
    });
}

} // namespace tarn::cli
