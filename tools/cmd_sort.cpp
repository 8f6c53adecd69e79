#include <CLI/CLI.hpp>
#include <cctype>
#include <iostream>

#include "platform/fellbase/exception.h"
#include "tarn/files/mapfile.h"
#include "tarn/util/sort.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// Why the sort specification is not one the command takes; empty when it is. The
// library skips characters of the short form that name no key; here they are a
// mistake of the user, as are sort keys that name no key at all, which would write
// the file unsorted.
std::string SortProblem(const std::string& by) {
    RmSort sort;
    try {
        if (sort.Set(by) == 0)
            return "no sort key";
    } catch (const Exception& e) {
        return e.Detail();
    }
    if (by.find(',') == std::string::npos) {
        for (char c : by) {
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const bool key = (upper >= '1' && upper <= '6') || upper == 'X' || upper == 'Y' ||
                             upper == 'Z' || upper == 'I' || upper == '-';
            if (!key)
                return std::string("'") + c +
                       "' is no key (1 to 6, X, Y, Z, I, each after an "
                       "optional -; or keys separated by commas)";
        }
    }
    return {};
}

} // namespace

int RunSort(const SortOptions& options, std::ostream&, std::ostream& err) {
    // Sort keys that cannot be used are bad usage, found before any file is
    // read.
    const std::string problem = SortProblem(options.by);
    if (!problem.empty()) {
        err << "tarn: invalid sort specification \"" << options.by << "\": " << problem << "\n";
        return StatusUsage;
    }
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    if (status == StatusDone)
        status = Guard(err, options.out, [&] {
            file->Sort(options.by, 0);
            SaveMap(*file, options.out, options.write, err);
        });
    Dispose(std::move(file));
    return status;
}

void AddSort(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("sort", "Sort the points and lines of a map file");
    auto options = std::make_shared<SortOptions>();
    command->add_option("IN", options->in, "the map file to read")->required();
    command->add_option("OUT", options->out, "the sorted map file to write (not IN itself)")
        ->required();
    command
        ->add_option("--by", options->by,
                     "sort specification: short, such as \"3X\" (code, then X) or \"-Z\"\n"
                     "(Z descending), or keys separated by commas, such as \"T3,-#T4,HEIGHT\"")
        ->required();
    AddWriteOptions(*command, options->write);
    command->footer("Example: tarn sort site.xy sorted.xy --by 3X");
    command->callback([options, &status] { status = RunSort(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
