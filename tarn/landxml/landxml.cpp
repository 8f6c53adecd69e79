#include "tarn/landxml/landxml.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/landxml/internal/reader.h"
#include "tarn/landxml/internal/writer.h"
#include "tarn/landxml/internal/xml.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/data.h"
#include "tarn/model/point.h"

using tarn::landxml::LxReader;
using tarn::landxml::LxSource;
using tarn::landxml::LxWriter;

namespace {

// A line of the map with the fields of its record, in UTF-8 as the writer writes them.
std::unique_ptr<RmLine> NewLine(std::string_view name, std::string_view code) {
    RmData data;
    data.SetString(tarn::field::T2, tarn::landxml::Utf8Text(name));
    data.SetString(tarn::field::T3, tarn::landxml::Utf8Text(code));
    return std::make_unique<RmLine>(data, RmLine::TypeLine);
}

// Files a line that has points into the map; the points take the line's T1 to T3.
bool Keep(RmMapFile& map, std::unique_ptr<RmLine> line) {
    if (line->First() == line->End())
        return false;
    RmData data;
    for (int i = 0; i < tarn::field::Count; ++i)
        data.SetString(i, line->Record()->GetField(i));
    line->SetLineData(data);
    map.GetLines()->Add(line.release());
    return true;
}

} // namespace

RmLandXmlCounts RmExportLandXml(const RmMapFile& file, std::ostream& out,
                                const RmLandXmlOptions& options) {
    const RmLineList& lines = *file.GetLines();
    const RmLine* alignment = nullptr;
    if (!options.alignment.empty()) {
        alignment = lines.FindLine(options.alignment);
        if (!alignment)
            throw Exception(tarn::key::Error, "no line \"" + cairn::Excerpt(options.alignment) +
                                                  "\" for the alignment");
        if (alignment->First() == alignment->End() || alignment->First() == alignment->Last())
            throw Exception(tarn::key::Error, "the alignment \"" +
                                                  cairn::Excerpt(options.alignment) +
                                                  "\" has fewer than two points");
    }
    RmLandXmlCounts counts;
    LxWriter writer(options);
    const RmPointList& points = *file.GetPoints();
    if (points.First() != points.End()) {
        pugi::xml_node group = writer.AppendGroup("CgPoints");
        for (const RmPoint* p = points.First(); p != points.End(); p = p->GetNext()) {
            if (p->HasX() && p->HasY()) {
                writer.AppendPoint(group, *p);
                ++counts.points;
            } else {
                ++counts.skipped;
            }
        }
        if (!group.first_child())
            writer.Root().remove_child(group);
    }
    pugi::xml_node features = writer.AppendGroup("PlanFeatures");
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        if (line == alignment)
            continue;
        if (writer.AppendFeature(features, *line))
            ++counts.lines;
        else
            ++counts.skipped;
    }
    if (!features.first_child())
        writer.Root().remove_child(features);
    if (alignment) {
        writer.AppendAlignment(writer.AppendGroup("Alignments"), *alignment);
        ++counts.alignments;
    }
    writer.Save(out);
    return counts;
}

RmLandXmlCounts RmImportLandXml(std::istream& in, RmMapFile& file) {
    std::string text;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    const LxSource source(std::move(text));
    if (tarn::landxml::LocalName(source.Root().name()) != "LandXML" ||
        !source.IsLandXml(source.Root()))
        source.Fail(source.Root(), "the root element is not LandXML");
    const LxReader reader(source);
    RmLandXmlCounts counts;
    RmMapFile read;
    for (const LxReader::Position& p : reader.Points()) {
        auto* point = new RmPoint(p.at, RmListPoint::TypeListPoint);
        if (!p.name.empty())
            point->SetString(tarn::field::T4, p.name);
        if (!p.code.empty())
            point->SetString(tarn::field::T3, p.code);
        read.GetPoints()->Add(point);
        ++counts.points;
    }
    source.ForChildren(reader.Root(), "PlanFeatures", [&](pugi::xml_node group) {
        source.ForChildren(group, "PlanFeature", [&](pugi::xml_node feature) {
            auto line =
                NewLine(feature.attribute("name").value(), feature.attribute("code").value());
            source.ForChildren(feature, "CoordGeom", [&](pugi::xml_node geometry) {
                counts.skipped += reader.ReadCoordGeom(geometry, *line);
            });
            counts.lines += Keep(read, std::move(line));
        });
    });
    // Break lines of surfaces.
    source.ForChildren(reader.Root(), "Surfaces", [&](pugi::xml_node surfaces) {
        source.ForChildren(surfaces, "Surface", [&](pugi::xml_node surface) {
            source.ForChildren(surface, "SourceData", [&](pugi::xml_node data) {
                source.ForChildren(data, "Breaklines", [&](pugi::xml_node breaklines) {
                    source.ForChildren(breaklines, "Breakline", [&](pugi::xml_node breakline) {
                        auto line = NewLine(breakline.attribute("name").value(), {});
                        source.ForChildren(breakline, "PntList3D", [&](pugi::xml_node list) {
                            LxReader::AppendRun(*line, reader.ReadList(list, 3));
                        });
                        source.ForChildren(breakline, "PntList2D", [&](pugi::xml_node list) {
                            LxReader::AppendRun(*line, reader.ReadList(list, 2));
                        });
                        counts.lines += Keep(read, std::move(line));
                    });
                });
            });
        });
    });
    source.ForChildren(reader.Root(), "Alignments", [&](pugi::xml_node group) {
        source.ForChildren(group, "Alignment", [&](pugi::xml_node alignment) {
            auto line = NewLine(source.Required(alignment, "name").value(), {});
            source.RequiredReal(alignment, "length");
            const double start =
                reader.Metres(alignment, source.RequiredReal(alignment, "staStart"));
            source.ForChildren(alignment, "CoordGeom", [&](pugi::xml_node geometry) {
                counts.skipped += reader.ReadCoordGeom(geometry, *line);
            });
            line->SetStartSection(start);
            counts.alignments += Keep(read, std::move(line));
        });
    });
    file.Move(&read);
    return counts;
}
