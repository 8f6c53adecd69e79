#pragma once

#include "tarn/base/export.h"

class RmContext;
class RmLine;
class VmDrawData;
class VmGraph;

// Line labels and line symbols through a drawing context: a paint context on the
// screen, the picture context when a view becomes map elements, so that both place
// them by the same rules. Positions are map coordinates.

// The graph's settings point labels this line: labels drawn (flag 0x1), line labels
// switched on (0x4) and, with the option to label selected lines only, the line
// selected.
TARN_API bool ShowsLineLabels(const VmGraph* graph, const RmLine& line);

// The labels of a line: one at a single position (the stored label position, the
// only point, a circle's centre, an arc's middle, or the middle piece of a line
// shorter than 150), else repeated along the line every 100 length units (the first
// at 50), at least ten text heights apart. The settings point's label kind is
// changed while the labels are made and restored afterwards.
TARN_API void PaintLineLabels(RmContext& context, const RmLine& line);

// The line has a symbol: its record's "_SYMBOL", or a symbol that the point draw
// data of its code (T3) names in the graph's display.
TARN_API bool HasLineSymbol(const VmGraph* graph, const RmLine& line);

// The symbols set along the line by the draw data: flags 0x10 one in the middle of
// every piece, 0x20 at the ends (kinds 4 and 8), 0x400 every second size (a length on
// the drawing) along the line, none of them one at every vertex; 0x200 turns the
// symbols along the line. With context flag 1 symbols outside the visible extent are
// skipped. Nothing when the line has no symbol.
TARN_API void PaintLineSymbols(RmContext& context, const RmLine& line, const VmDrawData& data);
