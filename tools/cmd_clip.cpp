/*
 * Cuts a map to a rectangle and writes the result to another file. The box text is parsed and
 * checked before any file is opened; after that a status value runs through the steps, each taken
 * only while it is still StatusDone. AddClip binds the options to the parser, whose callback
 * starts RunClip once parsing has filled them in.
 */
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/cairn/box.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/linelist.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// The box "XMIN,YMIN,XMAX,YMAX"; an empty text tells what is wrong with it.
std::string ParseBox(const std::string& text, tool::Box& box) {
    double v[4] = {};
    std::istringstream in(text);
    // The classic locale keeps the comma a plain separator; under a locale with a decimal comma,
    // "2000,5000" could be read as one number.
    in.imbue(std::locale::classic());
    for (int i = 0; i < 4; ++i) {
        // The extraction skips blanks before a number, so "1, 2,3,4" passes, while "1 ,2,3,4"
        // fails because the blank is read where the comma must be.
        if (i > 0 && in.get() != ',')
            return "four numbers XMIN,YMIN,XMAX,YMAX separated by commas are needed";
        if (!(in >> v[i]) || !std::isfinite(v[i]))
            return "four numbers XMIN,YMIN,XMAX,YMAX separated by commas are needed";
    }
    // Whatever follows the fourth number, be it a fifth value or a trailing blank, rejects the
    // text.
    if (in.peek() != std::char_traits<char>::eof())
        return "four numbers XMIN,YMIN,XMAX,YMAX separated by commas are needed";
    // Equal bounds pass, so a box without width or height is accepted.
    if (v[0] > v[2] || v[1] > v[3])
        return "XMIN must not exceed XMAX, nor YMIN YMAX";
    box.Set(v[0], v[1], v[2], v[3]);
    return {};
}

} // namespace

int RunClip(const ClipOptions& options, std::ostream& out, std::ostream& err) {
    tool::Box box;
    const std::string problem = ParseBox(options.box, box);
    if (!problem.empty()) {
        err << "tarn: invalid box \"" << options.box << "\": " << problem << "\n";
        return StatusUsage;
    }
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    if (status == StatusDone)
        status = Guard(err, options.out, [&] {
            const unsigned int flags = options.inside ? RmLineList::ClipInside : 0;
            int crossings = 0;
            const unsigned int removed = file->ClipRect(box, flags, crossings);
            SaveMap(*file, options.out, options.write, err);
            out << "removed " << removed << " points, added " << crossings << " crossings\n";
        });
    Dispose(std::move(file));
    return status;
}

void AddClip(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("clip", "Cut a map file to a box");
    auto options = std::make_shared<ClipOptions>();
    command->add_option("IN", options->in, "the map file to read")->required();
    command->add_option("OUT", options->out, "the clipped map file to write (not IN itself)")
        ->required();
    command
        ->add_option("--box", options->box,
                     "the box XMIN,YMIN,XMAX,YMAX; lines are cut where they cross its border")
        ->required();
    command->add_flag("--inside", options->inside,
                      "remove what lies inside the box (without it: what lies outside)");
    AddWriteOptions(*command, options->write);
    command->footer("Example: tarn clip site.xy part.xy --box 2000,5000,2100,5050");
    // The lambda holds a share of the options, so they outlive AddClip; status is captured by
    // reference and must still exist when the parser runs the callback.
    command->callback([options, &status] { status = RunClip(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
