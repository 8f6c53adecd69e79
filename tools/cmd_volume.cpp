/*
 * Registers the volume subcommand, which computes earthwork volumes over a chainage range of a
 * cross-section file and prints them per section, in total and by border area. The run validates
 * the range, opens the file and the optional border map, then passes one settings object to
 * CalcVolumes; the results are read back from the cross sections and from the settings' groups.
 * One column table drives both the text and the JSON output. Results are printed only if the
 * computation, and the save if requested, succeeded. The border map has to outlive its use by the
 * settings.
 */
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "tarn/cross/crossfile.h"
#include "tarn/files/mapfile.h"
#include "tarn/volume/volumesettings.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// Counts the cross sections on one line of the terminal.
class SectionProgress : public VmControl {
public:
    explicit SectionProgress(std::size_t total) : total_(total) {}
    // Ends the counter line, which was written without a line break, so that later messages start
    // on a fresh line. Nothing is written if no count was ever shown.
    ~SectionProgress() override {
        if (shown_)
            std::cerr << "\n";
    }
    // Counts calls and ignores both arguments. It writes at each hundredth call and at the last
    // one: 250 sections show 100, 200 and 250. The carriage return makes each count overwrite the
    // one before.
    void Step(std::streamoff, const std::string&) override {
        if (++done_ % 100 != 0 && done_ != total_)
            return;
        std::cerr << "\rvolumes: " << done_ << " of " << total_ << " cross sections" << std::flush;
        shown_ = true;
    }

private:
    std::size_t total_;
    std::size_t done_ = 0;
    bool shown_ = false;
};

// One quantity of a result row: key names it in JSON, title heads its table column, and inTable
// decides whether the table shows it at all.
struct Column {
    const char* key;
    const char* title;
    RmVolume::Quantity quantity;
    bool inTable;
};
// The order here is the output order in both forms. JSON takes all entries; the table takes those
// marked true, which keeps it at 78 characters for short layer names (2 indent, 6 name, 5 columns
// of 14).
constexpr Column kColumns[] = {
    {"volume", "volume", RmVolume::Volume, true},
    {"thin_volume", "thin volume", RmVolume::ThinVolume, true},
    {"horizontal_area", "plan area", RmVolume::HorizontalArea, true},
    {"slope_area", "slope area", RmVolume::SlopeArea, false},
    {"thin_horizontal_area", "thin plan area", RmVolume::ThinHorizontalArea, false},
    {"thin_slope_area", "thin slope area", RmVolume::ThinSlopeArea, false},
    {"section_area", "section area", RmVolume::SectionArea, true},
    {"construction_area_under_rock", "under rock", RmVolume::RockArea, true},
};

nlohmann::ordered_json Rows(const RmVolumeSet& set) {
    // Created as an array explicitly, so that an empty set gives [] and not null.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& [name, row] : set) {
        nlohmann::ordered_json j;
        j["name"] = name;
        for (const Column& c : kColumns)
            j[c.key] = row.Get(c.quantity);
        rows.push_back(std::move(j));
    }
    return rows;
}

void PrintRows(std::ostream& out, const RmVolumeSet& set) {
    // The name column is as wide as the longest name plus two blanks, and at least 6 to hold the
    // heading "layer". A longest name of 9 characters gives 11.
    std::size_t width = 6;
    for (const auto& [name, row] : set)
        width = std::max(width, name.size() + 2);
    out << "  " << std::left << std::setw(static_cast<int>(width)) << "layer" << std::right;
    for (const Column& c : kColumns)
        if (c.inTable)
            out << std::setw(14) << c.title;
    out << "\n";
    for (const auto& [name, row] : set) {
        out << "  " << std::left << std::setw(static_cast<int>(width)) << name << std::right;
        for (const Column& c : kColumns)
            if (c.inTable)
                out << std::setw(14) << std::fixed << std::setprecision(3) << row.Get(c.quantity);
        out << "\n";
    }
}

// Formats in a stream of its own, so the result does not depend on, or change, the number format
// of the output stream; 12.5 becomes "12.500".
std::string Chainage(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << value;
    return text.str();
}

} // namespace

