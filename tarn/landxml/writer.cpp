#include "tarn/landxml/internal/writer.h"

#include <cmath>
#include <ctime>
#include <numbers>
#include <ostream>
#include <string_view>

#include "platform/cairn/convert.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/cross/crosslist.h"
#include "tarn/landxml/internal/xml.h"
#include "tarn/landxml/landxml.h"
#include "tarn/lines/line.h"
#include "tarn/model/point.h"

namespace tarn::landxml {

namespace {

std::string Now(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &utc);
    return std::string(buffer, n);
}

// A number as FormatReal writes it. A value that is not finite (a length that
// overflows, a position that is none) would make a document that no reader takes:
// Exception "VA_ERROR" naming what() instead.
template <class What> std::string Number(double value, What&& what) {
    if (!std::isfinite(value))
        throw Exception(tarn::key::Error, what() + " is not a finite number");
    return FormatReal(value);
}

// "point "NAME"" or "a point without a name", for messages.
std::string PointName(const RmPoint& point) {
    const char* name = point.GetField(tarn::field::T4);
    return *name ? "point \"" + cairn::Excerpt(name) + "\"" : std::string("a point without a name");
}

// "line "T2"", for messages.
std::string LineName(const RmLine& line) {
    return "line \"" + cairn::Excerpt(line.Record()->GetField(tarn::field::T2)) + "\"";
}

// Whether a piece starting at b would be read as going on from a, which ends the
// piece before: the same plan position exactly, the same height and name where both
// have one (as the reader decides).
bool SameEnd(const RmPoint& a, const RmPoint& b) {
    const char* an = a.GetField(tarn::field::T4);
    const char* bn = b.GetField(tarn::field::T4);
    return a.X() == b.X() && a.Y() == b.Y() && (!a.HasZ() || !b.HasZ() || a.Z() == b.Z()) &&
           (!*an || !*bn || std::string_view(an) == bn);
}

// A text attribute, in UTF-8 (Utf8Text).
void SetText(pugi::xml_node node, const char* name, const char* value) {
    node.append_attribute(name).set_value(Utf8Text(value ? value : "").c_str());
}

void SetIfNotEmpty(pugi::xml_node node, const char* name, const char* value) {
    if (value && *value)
        SetText(node, name, value);
}

} // namespace

LxWriter::LxWriter(const RmLandXmlOptions& options) : northingIsX_(GetXySystem() == 1) {
    pugi::xml_node declaration = document_.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document_.append_child("LandXML");
    root.append_attribute("xmlns").set_value("http://www.landxml.org/schema/LandXML-1.2");
    root.append_attribute("xmlns:xsi").set_value("http://www.w3.org/2001/XMLSchema-instance");
    root.append_attribute("xsi:schemaLocation")
        .set_value("http://www.landxml.org/schema/LandXML-1.2 "
                   "http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd");
    root.append_attribute("version").set_value("1.2");
    root.append_attribute("date").set_value(
        (options.date.empty() ? Now("%Y-%m-%d") : options.date).c_str());
    root.append_attribute("time").set_value(
        (options.time.empty() ? Now("%H:%M:%S") : options.time).c_str());
    pugi::xml_node metric = root.append_child("Units").append_child("Metric");
    metric.append_attribute("areaUnit").set_value("squareMeter");
    metric.append_attribute("linearUnit").set_value("meter");
    metric.append_attribute("volumeUnit").set_value("cubicMeter");
    metric.append_attribute("temperatureUnit").set_value("celsius");
    metric.append_attribute("pressureUnit").set_value("milliBars");
    metric.append_attribute("angularUnit").set_value("radians");
    metric.append_attribute("directionUnit").set_value("radians");
    if (!options.application.empty()) {
        pugi::xml_node application = root.append_child("Application");
        SetText(application, "name", options.application.c_str());
        SetIfNotEmpty(application, "version", options.version.c_str());
    }
}

std::string LxWriter::PositionText(const RmPoint& at) const {
    const auto what = [&] { return "a coordinate of " + PointName(at); };
    std::string text = Number(northingIsX_ ? at.X() : at.Y(), what);
    text += ' ';
    text += Number(northingIsX_ ? at.Y() : at.X(), what);
    if (at.HasZ()) {
        text += ' ';
        text += Number(at.Z(), what);
    }
    return text;
}

const char* LxWriter::Rotation(const VmCoord& centre) const {
    // The sense bit means shrinking directions: clockwise on the ground when X is
    // the easting, counter-clockwise when X is the northing (a mirrored frame).
    return centre.ArcSense() != northingIsX_ ? "cw" : "ccw";
}

void LxWriter::AppendPoint(pugi::xml_node group, const RmPoint& point) const {
    pugi::xml_node node = group.append_child("CgPoint");
    SetIfNotEmpty(node, "name", point.GetField(tarn::field::T4));
    SetIfNotEmpty(node, "code", point.GetField(tarn::field::T3));
    node.text().set(PositionText(point).c_str());
}

void LxWriter::AppendPosition(pugi::xml_node parent, const char* name, const RmPoint& point) const {
    pugi::xml_node node = parent.append_child(name);
    SetIfNotEmpty(node, "name", point.GetField(tarn::field::T4));
    node.text().set(PositionText(point).c_str());
}

