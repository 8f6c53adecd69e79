// tarn render: a map or section file drawn by the library's own drawing code into a
// picture file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/svgpaint.h"
#include "tarn/base/constants.h"
#include "tarn/codes/codefile.h"
#include "tarn/display/display.h"
#include "tarn/files/mapfile.h"
#include "tarn/sections/sectionfile.h"
#include "tools/command.h"

#ifdef TARN_HAVE_CAIRO
#include "tools/picture/cairopaint.h"
#endif

namespace tarn::cli {

namespace {

// The share of the picture that the drawing fills; the rest is a margin.
constexpr double Fill = 0.95;
// Millimetres on the drawing per device pixel: text sizes and line widths in
// millimetres keep their look at every picture size.
constexpr double PixelsPerMm = 4;

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    try {
        std::size_t used = 0;
        width = std::stoi(text.substr(0, x), &used);
        if (used != x)
            return false;
        height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return width >= 16 && height >= 16 && width <= 20000 && height <= 20000;
}

bool ParseBox(const std::string& text, tool::Box& box) {
    double v[4];
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const auto comma = i < 3 ? text.find(',', at) : text.size();
        if (comma == std::string::npos)
            return false;
        try {
            std::size_t used = 0;
            v[i] = std::stod(text.substr(at, comma - at), &used);
            if (used != comma - at || !std::isfinite(v[i]))
                return false;
        } catch (const std::exception&) {
            return false;
        }
        at = comma + 1;
    }
    if (!(v[0] < v[2] && v[1] < v[3]))
        return false;
    box = tool::Box(v[0], v[1], v[2], v[3]);
    return true;
}

// Sets the graph so that the box fills the picture, centred, with the same scale
// in both directions.
void FitGraph(VmGraph& graph, tool::Box box, int width, int height) {
    if (box.Empty())
        box = tool::Box(0, 0, 1, 1);
    const double w = std::max(box.Width(), 1e-6 * std::max(1.0, std::abs(box.minX)));
    const double h = std::max(box.maxY - box.minY, 1e-6 * std::max(1.0, std::abs(box.minY)));
    const double perUnit = Fill * std::min(width / w, height / h);
    const double halfW = width / perUnit / 2;
    const double halfH = height / perUnit / 2;
    graph.SetVisibleArea(tool::Box(box.CenterX() - halfW, (box.minY + box.maxY) / 2 - halfH,
                                   box.CenterX() + halfW, (box.minY + box.maxY) / 2 + halfH));
    graph.SetPixelsPerMm(PixelsPerMm);
    graph.SetScale(1000 * PixelsPerMm / perUnit);
}

// The picture formats, by the output's extension.
const std::vector<std::string>& Formats() {
#ifdef TARN_HAVE_CAIRO
    static const std::vector<std::string> formats = {".svg", ".png", ".pdf"};
#else
    static const std::vector<std::string> formats = {".svg"};
#endif
    return formats;
}

std::string FormatList() {
    std::string list;
    for (const std::string& f : Formats())
        list += (list.empty() ? "" : ", ") + f;
    return list;
}

int HeaderType(const std::string& path) {
    return RmFile::HeaderType(cairn::Path(path));
}

} // namespace

int RunRender(const RenderOptions& options, std::ostream&, std::ostream& err) {
    int width = 0, height = 0;
    if (!ParseSize(options.size, width, height))
        return Report(err, options.out,
                      "--size wants WIDTHxHEIGHT in pixels, 16 to 20000 each, not '" +
                          options.size + "'");
    tool::Box box;
    if (!options.box.empty() && !ParseBox(options.box, box))
        return Report(err, options.out,
                      "--box wants XMIN,YMIN,XMAX,YMAX with XMIN < XMAX and YMIN < YMAX, not '" +
                          options.box + "'");
    const std::string extension = std::filesystem::path(options.out).extension().string();
    if (std::find(Formats().begin(), Formats().end(), extension) == Formats().end())
        return Report(err, options.out, "the picture format comes from the name: " + FormatList());
    int status = Guard(err, options.out, [&] { CheckNotInput(options.in, options.out); });
    if (status != StatusDone)
        return status;

    std::unique_ptr<RmMapFile> map;
    std::unique_ptr<RmSectionFile> sections;
    RmFile* file = nullptr;
    status = Guard(err, options.in, [&] {
        if (HeaderType(options.in) == tarn::filetype::Section) {
            sections = RmSectionFile::Open(options.in, Progress());
            file = sections.get();
        } else {
            map = OpenMap(options.in);
            file = map.get();
        }
    });
    if (status == StatusDone)
        status = Guard(err, options.out, [&] {
            VmGraph graph;
            VmDisplay plain;
            std::unique_ptr<RmDisplay> coded;
            if (!options.codes.empty()) {
                std::error_code error;
                if (!std::filesystem::is_regular_file(options.codes, error))
                    throw Exception(tarn::key::FileOpen, options.codes + ": no such code file");
                coded = std::make_unique<RmDisplay>(
                    std::make_shared<RmCodeFile>(cairn::Path(options.codes)));
            }
            VmSettPoint settings;
            settings.flags |= 0x10; // areas are filled
            graph.SetDisplay(coded ? static_cast<VmDisplay*>(coded.get()) : &plain);
            graph.SetSettPoint(&settings);
            FitGraph(graph, options.box.empty() ? file->GetArea(nullptr) : box, width, height);
            std::string bytes;
            if (extension == ".svg") {
                VmSvgPaint paint(&graph, width, height);
                file->Paint(&paint);
                bytes = paint.Document();
            }
#ifdef TARN_HAVE_CAIRO
            else {
                VmCairoPaint paint(&graph,
                                   extension == ".png" ? VmCairoPaint::Format::Png
                                                       : VmCairoPaint::Format::Pdf,
                                   width, height);
                file->Paint(&paint);
                bytes = paint.Bytes();
            }
#endif
            WriteTextFile(options.out, [&](std::ostream& out) { out << bytes; });
        });
    Dispose(std::move(map));
    return status;
}

void AddRender(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("render", "Draw a map or section file into a picture");
    auto options = std::make_shared<RenderOptions>();
    command->add_option("IN", options->in, "the map or section file")->required();
    command->add_option("OUT", options->out, "the picture to write: " + FormatList())->required();
    command->add_option("--size", options->size, "the picture's size in pixels, WIDTHxHEIGHT")
        ->capture_default_str();
    command->add_option("--codes", options->codes,
                        "the code file whose colours, symbols and draw data the drawing takes");
    command->add_option("--box", options->box,
                        "the part of the map to draw, XMIN,YMIN,XMAX,YMAX (default: all)");
    command->footer("The drawing fills the picture with a margin, at one scale in both\n"
                    "directions. Example: tarn render site.xy site.svg --size 1200x800");
    command->callback([options, &status] { status = RunRender(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
