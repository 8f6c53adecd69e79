// tarn render: a map, section or cross-section file drawn by the library's own
// drawing code into a picture file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "tarn/cross/cross.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"
#include "tarn/display/display.h"
#include "tarn/earthwork/slice.h"
#include "tarn/files/mapfile.h"
#include "tarn/sections/sectionfile.h"
#include "tarn/volume/volumesettings.h"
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

// A rectangle of the picture in device pixels.
struct Cell {
    double x = 0, y = 0, w = 0, h = 0;
};

// Sizes on the drawing of a cross section, in millimetres and pixels.
constexpr double CaptionMm = 2.5;
constexpr double NumberMm = 2.0;
constexpr double TickPixels = 5;
constexpr double LinePixels = CaptionMm * PixelsPerMm * 1.4;

// The smallest step of 1, 2 or 5 times a power of ten that is at least the length.
double NiceStep(double length) {
    if (!(length > 0) || !std::isfinite(length))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(length)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= length * (1 - 1e-9))
            return f * power;
    return 10 * power;
}

std::string Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < 1e-9 ? 0.0 : value);
    return text;
}

// Decimals that tell steps of that size apart.
int StepDecimals(double step) {
    return step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

// A rough width of a text in pixels (the painters draw from the baseline start).
double TextWidth(const std::string& text, double mm) {
    return 0.55 * mm * PixelsPerMm * static_cast<double>(text.size());
}

// The earthwork computation of a cross-section file, done on a copy so that the
// drawing shows the surfaces as they are stored (the computation joins and checks
// them): the copy paints the layers between the surfaces of each cross section.
struct Layers {
    std::unique_ptr<RmCrossFile> computed;
    std::vector<RmCross*> twins; // the computed twin of each cross section, in order
    double start = 0;
    double end = 0;
};

// The caption of a cross section: its chainage (or, in a longitudinal profile file,
// the kind of file) and a line per row of its volume results (the volume with its
// thin part).
std::vector<std::string> Caption(const RmCrossFile& file, const RmCross& cross) {
    std::vector<std::string> lines;
    lines.push_back(file.IsProfileFile() ? std::string("Longitudinal profile")
                                         : "Chainage " + Number(cross.GetChainage(), 3));
    for (const auto& [name, row] : cross.GetVolumes())
        lines.push_back(name + ": area " + Number(row.Get(RmVolume::SectionArea), 2) + ", volume " +
                        Number(row.Get(RmVolume::Volume) + row.Get(RmVolume::ThinVolume), 2));
    return lines;
}

// Draws the cross section into the cell: its surfaces through the file's own drawing
// in a section view, a frame with offsets (along) and heights (up) ticked and
// numbered, and the caption above. The graph is set so that the section's A-Z extent
// fills the cell's plot area at one scale in both directions.
void PaintCross(VmPaint& paint, VmGraph& graph, const RmCrossFile& file, RmCross& cross,
                const Cell& cell, int width, int height, const Layers& layers, RmCross* twin) {
    const std::vector<std::string> caption = Caption(file, cross);
    const double top = std::min(cell.h / 3, 6 + LinePixels * static_cast<double>(caption.size()));
    const double left = std::min(cell.w / 4, 12 + TextWidth("-0000.0", NumberMm));
    const double bottom = std::min(cell.h / 4, 8 + 2 * NumberMm * PixelsPerMm);
    const double right = std::min(cell.w / 8, 16.0);
    const double plotW = std::max(1.0, cell.w - left - right);
    const double plotH = std::max(1.0, cell.h - top - bottom);

    tool::Box box = cross.GetAZArea();
    // A section without points, or with coordinates beyond numbers, gets a small
    // frame about the origin.
    if (box.Empty() || !std::isfinite(box.Width()) || !std::isfinite(box.maxY - box.minY) ||
        !std::isfinite(box.CenterX()) || !std::isfinite(box.minY + box.maxY))
        box = tool::Box(-1, 0, 1, 1);
    const double boxW = std::max(box.Width(), 1e-3);
    const double boxH = std::max(box.maxY - box.minY, 1e-3);
    const double perUnit = std::min(plotW / boxW, plotH / boxH);
    const double centerA = box.CenterX();
    const double centerZ = (box.minY + box.maxY) / 2;
    const double plotX = cell.x + left + plotW / 2;
    const double plotY = cell.y + top + plotH / 2;
    const double minX = centerA - plotX / perUnit;
    const double maxY = centerZ + plotY / perUnit;
    graph.SetVisibleArea(tool::Box(minX, maxY - height / perUnit, minX + width / perUnit, maxY));
    graph.SetScale(1000 * PixelsPerMm / perUnit);
    auto at = [&](double px, double py) {
        return VmCoord(minX + px / perUnit, maxY - py / perUnit);
    };

    const double aMin = centerA - plotW / 2 / perUnit, aMax = centerA + plotW / 2 / perUnit;
    const double zMin = centerZ - plotH / 2 / perUnit, zMax = centerZ + plotH / 2 / perUnit;
    VmDrawData number;
    number.SetFirstSize(NumberMm);
    number.SetColor(0xFF000000u);
    const double numberPixels = NumberMm * PixelsPerMm;
    const double tick = TickPixels / perUnit;
    paint.SetColor(0xFF808080u);
    paint.Line(VmCoord(aMin, zMin), VmCoord(aMax, zMin));
    paint.Line(VmCoord(aMin, zMin), VmCoord(aMin, zMax));
    // Offsets: numbers at least their width and a gap apart.
    const double aStep = NiceStep((TextWidth("-000.0", NumberMm) + 12) / perUnit);
    for (double k = std::ceil(aMin / aStep - 1e-9); k * aStep <= aMax + 1e-9 * aStep; ++k) {
        const double a = k * aStep;
        const std::string text = Number(a, StepDecimals(aStep));
        paint.Line(VmCoord(a, zMin), VmCoord(a, zMin - tick));
        paint.String(VmCoord(a - TextWidth(text, NumberMm) / 2 / perUnit,
                             zMin - (TickPixels + 2 + numberPixels) / perUnit),
                     text, number);
    }
    // Heights: numbers two text heights apart at least.
    const double zStep = NiceStep(2.5 * numberPixels / perUnit);
    for (double k = std::ceil(zMin / zStep - 1e-9); k * zStep <= zMax + 1e-9 * zStep; ++k) {
        const double z = k * zStep;
        const std::string text = Number(z, StepDecimals(zStep));
        paint.Line(VmCoord(aMin - tick, z), VmCoord(aMin, z));
        paint.String(VmCoord(aMin - (TickPixels + 3 + TextWidth(text, NumberMm)) / perUnit,
                             z - numberPixels / 2 / perUnit),
                     text, number);
    }
    paint.SetColor(0xFF000000u);

    // The cut and fill layers as the computation books them, under the surfaces.
    if (twin) {
        if (VmDisplay* display = graph.GetDisplay())
            display->SetFlags(display->GetFlags() | RmSlice::DisplayCutLayers |
                              RmSlice::DisplayFillLayers);
        twin->CalcVolume(layers.start, layers.end, nullptr, nullptr, &paint);
    }
    file.GetCrossList()->SetCurrent(&cross);
    file.Paint(&paint);

    VmDrawData text;
    text.SetFirstSize(CaptionMm);
    text.SetColor(0xFF000000u);
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const double y = cell.y + LinePixels * static_cast<double>(i + 1);
        if (y > cell.y + top)
            break;
        paint.String(at(cell.x + left, y), caption[i], text);
    }
}

