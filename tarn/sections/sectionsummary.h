#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/cairn/box.h"
#include "tarn/base/export.h"

class RmSectionFile;

// What a section file holds, in numbers: its sections, their chainage range, the
// list's defaults and the file's own attributes.
struct TARN_API RmSectionFileSummary {
    unsigned int sections = 0;
    unsigned int stations = 0; // cross-section stations (type 81)
    double start = 0, end = 0; // chainage of the first and of the last section
    double left = 0, right = 0;
    std::string line; // number of the alignment line
    std::string code; // code that draws the alignment
    // Plan extent of the section points; Z over those that have Z.
    tool::Box extent;
    std::vector<std::pair<std::string, std::string>> attributes; // free attributes, in order
};

TARN_API RmSectionFileSummary RmSummarize(const RmSectionFile& file);
