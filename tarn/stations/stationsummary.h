#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "platform/cairn/box.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"

class RmStationFile;

// What an observation file holds, in numbers: its stations with their references,
// survey points and observations, the points of its point list, the extent of all
// points with a plan position and the file's own attributes.
struct TARN_API RmStationFileSummary {
    unsigned int stations = 0;
    unsigned int references = 0;
    unsigned int surveyPoints = 0;
    unsigned int observations = 0; // of references and survey points
    unsigned int points = 0;       // of the point list
    // Plan extent over the points that have X or Y; Z over those that have Z.
    tool::Box extent;
    std::vector<std::pair<std::string, std::string>> attributes; // free attributes, in order
};

TARN_API RmStationFileSummary RmSummarize(const RmStationFile& file);

// The attribute ids of the file (its own record, every station point, reference,
// survey point and point) that the version stores only in part, sorted, each once;
// empty for the versions that keep every id.
TARN_API std::vector<std::string> RmCutIds(const RmStationFile& file, VmFileVersion version);

// The points of the file as delimited text: every station point, then its
// references and its survey points, station by station, then the points of the
// point list. Columns: "kind" ("station", "reference", "survey" or "point"),
// "station" (T4 of the station a reference or survey point belongs to), X, Y, Z,
// T1 to T6 and one column per free attribute in the order the attributes are first
// met. Coordinates are written with the fewest digits that read back to the same
// double; an axis that is not given is an empty cell. Returns the number of rows
// written after the header.
TARN_API unsigned int RmExportStations(const RmStationFile& file, std::ostream& out);
