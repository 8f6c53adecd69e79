#pragma once

#include <iosfwd>

#include "tarn/base/export.h"

class RmMapFile;

// Surveyed points as delimited text (see RmCsvReader for the syntax).
//
// Columns, named in the first row and matched without regard to case: "X", "Y",
// "Z", "T1" to "T6", and the aliases "line" (T2), "code" (T3) and "number" (T4);
// "text" in any case is the attribute "TEXT". Every other column is a free
// attribute of that name. An empty cell sets nothing
// (an empty Z leaves the point without height). A point whose T2 is set and is not
// "0" goes into the line of its T2 and T3, so coded break-line points become lines,
// in the order their first points come; a line's record takes the fields of its
// first point, and every point keeps its own attributes. A point with a "TEXT"
// attribute is a text point: it goes to the text list, and its text gets draw data
// of its own (the default).
//
// RmImportPoints reads the whole text before it touches the file: a row that cannot
// be read (a non-number in X, Y or Z, another number of cells than the header, a
// column named twice, "text" and "TEXT" included) throws Exception
// "VA_ERROR_FILE_FORMAT" with the line number
// and leaves the file as it was. Returns the number of points read.
TARN_API unsigned int RmImportPoints(std::istream& in, RmMapFile& file);

// The points of the point list, then the points of every line in order, then the
// text points (their coordinates and attributes; not their draw data), with the
// columns X, Y, Z, T1 to T6 and one column per free attribute (in the order the
// attributes are first met). A line point's row carries the free attributes of its
// line as well as its own, so RmImportPoints gives back the same points, lines,
// fields and attributes. Coordinates are written with the fewest digits that read
// back to the same double. Returns the number of points written.
TARN_API unsigned int RmExportPoints(const RmMapFile& file, std::ostream& out);
