// Point labels: which points have them, and their text.
#include <cmath>
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/model/attrib.h"
#include "tarn/model/codelookup.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlabel.h"

namespace {

// Element type codes of points that have labels by the map point switch and by the
// line point switch.
constexpr int kMapKinds[] = {tarn::element::ListPoint, tarn::element::Reference,
                             tarn::element::Station, 111};
constexpr int kLineKinds[] = {tarn::element::LinePoint, tarn::element::SectionPoint, 82,
                              tarn::element::ProfilePoint, 121};

} // namespace

// The type is looked up in the two tables in turn; the table that holds it picks the one switch
// bit that decides, and a type in neither table has no label whatever the switches say. Null
// settings also give false.
bool ShowLabel(unsigned short type, const VmSettPoint* settings) {
    if (!settings)
        return false;
    for (int kind : kMapKinds)
        if (kind == type)
            return (settings->labelSwitches & labelswitch::MapPoints) != 0;
    for (int kind : kLineKinds)
        if (kind == type)
            return (settings->labelSwitches & labelswitch::LinePoints) != 0;
    return false;
}

const RmCodeLookup* GraphCodeLookup(const VmGraph* graph) {
    // The cast turns a null display into null as well, so callers get the same null result for no
    // graph, no display and a display of another class.
    return graph ? dynamic_cast<const RmCodeLookup*>(graph->GetDisplay()) : nullptr;
}

unsigned int LabelValueOptions(const VmSettPoint& settings, bool separate) {
    unsigned int options = RmAttrib::OptionStored;
    if (settings.labelKind & labelkind::WithId)
        options |= RmAttrib::OptionId;
    if (settings.labelKind & labelkind::WithName)
        options |= RmAttrib::OptionName;
    if (settings.labelKind & labelkind::Resolved)
        options |= RmAttrib::OptionResolved;
    // GetLabel passes true, so that attributes drawn as texts of their own do not appear in the
    // joined label too; PaintSett passes false because it reads the values of those very
    // attributes.
    if (separate && (settings.labelOptions & labeloption::Separate))
        options |= RmAttrib::OptionNoDrawn;
    return options;
}

bool LabelWanted(const RmListPoint& point, const VmSettPoint& settings) {
    if (point.HasItemFlag(VmItem::FlagCentre))
        return false;
    if ((settings.labelOptions & labeloption::SelectedOnly) && !point.IsSelected())
        return false;
    // A label kind with only the writing bits 12 to 14 passes this test though it selects no item;
    // GetLabel then leaves the text empty, and PaintSett draws no empty label.
    return settings.labelKind != 0 && (settings.flags & VmSettPoint::FlagShowPoints) &&
           ShowLabel(static_cast<unsigned short>(point.GetType()), &settings);
}

// The result is a view into the argument, so the settings string must outlive it. Only the first
// colon cuts: "A:B:C" gives "B:C", and "A:" gives an empty name.
std::string_view LabelAttributeName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool MatchLabelAttribute(std::string_view name, std::string_view id) {
    if (name == id || name == "*")
        return true;
    const std::size_t hash = name.find('#');
    // What follows the hash is ignored: "AB#1" matches "AB" and "ABC" but not "A". A name that
    // begins with the hash has an empty prefix and so matches every id.
    return hash != std::string_view::npos && id.starts_with(name.substr(0, hash));
}

// Joins the selected items in a fixed order, fields, then coordinates, then attributes, each
// followed by the separator, and returns the number of lines the text takes. Without a graph or
// settings the text is empty and the count is 1.
int RmListPoint::GetLabel(std::string& text, const VmGraph* graph) const {
    text.clear();
    const VmSettPoint* settings = graph ? graph->GetSettPoint() : nullptr;
    if (!settings)
        return 1;
    const unsigned int kind = settings->labelKind;
    const unsigned int labelOptions = settings->labelOptions;
    const char separator = (labelOptions & labeloption::Comma) ? ',' : '|';
    const unsigned int options = LabelValueOptions(*settings, true);
    const RmCodeLookup* codes = GraphCodeLookup(graph);

    std::string value;
    for (int index = 0; index < FieldCount; ++index) {
        if (!(kind & (1u << index)))
            continue;
        value.clear();
        GetFieldValue(codes, index, value, options);
        text += value;
        // The separator is added even for an empty value, so that the items behind keep their
        // places: 12, nothing and 7 give "12||7|" at this stage.
        text += separator;
    }

    struct Item {
        unsigned int bit;
        const char* name;
        unsigned int sign;
    };
    const Item items[] = {
        {labelkind::X, "X", 0},
        {labelkind::Y, "Y", 0},
        {labelkind::Z, "Z", (labelOptions & labeloption::SignZ) ? cairn::ForceSign : 0},
        {labelkind::A, "A", 0},
        {labelkind::B, "B", (labelOptions & labeloption::SignB) ? cairn::ForceSign : 0}};
    for (const Item& item : items) {
        if (!(kind & item.bit))
            continue;
        const double number = item.bit == labelkind::X   ? X()
                              : item.bit == labelkind::Y ? Y()
                              : item.bit == labelkind::Z ? Z()
                                                         : GetCoord(item.name);
        // A Z skipped here leaves no separator behind, unlike an empty field above. The absolute
        // value is compared, so tiny negative heights are dropped too.
        if (item.bit == labelkind::Z && (labelOptions & labeloption::SkipZeroZ) &&
            std::fabs(number) < VmCoord::Tolerance)
            continue;
        if (kind & (labelkind::WithId | labelkind::WithName)) {
            text += item.name;
            text += '=';
        }
        cairn::ConvertString(value, number, settings->decimals, item.sign);
        text += value;
        text += separator;
    }

    if ((kind & labelkind::Attributes) && !settings->attributes.empty()) {
        const std::string code = GetString(tarn::field::T3);
        // Only a list of exactly one "*" walks through the attributes in the order the point keeps
        // them; with other lists the order of the entries sets the order in the label.
        if (settings->attributes.size() == 1 && settings->attributes[0] == "*") {
            for (const RmAttrib* a = FirstAttrib(); a; a = NextAttrib(a)) {
                // Ids with a leading underscore, such as "_RGB" and "_SYMBOL", steer the drawing
                // and stay out of the "*" label; an entry that names one is still looked up below.
                if (a->IdView().starts_with("_"))
                    continue;
                value.clear();
                a->GetAttrValue(codes, code, value, options);
                if (value.empty())
                    continue;
                if (GetType() == tarn::element::ProfilePoint && value[0] == '#')
                    continue;
                text += value;
                text += separator;
            }
        } else {
            for (const std::string& entry : settings->attributes) {
                const RmAttrib* a = FindAttribute(LabelAttributeName(entry));
                value.clear();
                if (a && a->GetAttrValue(codes, code, value, options)) {
                    text += value;
                    text += separator;
                }
            }
        }
    }

    // One separator goes, not all of them: "5||" becomes "5|", which still counts as two lines.
    if (!text.empty() && text.back() == separator)
        text.pop_back();
    // The bar doubles as line break, so "A|B|C" gives 3. Joined by commas the label is one line,
    // unless a value itself contains a bar.
    int lines = 1;
    for (char c : text)
        lines += c == '|';
    return lines;
}