bool LxWriter::AppendCoordGeom(pugi::xml_node parent, const RmLine& line) const {
    if (line.First() == line.End())
        return false;
    pugi::xml_node geometry = parent.append_child("CoordGeom");
    bool any = false;
    const RmPoint* start = line.First();
    for (const RmPoint* p = start->GetNext(); p != line.End(); p = p->GetNext()) {
        if (p->HasItemFlag(VmItem::FlagCentre) && p != line.Last()) {
            // An arc to the point after the centre; a gap flag there means nothing.
            const RmPoint* end = p->GetNext();
            pugi::xml_node curve = geometry.append_child("Curve");
            const double radius = p->Distance(*start, tarn::axis::Plan);
            const double length = line.IsCircle() ? 2 * std::numbers::pi * radius
                                                  : p->ArcLength(*start, *end, tarn::axis::Plan);
            curve.append_attribute("rot").set_value(Rotation(*p));
            const auto what = [&] { return "the radius or length of an arc of " + LineName(line); };
            curve.append_attribute("radius").set_value(Number(radius, what).c_str());
            curve.append_attribute("length").set_value(Number(length, what).c_str());
            AppendPosition(curve, "Start", *start);
            AppendPosition(curve, "Center", *p);
            AppendPosition(curve, "End", *end);
            start = end;
            p = end;
            any = true;
            continue;
        }
        // A gap to a point that a reader would take as the one before (the same
        // plan position, no other height or name) cannot be told from no gap: it is
        // written as the straight piece of no length it draws, so that the point
        // and its name are kept and the document reads back to itself.
        if (!p->HasItemFlag(VmItem::FlagHidden) || SameEnd(*start, *p)) {
            pugi::xml_node piece = geometry.append_child("Line");
            AppendPosition(piece, "Start", *start);
            AppendPosition(piece, "End", *p);
            any = true;
        }
        start = p;
    }
    if (!any)
        parent.remove_child(geometry);
    return any;
}

bool LxWriter::AppendFeature(pugi::xml_node group, const RmLine& line) const {
    pugi::xml_node feature = group.append_child("PlanFeature");
    SetText(feature, "name", line.Record()->GetField(tarn::field::T2));
    SetIfNotEmpty(feature, "code", line.Record()->GetField(tarn::field::T3));
    if (AppendCoordGeom(feature, line))
        return true;
    group.remove_child(feature);
    return false;
}

pugi::xml_node LxWriter::AppendAlignment(pugi::xml_node group, const RmLine& line) const {
    pugi::xml_node alignment = group.append_child("Alignment");
    SetText(alignment, "name", line.Record()->GetField(tarn::field::T2));
    const auto what = [&] {
        return "the length or start chainage of the alignment " + LineName(line);
    };
    alignment.append_attribute("length").set_value(
        Number(line.CalcLength(tarn::axis::Plan), what).c_str());
    alignment.append_attribute("staStart").set_value(Number(line.GetStartSection(0), what).c_str());
    AppendCoordGeom(alignment, line);
    return alignment;
}

unsigned int LxWriter::AppendCrossSects(pugi::xml_node alignment, const RmCrossList& list) const {
    if (list.CrossAmount() == 0)
        return 0;
    unsigned int skipped = 0;
    pugi::xml_node group = alignment.append_child("CrossSects");
    for (const RmCross* cross = list.First(); cross != list.End(); cross = cross->GetNext()) {
        const auto what = [&] {
            return "a number of the cross section at " + std::to_string(cross->GetChainage());
        };
        pugi::xml_node section = group.append_child("CrossSect");
        section.append_attribute("sta").set_value(Number(cross->GetChainage(), what).c_str());
        const RmVolumeSet& volumes = cross->GetVolumes();
        if (!volumes.empty()) {
            const RmLandXmlCutFill sums = RmLandXmlCutFill::Of(volumes);
            section.append_attribute("areaCut").set_value(Number(sums.areaCut, what).c_str());
            section.append_attribute("areaFill").set_value(Number(sums.areaFill, what).c_str());
            section.append_attribute("volumeCut").set_value(Number(sums.volumeCut, what).c_str());
            section.append_attribute("volumeFill").set_value(Number(sums.volumeFill, what).c_str());
        }
        for (const RmProfile* profile = cross->First(); profile != cross->End();
             profile = profile->GetNext()) {
            // The offset is A where X is the northing and -A where X is the easting
            // (A grows to the left on the ground there), so that it is negative on the
            // left as LandXML has it; points in ascending offset unless the profile
            // keeps an order of its own.
            const bool reverse = !northingIsX_ && !profile->IsFreeOrder();
            std::string text;
            for (const RmProfilePoint* p = reverse ? profile->Last() : profile->First();
                 p != profile->End(); p = reverse ? p->GetPrev() : p->GetNext()) {
                if (!p->HasZ()) {
                    ++skipped;
                    continue;
                }
                if (!text.empty())
                    text += ' ';
                text += Number(northingIsX_ ? p->GetA() : 0.0 - p->GetA(), what);
                text += ' ';
                text += Number(p->Z(), what);
            }
            if (text.empty())
                continue;
            pugi::xml_node surface = section.append_child("CrossSectSurf");
            SetText(surface, "name", profile->GetString(0).c_str());
            surface.append_child("PntList2D").text().set(text.c_str());
        }
    }
    return skipped;
}

void LxWriter::Save(std::ostream& out) const {
    document_.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
}

} // namespace tarn::landxml
