#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tarn/base/export.h"

class RmCrossFile;

// What a cross-section file (or a longitudinal profile file) holds, in numbers: its
// cross sections, their chainage range, the profiles by surface code and the file's
// own attributes.
struct TARN_API RmCrossFileSummary {
    unsigned int crossSections = 0;
    unsigned int profiles = 0;
    unsigned int points = 0;
    double start = 0, end = 0; // chainage of the first and of the last cross section
    // Surface codes (T1 of the profiles) in the order first met, each with the number
    // of profiles and of points that carry it.
    struct Surface {
        std::string code;
        unsigned int profiles = 0;
        unsigned int points = 0;
    };
    std::vector<Surface> surfaces;
    std::vector<std::pair<std::string, std::string>> attributes; // free attributes, in order
};

TARN_API RmCrossFileSummary RmSummarize(const RmCrossFile& file);
