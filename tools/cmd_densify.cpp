/*
 * Replaces arcs and long segments of a map's lines by chords no longer than a given step, and
 * saves the result as another map file. The step is checked before any file is opened. Once the
 * map is loaded, the number of new points is estimated from the line lengths, and a step that
 * would add too many is refused before the lines are changed.
 */
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>

#include "tarn/files/mapfile.h"
#include "tarn/lines/linelist.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// More new points than this are refused: a step far too small for the map would
// otherwise fill the memory.
constexpr double kMostPoints = 50e6;

// About how many points the step adds: the lines' lengths (arcs included) over it.
double Estimate(const RmLineList& lines, double step) {
    double points = 0;
    // The list ends at the node End() returns, not at a null pointer; an empty list gives 0
    // points.
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext())
        points += line->CalcLength(tarn::axis::Plan) / step;
    return points;
}

} // namespace

int RunDensify(const DensifyOptions& options, std::ostream& out, std::ostream& err) {
    // The negated comparison also catches a NaN, which "step <= 0" would let pass.
    if (!(options.step > 0) || !std::isfinite(options.step)) {
        err << "tarn: invalid step " << options.step << ": a length above 0 is needed\n";
        return StatusUsage;
    }
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    // With 1,000,000 units of line, a step of 0.01 gives an estimate of 100 million and is
    // refused, while 0.1 gives 10 million and goes on. The status test comes first because file is
    // null if opening failed.
    if (status == StatusDone && Estimate(*file->GetLines(), options.step) > kMostPoints) {
        // The limit is a double; the cast prints it as 50000000 instead of 5e+07.
        err << "tarn: " << options.in << ": a step of " << options.step << " would add more than "
            << static_cast<long long>(kMostPoints) << " points\n";
        status = StatusUsage;
    }
    if (status == StatusDone)
        status = Guard(err, options.out, [&] {
            RmLineList* lines = file->GetLines();
            // Taken before both passes, so the difference below covers the points from arcs and
            // from divided segments together.
            const unsigned int before = lines->Amount();
            // Arcs become chords of at most the step, then long chords and segments
            // are divided.
            lines->BreakArcs(options.step, 0);
            lines->BreakLines(options.step, 0);
            const unsigned int added = lines->Amount() - before;
            SaveMap(*file, options.out, options.write, err);
            out << "line points " << before << " -> " << lines->Amount() << " (" << added
                << " added)\n";
        });
    Dispose(std::move(file));
    return status;
}

void AddDensify(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("densify", "Replace arcs and long segments of lines by short chords");
    auto options = std::make_shared<DensifyOptions>();
    command->add_option("IN", options->in, "the map file to read")->required();
    command->add_option("OUT", options->out, "the map file to write (not IN itself)")->required();
    command
        ->add_option("--step", options->step,
                     "the longest chord, in map units; arcs and segments longer than it are "
                     "divided, heights interpolated")
        ->required();
    AddWriteOptions(*command, options->write);
    command->footer("Example: tarn densify site.xy dense.xy --step 1");
    command->callback([options, &status] { status = RunDensify(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
