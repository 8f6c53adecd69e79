/*
 * Cuts cross sections through a map at chainages along one of its own lines and saves them as a
 * cross-section file. The options are checked first, then the map is opened, the chosen line is
 * taken out of it, the chainages are listed or computed, and the cutter runs over what remains of
 * the map. A status value carries the outcome from step to step, while unusable chainages leave
 * early with StatusUsage. The parser side only fills the options and starts the run.
 */
#include <CLI/CLI.hpp>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crossfile.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/linelist.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// More stations than this are a mistake of the interval, not a survey.
constexpr std::size_t kMostStations = 10000000;
// A chainage this near the alignment's ends still lies on it.
constexpr double kOnAlignment = 0.001;

std::string Number(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << value;
    return text.str();
}

// Why the options cannot be used; empty when they can.
std::string UsageProblem(const CrossOptions& o) {
    // The conditions are written as negated "is good" tests because a NaN fails every comparison:
    // "*o.interval <= 0" would let it through, this form does not.
    if (o.interval && !(*o.interval > 0 && std::isfinite(*o.interval)))
        return "--interval must be a number above 0";
    if (!(o.left >= 0 && std::isfinite(o.left)) || !(o.right >= 0 && std::isfinite(o.right)))
        return "--left and --right must be numbers of 0 or more";
    // One side may be 0, as with left 0 and right 5, but both at 0 would leave nothing to cut.
    if (!(o.left + o.right > 0))
        return "the section has no width: give --left or --right above 0";
    if (o.points && !(*o.points >= 0 && std::isfinite(*o.points)))
        return "--points must be a number of 0 or more";
    if ((o.from && !std::isfinite(*o.from)) || (o.to && !std::isfinite(*o.to)))
        return "--from and --to must be numbers";
    if (o.from && o.to && *o.from > *o.to)
        return "--from lies after --to";
    for (double a : o.at)
        if (!std::isfinite(a))
            return "--at takes numbers";
    return {};
}

} // namespace

int RunCross(const CrossOptions& options, std::ostream& out, std::ostream& err) {
    const std::string problem = UsageProblem(options);
    if (!problem.empty()) {
        err << "tarn: cross: " << problem << "\n";
        return StatusUsage;
    }
    int status = Guard(err, options.out, [&] { CheckNotInput(options.map, options.out); });
    std::unique_ptr<RmMapFile> map;
    if (status == StatusDone)
        status = Guard(err, options.map, [&] { map = OpenMap(options.map); });
    // Owns the line once it has been taken out of the map's list. It must live until CutAlong has
    // followed it.
    std::unique_ptr<RmLine> alignment;
    if (status == StatusDone) {
        if (RmLine* line = map->GetLines()->FindLine(options.alignment))
            // The alignment is no surface of its own cross sections.
            alignment.reset(map->GetLines()->Remove(line, false));
        else
            status =
                Report(err, options.map, "no line with T2 \"" + options.alignment + "\" to follow");
    }
    double first = 0, last = 0;
    if (status == StatusDone) {
        RmCrossCutter::ChainageRange(*alignment, first, last);
        // The chainages need a range to run through; a line whose first and last chainage are
        // equal stops here, before any interval is applied.
        if (!(last > first)) {
            status = Report(err, options.map,
                            "the line \"" + options.alignment + "\" has no length to follow");
        }
    }
    std::vector<double> chainages;
    if (status == StatusDone) {
        const double from = options.from.value_or(first), to = options.to.value_or(last);
        // Listed chainages take the place of the interval; they keep the order in which they were
        // given, and a repeated one is kept twice.
        if (!options.at.empty()) {
            for (double a : options.at) {
                // A chainage off the alignment is an error, not skipped. On an alignment from 0 to
                // 100, 100.0005 is within the tolerance and passes, while 100.002 ends the
                // command.
                if (a < first - kOnAlignment || a > last + kOnAlignment) {
                    err << "tarn: cross: the chainage " << Number(a)
                        << " lies outside the alignment (" << Number(first) << " to "
                        << Number(last) << ")\n";
                    // The early return bypasses the Dispose at the end of the function, so the map
                    // has to be handed over here.
                    Dispose(std::move(map));
                    return StatusUsage;
                }
                // Unlike the test above, this one drops chainages silently: --at 5,50 with --from
                // 10 keeps only 50. The same tolerance applies at both limits.
                if (a >= from - kOnAlignment && a <= to + kOnAlignment)
                    chainages.push_back(a);
            }
        } else {
            bool tooMany = false;
            // Without --interval a section is placed every 10 units. The limit stops a tiny
            // interval from filling the memory: 20000 units of alignment at 0.001 would ask for
            // about 20 million sections, twice what is allowed.
            chainages = RmCrossCutter::Chainages(first, last, options.interval.value_or(10), from,
                                                 to, kMostStations, tooMany);
            if (tooMany) {
                err << "tarn: cross: more than " << kMostStations
                    << " cross sections: give a larger --interval\n";
                Dispose(std::move(map));
                return StatusUsage;
            }
        }
    }
    if (status == StatusDone)
        status = Guard(err, options.out, [&] {
            RmCrossFile file;
            // The cutter is built after the alignment has left the line list, so that line is not
            // among those it gets from the map.
            const RmCrossCutter cutter(*map, true);
            // Since UsageProblem refuses a negative --points, -1 can only mean that the option was
            // not given.
            const int made =
                cutter.CutAlong(*alignment, chainages, options.left, options.right,
                                options.points.value_or(-1), {}, *file.GetCrossList(), Progress());
            file.SaveAs(options.out, options.version, Progress());
            // The counts follow the save, so an exception from SaveAs means that none are printed.
            out << "cross sections: " << made << "\n";
            out << "profile points: " << file.PointAmount() << "\n";
        });
    Dispose(std::move(map));
    return status;
}

void AddCross(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("cross", "Cut cross sections out of a map file along one of its lines");
    auto options = std::make_shared<CrossOptions>();
    command->add_option("MAP", options->map, "the map file to cut")->required();
    command->add_option("OUT", options->out, "the cross-section file to write (not MAP itself)")
        ->required();
    command
        ->add_option("--alignment", options->alignment,
                     "T2 of the line of MAP to follow; it is cut from no cross section")
        ->required();
    auto* interval =
        command->add_option("--interval", options->interval,
                            "a cross section every D from the start of the alignment (default 10)");
    // The delimiter splits "10,25.5" into two values. The exclusion makes the parser refuse --at
    // together with --interval, so RunCross never has to weigh one against the other for command
    // line input.
    command
        ->add_option("--at", options->at, "cross sections at these chainages only, such as 10,25.5")
        ->delimiter(',')
        ->excludes(interval);
    command->add_option("--left", options->left,
                        "width of the section to the left, A from -W (default 0)");
    command->add_option("--right", options->right,
                        "width of the section to the right, A up to W (default 5)");
    command->add_option("--from", options->from, "no cross section before this chainage");
    command->add_option("--to", options->to, "no cross section after this chainage");
    command->add_option("--points", options->points,
                        "also take map points nearer than DIST into the profile \"9\"");
    // Other versions are refused while parsing, so RunCross passes the number on without a check
    // of its own.
    command->add_option("--version", options->version, "file version to write: 18, 23 or 28")
        ->check(CLI::IsMember({18, 23, 28}))
        ->default_val(28);
    command->footer("Example: tarn cross site.xy site.crs --alignment 100 --interval 5 --left 20 "
                    "--right 20");
    command->callback([options, &status] { status = RunCross(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
