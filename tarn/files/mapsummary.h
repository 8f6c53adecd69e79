#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/cairn/box.h"
#include "tarn/base/export.h"

class RmMapFile;

// What a map file holds, in numbers: the counts of its lists, the extent of all its
// points and the file's own attributes.
struct TARN_API RmMapFileSummary {
    unsigned int points = 0;     // of the point list
    unsigned int lines = 0;      // lines with at least one point
    unsigned int linePoints = 0; // points of all lines
    unsigned int texts = 0;
    unsigned int marks = 0;
    // Plan extent over the points that have X and Y; Z over those that have Z.
    tool::Box extent;
    std::vector<std::pair<std::string, std::string>> attributes; // free attributes, in order
};

TARN_API RmMapFileSummary RmSummarize(const RmMapFile& file);
