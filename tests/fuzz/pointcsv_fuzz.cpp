// The point text importer on arbitrary bytes: only Exception may come out. A text
// that imports is exported, and the export must import again and export to the
// same text: every row keeps its values through the round trip.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"

namespace {

std::string Export(const RmMapFile& file) {
    std::ostringstream out;
    RmExportPoints(file, out);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RmMapFile file;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        RmImportPoints(in, file);
    } catch (const Exception&) {
        return 0;
    }
    const std::string first = Export(file);
    RmMapFile again;
    try {
        std::istringstream in(first);
        RmImportPoints(in, again);
    } catch (const Exception&) {
        std::abort(); // the exporter's text is always importable
    }
    if (Export(again) != first)
        std::abort();
    return 0;
}
