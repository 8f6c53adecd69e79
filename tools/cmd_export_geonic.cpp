/*
 * Turns a cross-section or longitudinal profile file into Geonic text and reports how many profile
 * points the file holds. It is a straight chain of checking the paths, opening, writing and
 * reporting, in which the first failure skips the rest and becomes the command's status.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "tarn/cross/crossfile.h"
#include "tools/command.h"

namespace tarn::cli {

int RunExportGeonic(const ExportGeonicOptions& options, std::ostream& out, std::ostream& err) {
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    std::unique_ptr<RmCrossFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = RmCrossFile::Open(options.in, Progress()); });
    // The status test also protects the pointer: file is set only if Open returned normally.
    if (status == StatusDone)
        status = Guard(err, options.out, [&] { file->WriteGeonic(options.out, Progress()); });
    // The count is printed only after the text has been written, so a failed export leaves no
    // success message on out.
    if (status == StatusDone)
        out << "profile points: " << file->PointAmount() << '\n';
    return status;
}

void AddExportGeonic(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "export-geonic", "Write a cross-section or longitudinal profile file as Geonic text");
    auto options = std::make_shared<ExportGeonicOptions>();
    command->add_option("CROSSFILE", options->in, "the cross-section or longitudinal profile file")
        ->required();
    command->add_option("OUT", options->out, "the text file to write (not CROSSFILE itself)")
        ->required();
    command->footer("One line per profile point: T1, chainage, point code (T3, else 9000 plus\n"
                    "the number in T1), running number, chainage, A and Z; in a longitudinal\n"
                    "profile file T1, \"1\", code, number, A, B and Z.\n"
                    "Example: tarn export-geonic site.cs site.txt");
    command->callback(
        [options, &status] { status = RunExportGeonic(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
