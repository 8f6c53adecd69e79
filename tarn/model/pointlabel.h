#pragma once

#include <string>
#include <string_view>

#include "tarn/base/export.h"

class RmAttrib;
class RmCodeLookup;
class RmListPoint;
class VmGraph;
class VmSettPoint;

// What the label of a point shows and how, by the view's settings point. The label
// kind selects the items (bits 0 to 11) and how they are written (bits 12 to 14);
// the label options say which points are labelled and how the items are joined.
namespace labelkind {
inline constexpr unsigned int X = 0x40;
inline constexpr unsigned int Y = 0x80;
inline constexpr unsigned int Z = 0x100;
inline constexpr unsigned int A = 0x200;
inline constexpr unsigned int B = 0x400;
inline constexpr unsigned int Attributes = 0x800;
inline constexpr unsigned int WithId = 0x1000;   // "id=" / "X=" in front
inline constexpr unsigned int WithName = 0x2000; // "name=" / "X=" in front
inline constexpr unsigned int Resolved = 0x4000; // names of codes and enumerations
} // namespace labelkind

namespace labeloption {
inline constexpr unsigned int SelectedOnly = 0x20;
inline constexpr unsigned int Comma = 0x40;    // items joined by "," instead of "|"
inline constexpr unsigned int Separate = 0x80; // attributes with draw data as own texts
inline constexpr unsigned int SignZ = 0x800;   // Z with its sign
inline constexpr unsigned int SkipZeroZ = 0x1000;
inline constexpr unsigned int SignB = 0x2000;
} // namespace labeloption

// Label switches of the settings point.
namespace labelswitch {
inline constexpr unsigned int MapPoints = 0x1;
inline constexpr unsigned int LinePoints = 0x2; // line, section and profile points
} // namespace labelswitch

// Alignments of labels with a meaning of their own.
inline constexpr int LabelAlignUpright = 14; // turned across the view
inline constexpr int LabelAlignCentre = 15;

// Whether points of the element type have labels in a view with these settings.
TARN_API bool ShowLabel(unsigned short type, const VmSettPoint* settings);

// The code file of the graph's display, when the display is one; null otherwise.
TARN_API const RmCodeLookup* GraphCodeLookup(const VmGraph* graph);

// The option word of shown values (RmAttrib::GetAttrValue) for label items; with
// separate false without the part that skips attributes with their own draw data.
TARN_API unsigned int LabelValueOptions(const VmSettPoint& settings, bool separate);

// Whether the point is labelled at all: no arc centre, selected when only selected
// points are, a label kind, points shown and a label switch for its type.
TARN_API bool LabelWanted(const RmListPoint& point, const VmSettPoint& settings);

// An attribute name of the settings without everything up to its first ":".
TARN_API std::string_view LabelAttributeName(std::string_view name);
// Whether an attribute id matches a name of the settings (prefix already cut): the
// same id, "*", or a name "PRE#..." for ids that begin with "PRE".
TARN_API bool MatchLabelAttribute(std::string_view name, std::string_view id);
