#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/cairn/box.h"
#include "platform/fellbase/stream.h"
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

// The attribute ids of the file (of its own record and of every point, line and
// text) that the version stores only in part, sorted, each once: version 18 keeps
// the first RmAttrib::OldIdLength characters, so "LongName1" and "LongName2" of one
// record would read back as one attribute "LongName". Empty for the versions that
// keep every id. A host asks before saving to warn of the loss or to refuse it.
TARN_API std::vector<std::string> RmCutIds(const RmMapFile& file, VmFileVersion version);
