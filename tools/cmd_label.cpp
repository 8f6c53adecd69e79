/*
 * Writes a copy of a map file in which the points have their labels added as texts. ParseKinds
 * turns the list of names from --show into a bit mask, and RunLabel puts the mask into drawing
 * settings, attaches these to a graph with the chosen scale and lets LabelMap create the texts. A
 * name that is no kind ends the command as a usage error before a file is opened.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/files/mapfile.h"
#include "tarn/model/pointlabel.h"
#include "tarn/text/label.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// One accepted name and the bits it stands for. Several names may share bits: "code" and "t3" both
// give 0x4.
struct KindName {
    const char* name;
    unsigned int bits;
};

// The label kinds by name: the fields, by number or by role, the coordinates and
// the attributes.
constexpr KindName kKinds[] = {{"t1", 0x1},
                               {"t2", 0x2},
                               {"t3", 0x4},
                               {"t4", 0x8},
                               {"t5", 0x10},
                               {"t6", 0x20},
                               {"line", 0x2},
                               {"code", 0x4},
                               {"number", 0x8},
                               {"x", labelkind::X},
                               {"y", labelkind::Y},
                               {"z", labelkind::Z},
                               {"height", labelkind::Z},
                               {"a", labelkind::A},
                               {"b", labelkind::B},
                               {"attributes", labelkind::Attributes}};

// The label kind of a list of names separated by commas; false with the first name
// that is no kind.
bool ParseKinds(const std::string& text, unsigned int& kind, std::string& bad) {
    // The bits are joined with OR, so order and repeats do not matter: "t4,code,number" gives 0x8
    // | 0x4 | 0x8 = 0xC.
    kind = 0;
    std::stringstream names(text);
    std::string name;
    // Names are compared exactly, with no trimming or change of case, so "T1" and " code" are
    // unknown. In "x,,y" the empty middle name is rejected too, while a comma at the very end
    // yields no further name.
    while (std::getline(names, name, ',')) {
        bool known = false;
        for (const KindName& k : kKinds) {
            if (name == k.name) {
                kind |= k.bits;
                known = true;
            }
        }
        if (!known) {
            bad = name;
            return false;
        }
    }
    // An empty text never enters the loop and arrives here with no bits set; it is refused, as
    // there would be nothing to label.
    if (kind == 0)
        bad = text;
    return kind != 0;
}

} // namespace

int RunLabel(const LabelOptions& options, std::ostream& out, std::ostream& err) {
    unsigned int kind = 0;
    std::string bad;
    if (!ParseKinds(options.show, kind, bad)) {
        err << "tarn: unknown label kind \"" << bad << "\" (";
        // Lists the accepted names straight from the table, so a new entry in kKinds shows up in
        // the message without a change here.
        for (std::size_t i = 0; i < std::size(kKinds); ++i)
            err << (i ? ", " : "") << kKinds[i].name;
        err << ")\n";
        return StatusUsage;
    }
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    std::unique_ptr<RmMapFile> file;
    if (status == StatusDone)
        status = Guard(err, options.in, [&] { file = OpenMap(options.in); });
    if (status == StatusDone)
        status = Guard(err, options.out, [&] {
            // The graph is given a pointer to these settings, so they are declared before it:
            // locals are destroyed in reverse order, and the settings outlast the graph.
            VmSettPoint settings;
            settings.labelKind = kind;
            settings.labelSwitches = labelswitch::MapPoints | labelswitch::LinePoints;
            settings.attributes = {"*"};
            settings.decimals = options.decimals;
            VmGraph graph;
            graph.SetScale(options.scale);
            graph.SetSettPoint(&settings);
            // The same map is passed for both arguments and then saved, so the new texts end up in
            // the file next to the points they label.
            const int texts = LabelMap(file.get(), file.get(), &graph);
            SaveMap(*file, options.out, options.write, err);
            // Printed after the save, so the count does not appear when writing throws.
            out << texts << " label texts\n";
        });
    Dispose(std::move(file));
    return status;
}

void AddLabel(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("label", "Add the labels of the points of a map file as texts");
    auto options = std::make_shared<LabelOptions>();
    command->add_option("IN", options->in, "the map file to read")->required();
    command->add_option("OUT", options->out, "the map file to write (not IN itself)")->required();
    command
        ->add_option("--show", options->show,
                     "label kinds, separated by commas: t1 to t6 (or line, code,\n"
                     "number), x, y, z (or height), a, b, attributes")
        ->capture_default_str();
    // The range check runs while parsing, so a zero or negative scale does not reach RunLabel.
    command->add_option("--scale", options->scale, "scale denominator of the drawing")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 1e9));
    command->add_option("--decimals", options->decimals, "decimals of coordinates")
        ->capture_default_str()
        ->check(CLI::Range(0, 12));
    AddWriteOptions(*command, options->write);
    command->footer("Multi-line labels become one text per line; attributes with draw data of\n"
                    "their own get a leader line (code 920).\n"
                    "Example: tarn label site.xy labelled.xy --show number,code,height");
    command->callback([options, &status] { status = RunLabel(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
