// The LandXML reader on arbitrary bytes: only Exception may come out. A document
// that imports is exported (or refused with Exception when a length overflows), and
// the export must import again and export to the same document, with the first line
// as the alignment when its number is its own; in either plan system.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "tarn/files/mapfile.h"
#include "tarn/landxml/landxml.h"

namespace {

std::string Export(const RmMapFile& file, const RmLandXmlOptions& options) {
    std::ostringstream out;
    RmExportLandXml(file, out, options);
    return out.str();
}

// The number of the first line when no other line has it; empty otherwise.
std::string UniqueFirstLine(const RmMapFile& file) {
    const RmLineList& lines = *file.GetLines();
    if (lines.First() == lines.End())
        return {};
    const std::string number = lines.First()->GetString(1);
    if (number.empty() || lines.First()->First() == lines.First()->Last())
        return {};
    for (const RmLine* l = lines.First()->GetNext(); l != lines.End(); l = l->GetNext())
        if (l->GetString(1) == number)
            return {};
    return number;
}

// Reads the bytes in the plan system, then checks the round trip of what was read.
void RoundTrip(const std::string& bytes, int system) {
    SetXySystem(system);
    RmMapFile file;
    try {
        std::istringstream in(bytes);
        RmImportLandXml(in, file);
    } catch (const Exception&) {
        return;
    }
    RmLandXmlOptions options;
    options.date = "2026-01-02";
    options.time = "03:04:05";
    options.alignment = UniqueFirstLine(file);
    std::string first;
    try {
        first = Export(file, options);
    } catch (const Exception&) {
        return; // lengths beyond the doubles, which the writer refuses
    }
    RmMapFile again;
    try {
        std::istringstream in(first);
        RmImportLandXml(in, again);
    } catch (const Exception&) {
        std::abort(); // the exporter's document is always importable
    }
    if (Export(again, options) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Both plan systems: X as the easting, and X as the northing (axes swapped, arcs
    // turning the other way in the map).
    RoundTrip(bytes, 1);
    RoundTrip(bytes, 0);
    return 0;
}
