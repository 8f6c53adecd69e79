#pragma once

#include "tarn/base/export.h"

class RmListPoint;
class RmMapFile;
class VmGraph;

// Point labels turned into map elements of a target map file: text points in its
// text list and, for attributes with draw data of their own, a leader line (code
// "920") in its line list with the attribute's text at its middle. What appears and
// where comes from the graph's settings point (see tarn/model/pointlabel.h).

// Option of LabelToText: one text point per line of a multi-line label.
inline constexpr int LabelSplitLines = 2;

// Adds the point's label to the target; returns the number of text points made.
TARN_API int LabelToText(const RmListPoint* point, RmMapFile* target, const VmGraph* graph,
                         int options);
// The step of drawing a file into a map file for one point: its control deviations
// (when the graph's control settings show them), then its label, split into lines
// unless the graph keeps multi-line labels in one text. Returns LabelToText's count.
TARN_API int PictureLabel(const RmListPoint* point, RmMapFile* target, const VmGraph* graph);

// The labels of every point of the map (the point list, then the points of each line)
// added to the target, which may be the map itself (labels go to its text list,
// which the walk does not visit). Returns the number of text points made.
TARN_API int LabelMap(RmMapFile* map, RmMapFile* target, const VmGraph* graph);