// The cross sections of the file in chainage order.
std::vector<RmCross*> Sections(const RmCrossFile& file) {
    std::vector<RmCross*> sections;
    const RmCrossList* list = file.GetCrossList();
    for (RmCross* c = list->First(); c != list->End(); c = c->GetNext())
        sections.push_back(c);
    if (sections.empty())
        throw Exception(tarn::key::EmptyList, "the file holds no cross sections");
    return sections;
}

// Computes the earthwork volumes over the file's chainage range on a copy; every
// cross section without results of its own takes its twin's.
Layers AddVolumes(RmCrossFile& file) {
    Layers layers;
    const RmCrossList& list = *file.GetCrossList();
    if (file.IsProfileFile() || list.CrossAmount() == 0)
        return layers;
    layers.computed = std::make_unique<RmCrossFile>(file);
    RmVolumeSettings settings;
    layers.start = settings.startChainage = list.First()->GetChainage();
    layers.end = settings.endChainage = list.Last()->GetChainage();
    layers.computed->CalcVolumes(&settings, nullptr);
    const RmCrossList& computed = *layers.computed->GetCrossList();
    for (RmCross *c = list.First(), *d = computed.First(); c != list.End() && d != computed.End();
         c = c->GetNext(), d = d->GetNext()) {
        if (c->GetVolumes().empty())
            c->GetVolumes() = d->GetVolumes();
        layers.twins.push_back(d);
    }
    return layers;
}

