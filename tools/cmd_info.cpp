/*
 * Prints what a file holds, as aligned text or as one JSON object. RunInfo reads the type from the
 * file's header, opens the file with the reader for that type and hands it to the matching print
 * function; a type it does not pick out goes to the map reader. The print functions share one
 * shape: RmSummarize gathers the figures, then the JSON branch writes them and returns, or the
 * text branch follows. Opening and printing run inside one Guard, which yields the command's
 * status.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosssummary.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/mapsummary.h"
#include "tarn/sections/sectionfile.h"
#include "tarn/sections/sectionsummary.h"
#include "tarn/stations/stationfile.h"
#include "tarn/stations/stationsummary.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// Used by the text output only; JSON gets the unrounded doubles. 1234.5 becomes "1234.500".
// snprintf is bound by the buffer size, so a huge number is cut at 63 characters instead of
// running over the end.
std::string Fixed(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

// Prints a map file. The type name, type and version come from the file itself, the counts, extent
// and attributes from its summary.
void PrintInfo(std::ostream& out, const std::string& path, const RmMapFile& file, bool json) {
    const RmMapFileSummary s = RmSummarize(file);
    std::string typeName;
    file.GetTypeName(typeName, false);
    // An empty box has no usable minimum and maximum, so both output forms test this before they
    // touch the coordinates. Heights are tested apart, since a box can have X and Y but no Z.
    const bool hasExtent = !s.extent.Empty();
    const bool hasZ = s.extent.HasZ();
    if (json) {
        // The ordered variant prints the keys in the order they are assigned below; a plain
        // nlohmann::json would sort them by name.
        nlohmann::ordered_json j;
        j["path"] = path;
        j["type"] = file.GetType();
        j["type_name"] = typeName;
        j["version"] = file.GetVersion();
        j["points"] = s.points;
        j["lines"] = s.lines;
        j["line_points"] = s.linePoints;
        j["texts"] = s.texts;
        j["marks"] = s.marks;
        if (hasExtent) {
            // A missing height becomes null and keeps its place, so both corners have three
            // elements: [10.0, 20.0, null]. Both branches of the conditional are wrapped in json
            // because they need a common type.
            nlohmann::json zmin = hasZ ? nlohmann::json(s.extent.minZ) : nlohmann::json(nullptr);
            nlohmann::json zmax = hasZ ? nlohmann::json(s.extent.maxZ) : nlohmann::json(nullptr);
            // The library reads a braced list of pairs that each start with a string as an object,
            // and the inner list of numbers as an array.
            j["extent"] = {{"min", {s.extent.minX, s.extent.minY, zmin}},
                           {"max", {s.extent.maxX, s.extent.maxY, zmax}}};
        } else {
            // The key stays in the output with a null value, so a consumer can rely on finding it.
            j["extent"] = nullptr;
        }
        // Set before the loop so that a file without attributes still prints an empty object; the
        // loop alone would leave the key out.
        j["attributes"] = nlohmann::ordered_json::object();
        for (const auto& [id, value] : s.attributes)
            j["attributes"][id] = value;
        out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    out << "path:        " << path << "\n"
        << "type:        " << file.GetType() << " (" << typeName << ")\n"
        << "version:     " << file.GetVersion() << "\n"
        << "points:      " << s.points << "\n"
        << "lines:       " << s.lines << "\n"
        << "line points: " << s.linePoints << "\n"
        << "texts:       " << s.texts << "\n"
        << "marks:       " << s.marks << "\n";
    if (hasExtent) {
        out << "extent:      X " << Fixed(s.extent.minX) << " .. " << Fixed(s.extent.maxX)
            << "\n             Y " << Fixed(s.extent.minY) << " .. " << Fixed(s.extent.maxY)
            << "\n";
        // Without heights the Z line is left out altogether, where the JSON form writes null.
        if (hasZ)
            out << "             Z " << Fixed(s.extent.minZ) << " .. " << Fixed(s.extent.maxZ)
                << "\n";
    } else {
        out << "extent:      none\n";
    }
    out << "attributes:" << (s.attributes.empty() ? "  none" : "") << "\n";
    for (const auto& [id, value] : s.attributes)
        out << "  " << id << " = " << value << "\n";
}

// Builds the JSON extent for the section and station output: null for an empty box, otherwise two
// corners of X, Y and Z, with a null Z when there are no heights. This is a plain json object,
// which sorts its keys, so "max" is printed before "min"; the ordered object in PrintInfo keeps
// "min" first.
nlohmann::json Extent(const tool::Box& extent) {
    if (extent.Empty())
        return nullptr;
    const bool hasZ = extent.HasZ();
    nlohmann::json zmin = hasZ ? nlohmann::json(extent.minZ) : nlohmann::json(nullptr);
    nlohmann::json zmax = hasZ ? nlohmann::json(extent.maxZ) : nlohmann::json(nullptr);
    return {{"min", {extent.minX, extent.minY, zmin}}, {"max", {extent.maxX, extent.maxY, zmax}}};
}

// Prints a section file in the same two forms as PrintInfo, with the chainage range and the left
// and right values in place of the map counts.
void PrintSectionInfo(std::ostream& out, const std::string& path, const RmSectionFile& file,
                      bool json) {
    const RmSectionFileSummary s = RmSummarize(file);
    std::string typeName;
    file.GetTypeName(typeName, false);
    if (json) {
        nlohmann::ordered_json j;
        j["path"] = path;
        j["type"] = file.GetType();
        j["type_name"] = typeName;
        j["version"] = file.GetVersion();
        j["sections"] = s.sections;
        j["stations"] = s.stations;
        j["start"] = s.start;
        j["end"] = s.end;
        j["left"] = s.left;
        j["right"] = s.right;
        // An empty line stays an empty string in JSON, while the text form prints "none" for it.
        j["line"] = s.line;
        j["code"] = s.code;
        j["extent"] = Extent(s.extent);
        j["attributes"] = nlohmann::ordered_json::object();
        for (const auto& [id, value] : s.attributes)
            j["attributes"][id] = value;
        out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    out << "path:        " << path << "\n"
        << "type:        " << file.GetType() << " (" << typeName << ")\n"
        << "version:     " << file.GetVersion() << "\n"
        << "sections:    " << s.sections << "\n"
        << "stations:    " << s.stations << "\n"
        << "chainage:    " << Fixed(s.start) << " .. " << Fixed(s.end) << "\n"
        << "left, right: " << Fixed(s.left) << ", " << Fixed(s.right) << "\n"
        << "line:        " << (s.line.empty() ? "none" : s.line) << "\n";
    // The text form tests the box itself, as it does not go through Extent, which builds JSON
    // only.
    if (!s.extent.Empty()) {
        out << "extent:      X " << Fixed(s.extent.minX) << " .. " << Fixed(s.extent.maxX)
            << "\n             Y " << Fixed(s.extent.minY) << " .. " << Fixed(s.extent.maxY)
            << "\n";
        if (s.extent.HasZ())
            out << "             Z " << Fixed(s.extent.minZ) << " .. " << Fixed(s.extent.maxZ)
                << "\n";
    } else {
        out << "extent:      none\n";
    }
    out << "attributes:" << (s.attributes.empty() ? "  none" : "") << "\n";
    for (const auto& [id, value] : s.attributes)
        out << "  " << id << " = " << value << "\n";
}

// Prints a cross-section or profile file. It has no extent, but adds a list with the number of
// profiles and points for each surface code.
void PrintCrossInfo(std::ostream& out, const std::string& path, const RmCrossFile& file,
                    bool json) {
    const RmCrossFileSummary s = RmSummarize(file);
    std::string typeName;
    file.GetTypeName(typeName, false);
    if (json) {
        nlohmann::ordered_json j;
        j["path"] = path;
        j["type"] = file.GetType();
        j["type_name"] = typeName;
        j["version"] = file.GetVersion();
        j["cross_sections"] = s.crossSections;
        j["profiles"] = s.profiles;
        j["points"] = s.points;
        // Written as the summary gives them, even with no cross sections. A consumer should look
        // at cross_sections first; the text form makes that test itself and prints "none".
        j["start"] = s.start;
        j["end"] = s.end;
        // Created as an array up front, so that a file without surfaces prints [] instead of
        // lacking the key.
        j["surfaces"] = nlohmann::ordered_json::array();
        // Three pairs in braces make one object per surface, which is appended to the array.
        for (const RmCrossFileSummary::Surface& surface : s.surfaces)
            j["surfaces"].push_back({{"code", surface.code},
                                     {"profiles", surface.profiles},
                                     {"points", surface.points}});
        j["attributes"] = nlohmann::ordered_json::object();
        for (const auto& [id, value] : s.attributes)
            j["attributes"][id] = value;
        out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    out << "path:           " << path << "\n"
        << "type:           " << file.GetType() << " (" << typeName << ")\n"
        << "version:        " << file.GetVersion() << "\n"
        << "cross sections: " << s.crossSections << "\n"
        << "profiles:       " << s.profiles << "\n"
        << "points:         " << s.points << "\n"
        << "chainage:       ";
    if (s.crossSections > 0)
        out << Fixed(s.start) << " .. " << Fixed(s.end) << "\n";
    else
        out << "none\n";
    // "none" goes on the heading line only when the list is empty; otherwise the entries follow on
    // lines of their own.
    out << "surfaces:" << (s.surfaces.empty() ? "       none" : "") << "\n";
    // The quotes keep an empty or blank code visible in the list.
    for (const RmCrossFileSummary::Surface& surface : s.surfaces)
        out << "  \"" << surface.code << "\": " << surface.profiles << " profiles, "
            << surface.points << " points\n";
    out << "attributes:" << (s.attributes.empty() ? "     none" : "") << "\n";
    for (const auto& [id, value] : s.attributes)
        out << "  " << id << " = " << value << "\n";
}

// Prints an observation file: the counts of its parts, then the extent and the attributes. The
// labels are padded to a wider column than in PrintInfo, so the continuation lines for Y and Z are
// indented further to match.
void PrintStationInfo(std::ostream& out, const std::string& path, const RmStationFile& file,
                      bool json) {
    const RmStationFileSummary s = RmSummarize(file);
    std::string typeName;
    file.GetTypeName(typeName, false);
    if (json) {
        nlohmann::ordered_json j;
        j["path"] = path;
        j["type"] = file.GetType();
        j["type_name"] = typeName;
        j["version"] = file.GetVersion();
        j["stations"] = s.stations;
        j["references"] = s.references;
        j["survey_points"] = s.surveyPoints;
        j["observations"] = s.observations;
        j["points"] = s.points;
        j["extent"] = Extent(s.extent);
        j["attributes"] = nlohmann::ordered_json::object();
        for (const auto& [id, value] : s.attributes)
            j["attributes"][id] = value;
        out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    out << "path:          " << path << "\n"
        << "type:          " << file.GetType() << " (" << typeName << ")\n"
        << "version:       " << file.GetVersion() << "\n"
        << "stations:      " << s.stations << "\n"
        << "references:    " << s.references << "\n"
        << "survey points: " << s.surveyPoints << "\n"
        << "observations:  " << s.observations << "\n"
        << "points:        " << s.points << "\n";
    if (!s.extent.Empty()) {
        out << "extent:        X " << Fixed(s.extent.minX) << " .. " << Fixed(s.extent.maxX)
            << "\n               Y " << Fixed(s.extent.minY) << " .. " << Fixed(s.extent.maxY)
            << "\n";
        if (s.extent.HasZ())
            out << "               Z " << Fixed(s.extent.minZ) << " .. " << Fixed(s.extent.maxZ)
                << "\n";
    } else {
        out << "extent:        none\n";
    }
    out << "attributes:" << (s.attributes.empty() ? "  none" : "") << "\n";
    for (const auto& [id, value] : s.attributes)
        out << "  " << id << " = " << value << "\n";
}

// The file type of a regular file's header; 0 when it cannot be told without
// reading the file (a pipe is read once, by the map file reader).
int HeaderType(const std::string& path) {
    return RmFile::HeaderType(cairn::Path(path));
}

} // namespace

// Picks the reader by header type and prints to out; errors go to err through Guard. The map
// reader comes last and has no test of its own, so it also gets files whose type is 0 or unknown.
int RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err) {
    // Declared outside the lambda so that Dispose can take it after the Guard, also when printing
    // has failed. It is still null there for the other file types, whose objects are freed inside
    // the lambda.
    std::unique_ptr<RmMapFile> file;
    const int status = Guard(err, options.path, [&] {
        if (HeaderType(options.path) == RmFile::TypeObservation) {
            // The temporary returned by OpenStations lives until the end of this full statement,
            // so the reference passed on stays valid for the whole call.
            PrintStationInfo(out, options.path, *OpenStations(options.path), options.json);
            return;
        }
        if (HeaderType(options.path) == RmSectionFile::TypeSectionFile) {
            auto sections = RmSectionFile::Open(options.path, Progress());
            PrintSectionInfo(out, options.path, *sections, options.json);
            return;
        }
        // Two types share one reader here, so the header type is kept in a variable for both
        // comparisons.
        if (const int type = HeaderType(options.path);
            type == RmCrossFile::TypeCrossFile || type == RmCrossFile::TypeProfileFile) {
            auto cross = RmCrossFile::Open(options.path, Progress());
            PrintCrossInfo(out, options.path, *cross, options.json);
            return;
        }
        file = OpenMap(options.path);
        PrintInfo(out, options.path, *file, options.json);
    });
    Dispose(std::move(file));
    return status;
}

void AddInfo(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "info", "Show what a map, section, cross-section or observation file holds");
    // The options are captured by value as a shared pointer, because parsing and the callback
    // happen after this function returns. The status is captured by reference and must outlive the
    // parser's run.
    auto options = std::make_shared<InfoOptions>();
    command
        ->add_option("FILE", options->path, "the map, section, cross-section or observation file")
        ->required();
    command->add_flag("--json", options->json,
                      "one JSON object instead of text; bytes of texts that are not UTF-8\n"
                      "(such as Latin-1) are replaced by U+FFFD, so the JSON stays valid");
    command->footer("Example: tarn info site.xy --json");
    command->callback([options, &status] { status = RunInfo(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