int RunVolume(const VolumeOptions& options, std::ostream& out, std::ostream& err) {
    // Has to come before the order check below: a comparison with NaN is false, so NaN would pass
    // that check.
    if ((options.from && !std::isfinite(*options.from)) ||
        (options.to && !std::isfinite(*options.to))) {
        err << "tarn: volume: --from and --to must be numbers\n";
        return StatusUsage;
    }
    // Equal values are accepted and give a range of a single chainage. With only one of the two
    // given, there is nothing to compare yet, as the file's own range is not known.
    if (options.from && options.to && *options.from > *options.to) {
        err << "tarn: volume: --from lies after --to\n";
        return StatusUsage;
    }
    std::unique_ptr<RmCrossFile> file;
    int status =
        Guard(err, options.path, [&] { file = RmCrossFile::Open(options.path, Progress()); });
    std::unique_ptr<RmMapFile> border;
    if (status == StatusDone && !options.border.empty())
        status = Guard(err, options.border, [&] { border = OpenMap(options.border); });
    // The file pointer is set only if opening succeeded, so the status test must stay in front of
    // the call. ChainageRange returning false means there are no sections to take defaults from.
    double first = 0, last = 0;
    if (status == StatusDone && !file->ChainageRange(first, last))
        status = Report(err, options.path, "the file holds no cross sections");
    if (status != StatusDone) {
        Dispose(std::move(border));
        return status;
    }

    RmVolumeSettings settings;
    // Each end falls back on its own: with sections from 0 to 500 and only --from 100, the range
    // is 100 to 500.
    settings.startChainage = options.from.value_or(first);
    settings.endChainage = options.to.value_or(last);
    // The settings receive a plain pointer, null without --border; ownership stays with the local
    // variable.
    settings.SetBorder(border.get());
    status = Guard(err, options.path, [&] {
        // Lives inside the guarded lambda, so its destructor finishes the counter line before an
        // error caught by Guard can be reported.
        SectionProgress progress(file->GetCrossList()->CrossAmount());
        // The counter goes to standard error, and only when that is a terminal; a redirected log
        // gets no carriage returns.
        file->CalcVolumes(&settings, ::isatty(2) ? &progress : nullptr);
        // Reached only if CalcVolumes did not throw. The file is written back under its own path
        // and in the version it already has; a failed save also suppresses the output below.
        if (options.save)
            file->SaveAs(cairn::Path(options.path), file->GetVersion());
    });
    if (status == StatusDone) {
        const RmCrossList& list = *file->GetCrossList();
        // Sums over all sections of the list, each with factor 1.
        RmVolumeSet totals;
        for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext())
            totals.Add(c->GetVolumes(), 1.0);
        if (options.json) {
            nlohmann::ordered_json j;
            // The three keys sections, totals and groups are present in any case; the lists are
            // set up as arrays so that they stay [] when nothing is added.
            j["sections"] = nlohmann::ordered_json::array();
            for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext()) {
                // Sections without results are left out, here and in the table.
                if (c->GetVolumes().empty())
                    continue;
                nlohmann::ordered_json s;
                s["chainage"] = c->GetChainage();
                s["rows"] = Rows(c->GetVolumes());
                j["sections"].push_back(std::move(s));
            }
            j["totals"] = Rows(totals);
            j["groups"] = nlohmann::ordered_json::array();
            for (const RmVolumeSet& group : settings.groups) {
                nlohmann::ordered_json g;
                g["area"] = group.GetName();
                g["rows"] = Rows(group);
                j["groups"].push_back(std::move(g));
            }
            // Names that are not valid UTF-8 get replacement characters; the default error handler
            // would throw here, outside of Guard.
            out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        } else {
            for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext()) {
                if (c->GetVolumes().empty())
                    continue;
                out << "chainage " << Chainage(c->GetChainage()) << "\n";
                PrintRows(out, c->GetVolumes());
            }
            // Shows the range actually used, with defaults filled in.
            out << "totals from " << Chainage(settings.startChainage) << " to "
                << Chainage(settings.endChainage) << "\n";
            PrintRows(out, totals);
            for (const RmVolumeSet& group : settings.groups) {
                out << "area " << group.GetName() << "\n";
                PrintRows(out, group);
            }
            // Said only in the text form, so that --json output remains one parsable object.
            if (options.save)
                out << "saved the volumes into " << options.path << "\n";
        }
    }
    // The settings live until the function returns, so their pointer is cleared before the map
    // behind it is disposed of.
    settings.SetBorder(nullptr);
    Dispose(std::move(border));
    return status;
}

void AddVolume(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("volume", "Compute the earthwork volumes of a cross-section file");
    auto options = std::make_shared<VolumeOptions>();
    command
        ->add_option("CROSSFILE", options->path, "the cross-section or longitudinal profile file")
        ->required();
    // Both chainages are optional values: left unset they are told apart from an explicit 0, and
    // RunVolume puts in the file's range.
    command->add_option("--from", options->from,
                        "start chainage (default the file's first cross section)");
    command->add_option("--to", options->to,
                        "end chainage (default the file's last cross section)");
    command->add_option("--border", options->border,
                        "a map file whose closed lines are border areas, named by their T2");
    command->add_flag("--json", options->json, "one JSON object instead of the table");
    command->add_flag(
        "--save", options->save,
        "write the results into CROSSFILE as the section points' \"VOL\" attributes,\n"
        "together with what the computation did to the surfaces (joined and checked\n"
        "profiles); the file is replaced only when all of it was written");
    command->footer("The table shows the volumes and the plan, section and under-rock areas;\n"
                    "--json has the slope areas and the thin areas too.\n"
                    "Per cross section its chainage and its layers (cut layers named by the soil\n"
                    "surface, fill layers by the fill surface), then the totals over the range\n"
                    "and, with --border, by area. Example: tarn volume road.crs --from 0 --to 200");
    command->callback([options, &status] { status = RunVolume(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
