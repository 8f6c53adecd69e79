/*
 * Registers the raster-info subcommand and prints what DescribeRaster reports about one image, as
 * plain lines or as a single JSON object. Parsing fills a shared options object, the callback
 * passes it on, and the printing runs inside Guard, whose result becomes the command's status.
 * Both output forms read the same description, so a new value has to be added to each of them.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/cairn/path.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/raster/rasterinfo.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

void PrintRasterInfo(std::ostream& out, const std::string& path, bool json) {
    cairn::Path image(path);
    // The exception leaves through Guard in RunRasterInfo, before anything has been written to
    // out.
    if (!image.Exists())
        throw Exception(tarn::key::FileOpen, "no such file");
    const RmRasterInfo info = DescribeRaster(image);
    const tool::Box& a = info.area;
    const tool::Box& b = info.bounds;
    if (json) {
        nlohmann::ordered_json j;
        j["width"] = info.width;
        j["height"] = info.height;
        j["bits"] = info.bits;
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // so this gives {"min": [x, y], "max": [x, y]}; pixel_size below has bare numbers and
        // becomes an array.
        j["area"] = {{"min", {a.minX, a.minY}}, {"max", {a.maxX, a.maxY}}};
        j["bounds"] = {{"west", b.minX}, {"south", b.minY}, {"east", b.maxX}, {"north", b.maxY}};
        j["pixel_size"] = {info.pixelEast, info.pixelNorth};
        // The key is present even without a georeference file, with null as its value. Both
        // branches are wrapped in the JSON type because the conditional needs one common type.
        j["placed_by"] = info.placedBy.Empty() ? nlohmann::ordered_json(nullptr)
                                               : nlohmann::ordered_json(info.placedBy.String());
        out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    out << "size: " << info.width << " x " << info.height << " pixels, " << info.bits << " bits\n";
    out << "area: " << a.minX << " " << a.minY << " to " << a.maxX << " " << a.maxY << "\n";
    out << "bounds: west " << b.minX << ", south " << b.minY << ", east " << b.maxX << ", north "
        << b.maxY << "\n";
    out << "pixel size: " << info.pixelEast << " x " << info.pixelNorth << "\n";
    out << "placed by: "
        << (info.placedBy.Empty() ? std::string("none (one map unit per pixel)")
                                  : info.placedBy.String())
        << "\n";
}

} // namespace

int RunRasterInfo(const RasterInfoOptions& options, std::ostream& out, std::ostream& err) {
    return Guard(err, options.path, [&] { PrintRasterInfo(out, options.path, options.json); });
}

void AddRasterInfo(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "raster-info", "Show an image's size and where its georeference files place it");
    auto options = std::make_shared<RasterInfoOptions>();
    command->add_option("IMAGE", options->path, "the image (PNG, JPEG, TIFF or BMP)")->required();
    command->add_flag("--json", options->json,
                      "one JSON object: width, height, bits, area (map axes), bounds\n"
                      "(west, south, east, north), pixel_size and placed_by");
    command->footer("Example: tarn raster-info scan.tif --json");
    // Runs during parsing, after this function has returned: the captured shared pointer keeps the
    // bound options alive, while status is a reference and must outlive the parse.
    command->callback(
        [options, &status] { status = RunRasterInfo(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
