#include <CLI/CLI.hpp>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tools/command.h"

namespace tarn::cli {

void AddImport(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("import", "Read surveyed points from delimited text");
    struct Args {
        std::string csv, out;
        int version = 28;
        std::vector<std::string> attributes;
    };
    auto args = std::make_shared<Args>();
    command->add_option("CSV", args->csv, "the text file: a header row, then a point per row")
        ->required();
    command->add_option("OUT", args->out, "the map file to write")->required();
    AddVersionOption(*command, args->version);
    command->add_option("--set", args->attributes, "a file attribute ID=VALUE (may repeat)")
        ->check([](const std::string& text) {
            auto eq = text.find('=');
            return eq == std::string::npos || eq == 0 ? std::string("expected ID=VALUE")
                                                      : std::string();
        });
    command->footer("Columns (any case): X, Y, Z, T1 to T6, line (T2), code (T3), number (T4);\n"
                    "every other column becomes a free attribute. Points with a line number go\n"
                    "into their lines.\n"
                    "Example: tarn import site.csv site.xy --set SURVEYOR=\"J. Doe\"");
    command->callback([args, &status] {
        auto file = std::make_unique<RmMapFile>();
        status = Guard(args->csv, [&] {
            std::ifstream in(args->csv, std::ios::binary);
            if (!in)
                throw Exception("VA_ERROR_FILE_OPEN", "cannot be read");
            RmImportPoints(in, *file);
            for (const std::string& attribute : args->attributes) {
                auto eq = attribute.find('=');
                file->GetFilePoint().SetString(attribute.substr(0, eq), attribute.substr(eq + 1));
            }
        });
        if (status == 0)
            status = Guard(args->out, [&] { file->SaveAs(args->out, args->version, Progress()); });
        KeepToExit(std::move(file));
    });
}

} // namespace tarn::cli
