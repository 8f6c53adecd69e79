// The LandXML reader on arbitrary bytes, into a map file and a cross-section file:
// only Exception may come out. A document that imports is exported (or refused with
// Exception when a length overflows), and the export must import again and export
// to the same document, with the first line as the alignment when its number is its
// own; in either plan system. When cross sections were read, the same holds with
// them under the first line of a number of its own on which all of them lie.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crossfile.h"
#include "tarn/files/mapfile.h"
#include "tarn/landxml/landxml.h"

namespace {

std::string Export(const RmMapFile& file, const RmLandXmlOptions& options) {
    std::ostringstream out;
    RmExportLandXml(file, out, options);
    return out.str();
}

// The number of the line when no other line has it and it has two points or more;
// empty otherwise.
std::string OwnNumber(const RmMapFile& file, const RmLine& line) {
    const RmLineList& lines = *file.GetLines();
    const std::string number = line.GetString(1);
    if (number.empty() || line.First() == line.End() || line.First() == line.Last())
        return {};
    for (const RmLine* l = lines.First(); l != lines.End(); l = l->GetNext())
        if (l != &line && l->GetString(1) == number)
            return {};
    return number;
}

// The number of the first line when no other line has it; empty otherwise.
std::string UniqueFirstLine(const RmMapFile& file) {
    const RmLineList& lines = *file.GetLines();
    if (lines.First() == lines.End())
        return {};
    return OwnNumber(file, *lines.First());
}

// The number of the first line of a number of its own on which every cross section
// lies; empty when there is none.
std::string CrossAlignment(const RmMapFile& file, const RmCrossList& list) {
    const RmLineList& lines = *file.GetLines();
    for (const RmLine* l = lines.First(); l != lines.End(); l = l->GetNext()) {
        const std::string number = OwnNumber(file, *l);
        if (number.empty())
            continue;
        bool all = true;
        RmCrossCutter::Station station;
        for (const RmCross* c = list.First(); c != list.End() && all; c = c->GetNext())
            all = RmCrossCutter::StationAt(*l, c->GetChainage(), station);
        if (all)
            return number;
    }
    return {};
}

// Exports the file (with the cross sections when cross is given), imports the
// document again and checks that it exports to the same document.
void Again(const RmMapFile& file, const RmCrossFile* cross, const std::string& alignment) {
    RmLandXmlOptions options;
    options.date = "2026-01-02";
    options.time = "03:04:05";
    options.alignment = alignment;
    options.cross = cross;
    std::string first;
    try {
        first = Export(file, options);
    } catch (const Exception&) {
        return; // lengths beyond the doubles, which the writer refuses
    }
    RmMapFile again;
    RmCrossFile sections;
    try {
        std::istringstream in(first);
        RmImportLandXml(in, again, cross ? &sections : nullptr);
    } catch (const Exception&) {
        std::abort(); // the exporter's document is always importable
    }
    options.cross = cross ? &sections : nullptr;
    if (Export(again, options) != first)
        std::abort();
}

// Reads the bytes in the plan system, then checks the round trips of what was read.
void RoundTrip(const std::string& bytes, int system) {
    SetXySystem(system);
    RmMapFile file;
    RmCrossFile cross;
    try {
        std::istringstream in(bytes);
        RmImportLandXml(in, file, &cross);
    } catch (const Exception&) {
        return;
    }
    Again(file, nullptr, UniqueFirstLine(file));
    if (cross.GetCrossList()->CrossAmount() > 0) {
        const std::string alignment = CrossAlignment(file, *cross.GetCrossList());
        if (!alignment.empty())
            Again(file, &cross, alignment);
    }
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
