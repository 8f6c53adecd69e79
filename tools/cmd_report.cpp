/*
 * Registers the report subcommand, which appends a point report of a map file to a result file.
 * The run checks the template, opens the map, then builds a source over the map and a report over
 * that source, and lets ReportPoints write the rows. Each stage runs only if the one before it
 * succeeded, and the map is disposed of last because the source refers to it.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "platform/fellbase/inidata.h"
#include "tarn/files/mapfile.h"
#include "tarn/text/filesource.h"
#include "tarn/text/resultfile.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// Uses the overload that reports through an error code, so a failure returns the path as given
// instead of throwing. With /data as the working directory, "calc.txt" becomes "/data/calc.txt";
// the file need not exist.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

} // namespace

int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
    // Checked before the map is opened, so a mistyped template name ends the command without
    // reading the map or touching the result file.
    if (!options.templ.empty() && !std::filesystem::is_regular_file(options.templ)) {
        err << "tarn: " << options.templ << ": no such template\n";
        return StatusFailed;
    }
    std::unique_ptr<RmMapFile> file;
    int status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    // An omitted --result stays empty rather than turning into the working directory's path; the
    // tests below rely on that.
    const std::string result = options.result.empty() ? std::string() : Absolute(options.result);
    if (status == StatusDone)
        status = Guard(err, result.empty() ? "calc.txt" : result, [&] {
            if (!result.empty())
                CheckNotInput(options.in, result);
            // The source gets a plain pointer to the map. Source and report are local to this
            // lambda, so both are gone before the map is disposed of below.
            RmFixedFileSource source(file.get(), nullptr);
            GmResultFile report(&VmIniData::This(), "REPORT", &source, cairn::Path(result));
            if (!options.templ.empty())
                report.GetSettings().document = Absolute(options.templ);
            const int rows = ReportPoints(report, *file);
            // Prints the path the report object holds, not the option, so the user also learns the
            // location when --result was left out.
            out << rows << " points to " << report.GetResultPath().String() << "\n";
        });
    Dispose(std::move(file));
    return status;
}

void AddReport(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("report", "Append a point report of a map file to a result file");
    auto options = std::make_shared<ReportOptions>();
    command->add_option("MAP", options->in, "the map file")->required();
    command->add_option("--template", options->templ,
                        "document template; the document is the result file with the\n"
                        "template's extension added (\"#DATAFILE\" lines take the results)");
    command->add_option("--result", options->result,
                        "the result file (default calc.txt in the user folder, TARN_USER_DIR)");
    command->footer("Columns, formats and header templates come from the settings section\n"
                    "REPORT (ShowT1 ... ShowZ, FormatT1 ... FormatZ, FileHeader, CalcHeader).\n"
                    "Example: tarn report site.xy --template report.rtf --result calc.txt");
    command->callback([options, &status] { status = RunReport(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