// A sheet of the cross sections in a grid of cells about twice as wide as high, in
// chainage order by rows.
void PaintSheet(VmPaint& paint, VmGraph& graph, const RmCrossFile& file, int width, int height,
                const Layers& layers) {
    const std::vector<RmCross*> sections = Sections(file);
    const double n = static_cast<double>(sections.size());
    int columns = static_cast<int>(std::round(std::sqrt(n * width / height / 2)));
    columns = std::clamp(columns, 1, static_cast<int>(sections.size()));
    const int rows = (static_cast<int>(sections.size()) + columns - 1) / columns;
    const double w = static_cast<double>(width) / columns;
    const double h = static_cast<double>(height) / rows;
    const auto across = static_cast<std::size_t>(columns);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Cell cell{w * static_cast<double>(i % across), h * static_cast<double>(i / across), w,
                        h};
        PaintCross(paint, graph, file, *sections[i], cell, width, height, layers,
                   i < layers.twins.size() ? layers.twins[i] : nullptr);
    }
}

// Sets the graph for the section view of the file: the cross-section mode, or the
// longitudinal mode for a longitudinal profile file.
void SectionView(VmGraph& graph, const RmCrossFile& file) {
    graph.SetViewKind(VmGraph::ViewSection);
    graph.SetFlags(file.IsProfileFile() ? RmCrossList::FlagLongitudinal : 0);
    graph.SetPixelsPerMm(PixelsPerMm);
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
    std::unique_ptr<RmCrossFile> cross;
    RmFile* file = nullptr;
    status = Guard(err, options.in, [&] {
        const int type = HeaderType(options.in);
        if (type == tarn::filetype::Cross || type == tarn::filetype::Profile) {
            cross = RmCrossFile::Open(cairn::Path(options.in), Progress());
            file = cross.get();
        } else if (type == tarn::filetype::Section) {
            sections = RmSectionFile::Open(options.in, Progress());
            file = sections.get();
        } else {
            map = OpenMap(options.in);
            file = map.get();
        }
    });
    Layers layers;
    if (status == StatusDone && cross) {
        // The volumes are the caption and the layers only: without them the sections
        // are still drawn.
        try {
            layers = AddVolumes(*cross);
        } catch (const Exception& e) {
            err << "tarn: render: " << options.in << ": the volumes are left out: " << e.what()
                << "\n";
        }
    }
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
            if (cross)
                SectionView(graph, *cross);
            else
                FitGraph(graph, options.box.empty() ? file->GetArea(nullptr) : box, width, height);
            std::string bytes;
            if (extension == ".svg") {
                VmSvgPaint paint(&graph, width, height);
                if (cross)
                    PaintSheet(paint, graph, *cross, width, height, layers);
                else
                    file->Paint(&paint);
                bytes = paint.Document();
            }
#ifdef TARN_HAVE_CAIRO
            else {
                VmCairoPaint paint(&graph,
                                   extension == ".png" ? VmCairoPaint::Format::Png
                                                       : VmCairoPaint::Format::Pdf,
                                   width, height);
                if (cross && extension == ".pdf") {
                    const std::vector<RmCross*> all = Sections(*cross);
                    for (std::size_t i = 0; i < all.size(); ++i) {
                        if (i > 0)
                            paint.NextPage();
                        PaintCross(
                            paint, graph, *cross, *all[i],
                            Cell{0, 0, static_cast<double>(width), static_cast<double>(height)},
                            width, height, layers,
                            i < layers.twins.size() ? layers.twins[i] : nullptr);
                    }
                } else if (cross) {
                    PaintSheet(paint, graph, *cross, width, height, layers);
                } else {
                    file->Paint(&paint);
                }
                bytes = paint.Bytes();
            }
#endif
            WriteTextFile(options.out, [&](std::ostream& out) { out << bytes; });
        });
    Dispose(std::move(map));
    return status;
}

void AddRender(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("render", "Draw a map, section or cross-section file into a picture");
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
                    "directions. A cross-section file is drawn one section per page (PDF) or as a\n"
                    "sheet of its sections (PNG, SVG), with offsets and heights on axes and,\n"
                    "above, the chainage and the earthwork volumes over the file's chainages\n"
                    "(computed on a copy: the surfaces are drawn as stored); --box does not\n"
                    "apply to it.\n"
                    "Example: tarn render site.xy site.svg --size 1200x800");
    command->callback([options, &status] { status = RunRender(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
