/*
 * Holds two commands that read a map file, rework it in memory and save it under another name.
 * RunNormalise applies the steps chosen in a settings file, with an optional code file;
 * RunCheckLines rebuilds coded lines by a group file. Both check the output path first, then the
 * auxiliary files, and open the map only when those are in order, so a mistake in a small file
 * shows before a large map is read. Each then changes the map, saves it and reports its counts, in
 * that order.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/cairn/path.h"
#include "platform/cairn/settings.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/group.h"
#include "tarn/files/mapfile.h"
#include "tarn/normalize/normalize.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// Fills the settings from the section named by NormaliseSection. An empty path means that
// --settings was not given, and Load gets a null config instead of a file.
void LoadSettings(RmNormalize& settings, const std::string& path) {
    if (path.empty()) {
        settings.Load(nullptr, NormaliseSection);
        return;
    }
    // Tested apart from Load so that a missing file and an unreadable one give different messages.
    if (!cairn::Path(path).Exists())
        throw Exception(tarn::key::FileOpen, "no such file");
    cairn::Config config;
    if (!config.Load(cairn::Path(path)))
        throw Exception(tarn::key::FileOpen, "cannot be read");
    settings.Load(&config, NormaliseSection);
}

} // namespace

int RunNormalise(const NormaliseOptions& options, std::ostream& out, std::ostream& err) {
    // Comes before everything else, so that a bad OUT is reported without reading the other files.
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    RmNormalize settings;
    if (status == StatusDone)
        status = Guard(err, options.settings, [&] { LoadSettings(settings, options.settings); });
    // Stays null without --codes, and Normalize is then called with a null pointer.
    std::unique_ptr<RmCodeFile> codes;
    if (status == StatusDone && !options.codes.empty())
        status = Guard(err, options.codes, [&] {
            if (!cairn::Path(options.codes).Exists())
                throw Exception(tarn::key::FileOpen, "no such file");
            // Built inside the Guard, so an exception from reading the code file is reported under
            // the code file's path and not under the map's.
            codes = std::make_unique<RmCodeFile>(cairn::Path(options.codes));
        });
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    if (status == StatusDone)
        status = Guard(err, options.out, [&] {
            // The map is changed in memory only; IN stays as it was, since the result goes to OUT.
            const int changes = file->Normalize(settings, codes.get(), 0);
            SaveMap(*file, options.out, options.write, err);
            // Only a count of exactly 1 takes the singular: "0 changes", "1 change", "2 changes".
            out << changes << (changes == 1 ? " change\n" : " changes\n");
        });
    Dispose(std::move(file));
    return status;
}

void AddNormalise(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("normalise", "Clean up a map file by normalisation steps");
    // Shared ownership keeps the options alive for the parser and the callback, which both use
    // them after this function has returned.
    auto options = std::make_shared<NormaliseOptions>();
    command->add_option("IN", options->in, "the map file to read")->required();
    command->add_option("OUT", options->out, "the map file to write (not IN itself)")->required();
    command->add_option("--settings", options->settings,
                        "settings file (section [NORMALIZE], below); without it the\n"
                        "settings of TARN_SETTINGS are used");
    command->add_option("--codes", options->codes,
                        "code file for the steps 0x10 (attribute order) and 0x200 (filled areas)");
    AddWriteOptions(*command, options->write);
    // NormalizeFlag is one decimal number made of single bits: 1 + 8 + 32 = 41 asks for removing
    // duplicate points, sorting and orienting closed lines. The steps 0x10 and 0x200 in the help
    // of --codes are the 16 and 512 of this list.
    command->footer(
        "Settings file: an INI text with the section [NORMALIZE] and the keys\n"
        "  NormalizeFlag=N        the steps, a decimal sum of: 8 sort, 16 attribute order,\n"
        "                         32 orient closed lines, 64 cut at numbering breaks,\n"
        "                         128 text angles, 256 area texts, 512 filled areas,\n"
        "                         2048 copy arc centres, 16384 dissolve degenerate lines,\n"
        "                         1 remove duplicate points, 8192 build arcs from the arc\n"
        "                         codes in T6 (with 2: keep the middle of three-point arcs)\n"
        "  NormalizeLine=N        wanted sign of the area of closed lines (1, -1; 0 none)\n"
        "  NormalizeRotate=N      text angle mode: 1 pi/2 - a, 2 a - pi/2, 3 a + pi/2\n"
        "  NormalizeSort=KEYS     sort keys (as tarn sort --by)\n"
        "  NormalizeAreaCode=...  groups of point patterns (\";\" between groups, \",\"\n"
        "                         between patterns: CODE, T1.CODE, T1.*, *)\n"
        "  NormalizeAreaFormat=.. one format per group, letters A to F for the parts;\n"
        "                         a format with K drops the first 4 characters\n"
        "  NormalizeAreaCity=...  fixed first part of area identifiers\n"
        "  NormalizeSame=N        options of the duplicate removal\n"
        "A missing key gives 0 (texts: empty). The number of changes is printed.\n"
        "Example: tarn normalise site.xy clean.xy --settings normalise.ini");
    command->callback(
        [options, &status] { status = RunNormalise(*options, std::cout, std::cerr); });
}

// Runs the line operations of a group file over a map. The number of lines is taken before and
// after, because an operation such as the split into member lines can change it.
int RunCheckLines(const CheckLinesOptions& options, std::ostream& out, std::ostream& err) {
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    if (status == StatusDone)
        status = Guard(err, options.groups, [&] {
            // The library treats a missing group file as no groups; here it is a
            // mistake of the user.
            if (!cairn::Path(options.groups).Exists())
                throw Exception(tarn::key::FileOpen, "no such file");
            // Built only to let a bad file throw under its own name, then dropped at the end of
            // the lambda; CheckLines below is given the path, not this object.
            RmGroupList groups{cairn::Path(options.groups)}; // a bad group file fails here
        });
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    if (status == StatusDone)
        status = Guard(err, options.out, [&] {
            // The lines form a linked list that ends at End() and not at null, so the count walks
            // it from First().
            unsigned int before = 0;
            for (const RmLine* l = file->GetLines()->First(); l != file->GetLines()->End();
                 l = l->GetNext())
                ++before;
            // No pointer into the list is held across this call, which may rebuild it; the second
            // count starts again from First().
            file->CheckLines(0, options.groups.c_str());
            unsigned int after = 0;
            for (const RmLine* l = file->GetLines()->First(); l != file->GetLines()->End();
                 l = l->GetNext())
                ++after;
            SaveMap(*file, options.out, options.write, err);
            // Reached only when the save did not throw, so "written" holds for the second figure.
            out << before << " lines checked, " << after << " lines written\n";
        });
    Dispose(std::move(file));
    return status;
}

void AddCheckLines(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("check-lines", "Rebuild coded lines by the operations of a group file");
    auto options = std::make_shared<CheckLinesOptions>();
    command->add_option("IN", options->in, "the map file to read")->required();
    command->add_option("OUT", options->out, "the map file to write (not IN itself)")->required();
    // Required, unlike the auxiliary files of normalise, since the operations come from the group
    // file.
    command->add_option("--groups", options->groups, "the group file")->required();
    AddWriteOptions(*command, options->write);
    command->footer(
        "Group file: one group a line, NAME=MEMBER1,MEMBER2,...;T<op>;F<flags>;Z<height flags>;\n"
        "D<value>;W<value>;H<value>. Lines whose code (T3) is NAME are rebuilt by the\n"
        "operation: 1 split into member lines, 2 kerb, 3 building, 4 straighten,\n"
        "5 intersection point, 6 mean points, 7 circles.\n"
        "Example: tarn check-lines site.xy checked.xy --groups site.grp");
    // The status set here is the caller's variable, captured by reference, so it must still exist
    // when the parser runs the callback.
    command->callback(
        [options, &status] { status = RunCheckLines(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
