// The GIS importer on arbitrary bytes: the first byte chooses the format (GeoJSON,
// FlatGeobuf, DXF, KML, GeoPackage), the rest is the file. Only Exception may come
// out. A file that imports is exported as GeoJSON, which must import again with the
// same numbers of points, lines and texts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "tarn/files/mapfile.h"
#include "tarn/gis/ogr.h"

namespace {

const char* const kExtensions[] = {"geojson", "fgb", "dxf", "kml", "gpkg"};

std::filesystem::path Scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("tarn_ogr_fuzz_" + std::to_string(getpid()) + "_" + name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto folder = Scratch("work");
    std::filesystem::create_directories(folder);
    const std::string source =
        (folder / (std::string("in.") + kExtensions[data[0] % std::size(kExtensions)])).string();
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    RmMapFile file;
    bool read = true;
    try {
        RmImportOgr(source, file);
    } catch (const Exception&) {
        read = false;
    }
    if (read) {
        const std::string out = (folder / "out.geojson").string();
        RmMapFile again;
        try {
            RmExportOgr(file, out);
            RmImportOgr(out, again);
        } catch (const Exception&) {
            std::abort(); // the export of an import is always importable
        }
        if (again.GetPoints()->Amount() != file.GetPoints()->Amount() ||
            again.GetLines()->Amount() != file.GetLines()->Amount() ||
            again.GetTexts()->Amount() != file.GetTexts()->Amount())
            std::abort();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
