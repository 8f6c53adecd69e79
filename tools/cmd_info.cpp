#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "tarn/files/mapfile.h"
#include "tarn/files/mapsummary.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

std::string Fixed(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

void PrintInfo(const std::string& path, const RmMapFile& file, bool json) {
    const RmMapFileSummary s = RmSummarize(file);
    std::string typeName;
    file.GetTypeName(typeName, false);
    const bool hasExtent = !s.extent.Empty();
    const bool hasZ = s.extent.HasZ();
    if (json) {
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
            nlohmann::json zmin = hasZ ? nlohmann::json(s.extent.minZ) : nlohmann::json(nullptr);
            nlohmann::json zmax = hasZ ? nlohmann::json(s.extent.maxZ) : nlohmann::json(nullptr);
            j["extent"] = {{"min", {s.extent.minX, s.extent.minY, zmin}},
                           {"max", {s.extent.maxX, s.extent.maxY, zmax}}};
        } else {
            j["extent"] = nullptr;
        }
        j["attributes"] = nlohmann::ordered_json::object();
        for (const auto& [id, value] : s.attributes)
            j["attributes"][id] = value;
        std::cout << j.dump(2) << "\n";
        return;
    }
    std::cout << "path:        " << path << "\n"
              << "type:        " << file.GetType() << " (" << typeName << ")\n"
              << "version:     " << file.GetVersion() << "\n"
              << "points:      " << s.points << "\n"
              << "lines:       " << s.lines << "\n"
              << "line points: " << s.linePoints << "\n"
              << "texts:       " << s.texts << "\n"
              << "marks:       " << s.marks << "\n";
    if (hasExtent) {
        std::cout << "extent:      X " << Fixed(s.extent.minX) << " .. " << Fixed(s.extent.maxX)
                  << "\n             Y " << Fixed(s.extent.minY) << " .. " << Fixed(s.extent.maxY)
                  << "\n";
        if (hasZ)
            std::cout << "             Z " << Fixed(s.extent.minZ) << " .. " << Fixed(s.extent.maxZ)
                      << "\n";
    } else {
        std::cout << "extent:      none\n";
    }
    std::cout << "attributes:" << (s.attributes.empty() ? "  none" : "") << "\n";
    for (const auto& [id, value] : s.attributes)
        std::cout << "  " << id << " = " << value << "\n";
}

} // namespace

void AddInfo(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("info", "Show what a map file holds");
    auto path = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    command->add_option("FILE", *path, "the map file")->required();
    command->add_flag("--json", *json, "one JSON object instead of text");
    command->footer("Example: tarn info site.xy --json");
    command->callback([path, json, &status] {
        status = Guard(*path, [&] {
            std::unique_ptr<RmMapFile> file = OpenMap(*path);
            PrintInfo(*path, *file, *json);
            KeepToExit(std::move(file));
        });
    });
}

} // namespace tarn::cli
