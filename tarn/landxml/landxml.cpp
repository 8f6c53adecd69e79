/*
 * Exchanges a map with a LandXML document in both directions. The export checks its options first,
 * then builds the document in an LxWriter and saves it to the stream as its last step. The import
 * parses the whole text into an LxSource, lets an LxReader settle the units and the named points,
 * and then walks the plan features, break lines and alignments in that order. Lines and cross
 * sections gather in local containers and move into the caller's files after the last element is
 * read, so a fault in the document leaves those files untouched.
 */
#include "tarn/landxml/landxml.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"
#include "tarn/earthwork/slice.h"
#include "tarn/files/mapfile.h"
#include "tarn/landxml/internal/reader.h"
#include "tarn/landxml/internal/writer.h"
#include "tarn/landxml/internal/xml.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/data.h"
#include "tarn/model/point.h"
#include "tarn/volume/volume.h"

using tarn::landxml::LxReader;
using tarn::landxml::LxSource;
using tarn::landxml::LxWriter;

namespace {

// A line of the map with the fields of its record, in UTF-8 as the writer writes them.
std::unique_ptr<RmLine> NewLine(std::string_view name, std::string_view code) {
    // An attribute that is absent arrives here as an empty string, because pugixml's value() gives
    // "" for a null attribute, so a line without a name or code gets an empty field instead of an
    // error.
    RmData data;
    data.SetString(tarn::field::T2, tarn::landxml::Utf8Text(name));
    data.SetString(tarn::field::T3, tarn::landxml::Utf8Text(code));
    return std::make_unique<RmLine>(data, RmLine::TypeLine);
}

// Files a line that has points into the map; the points take the line's T1 to T3.
bool Keep(RmMapFile& map, std::unique_ptr<RmLine> line) {
    // A line that got no points is dropped here: the unique_ptr still owns it and deletes it on
    // return. Callers add the result to their counts or stop working on the element.
    if (line->First() == line->End())
        return false;
    // The fields are copied into a separate RmData, which SetLineData then hands on to the points.
    // This has to wait until the geometry has been read, because the points must exist by then.
    RmData data;
    for (int i = 0; i < tarn::field::Count; ++i)
        data.SetString(i, line->Record()->GetField(i));
    line->SetLineData(data);
    // The list owns the line from here on. A raw pointer the caller took beforehand stays usable
    // as long as the map holds the line.
    map.GetLines()->Add(line.release());
    return true;
}

// A quantity of a CrossSect (an area: power 2, a volume: 3) in the map's units; 0
// when the attribute is absent.
double Quantity(const LxReader& reader, pugi::xml_node node, const char* name, int power) {
    // The unit factor applies once per dimension: with feet, an area of 100 becomes 100 * 0.3048^2
    // = 9.290304 square metres, while a volume is multiplied by 0.3048 three times.
    const double value = reader.Source().Real(node, name, 0) * std::pow(reader.Scale(), power);
    // A finite attribute can still overflow when scaled: in kilometres a volume is multiplied by
    // 1e9, so 1e300 would become infinite.
    if (!std::isfinite(value))
        reader.Source().Fail(node, std::string(name) + " too large in the map's units");
    return value;
}

// The cross section of a CrossSect on the alignment.
std::unique_ptr<RmCross> ReadCross(const LxReader& reader, pugi::xml_node node,
                                   const RmCrossCutter::Stations& alignment) {
    const LxSource& source = reader.Source();
    // The chainage must be in metres before the alignment is asked for it, since the stations come
    // from a line whose coordinates and start chainage are already converted.
    const double chainage = reader.Metres(node, source.RequiredReal(node, "sta"));
    RmCrossCutter::Station station;
    if (!alignment.At(chainage, station))
        source.Fail(node, "the CrossSect at sta " + tarn::landxml::FormatReal(chainage) +
                              " lies off its alignment");
    auto cross = std::make_unique<RmCross>();
    // These hold the smallest and largest A over the points of all profiles. The flag any makes
    // the first point set both, so the initial zeros do not take part in the comparison.
    double left = 0, right = 0;
    bool any = false;
    source.ForChildren(node, "CrossSectSurf", [&](pugi::xml_node surface) {
        auto profile =
            std::make_unique<RmProfile>(tarn::landxml::Utf8Text(surface.attribute("name").value()));
        source.ForChildren(surface, "PntList2D", [&](pugi::xml_node list) {
            const std::vector<double> numbers = source.Numbers(list);
            // The loop below reads numbers[i + 1] for each even i, so an odd count has to be
            // refused before it starts.
            if (numbers.size() % 2 != 0)
                source.Fail(list, "PntList2D holds " + std::to_string(numbers.size()) +
                                      " numbers, not offset and elevation pairs");
            for (std::size_t i = 0; i < numbers.size(); i += 2) {
                // Offset turns the document's offset, negative on the left, into the map's A,
                // whose sign depends on the plan system. From here on a is what both the position
                // and the widths use.
                const double a = reader.Offset(reader.Metres(list, numbers[i]));
                // Each point starts from a fresh copy of the station's position and is moved
                // across the alignment by a. Its height comes from the document, not from the
                // alignment.
                VmCoord at = station.at;
                at.Move(station.direction, a, 0, tarn::axis::Plan);
                at.SetZ(reader.Metres(list, numbers[i + 1]));
                // Offset and station are finite one by one, but the moved position may still
                // overflow, so it is tested again.
                if (!std::isfinite(at.X()) || !std::isfinite(at.Y()))
                    source.Fail(list, "an offset beyond the numbers");
                profile->Add(new RmProfilePoint(at, a));
                left = any ? std::min(left, a) : a;
                right = any ? std::max(right, a) : a;
                any = true;
            }
        });
        // A surface without points leaves no profile behind. Otherwise release() passes ownership
        // to the cross section.
        if (profile->First() != profile->End())
            cross->Add(profile.release());
    });
    RmSection section;
    // The section point sits on the alignment itself, with the chainage and direction found there,
    // so that the section and the profile points refer to the same origin.
    section.VmCoord::Set(station.at, tarn::axis::Space);
    section.SetA(chainage);
    section.SetDirection(station.direction);
    // The widths are stretched to include the axis: points at A 2 and 8 give left 0 and right 8,
    // not left 2. Without points the section keeps its default widths.
    if (any) {
        section.SetLeft(std::min(left, 0.0));
        section.SetRight(std::max(right, 0.0));
    }
    cross->SetSection(section);
    // The presence of an attribute decides, not its value: areaCut="0" alone still makes both
    // rows, with zeros for the three that are absent. A CrossSect with none of the four gets no
    // rows, which keeps "no result" apart from "a result of zero".
    if (node.attribute("areaCut") || node.attribute("areaFill") || node.attribute("volumeCut") ||
        node.attribute("volumeFill")) {
        // The row names are chosen so that RmLandXmlCutFill::Of sorts them back into the same
        // sums: "1" counts as cut and "11" as fill. A thin volume that was added into volumeCut or
        // volumeFill on export comes back as part of the plain volume.
        RmVolume cut({}, "1"), fill({}, "11");
        cut.Set(RmVolume::SectionArea, Quantity(reader, node, "areaCut", 2));
        cut.Set(RmVolume::Volume, Quantity(reader, node, "volumeCut", 3));
        fill.Set(RmVolume::SectionArea, Quantity(reader, node, "areaFill", 2));
        fill.Set(RmVolume::Volume, Quantity(reader, node, "volumeFill", 3));
        cross->GetVolumes().Add({}, cut, 1);
        cross->GetVolumes().Add({}, fill, 1);
    }
    return cross;
}

// The cross sections of the alignment's CrossSects, in ascending chainage; two at
// the same chainage are a fault of the later one.
std::vector<std::unique_ptr<RmCross>> ReadCrossSects(const LxReader& reader,
                                                     pugi::xml_node alignment, const RmLine& line) {
    // Each section is kept with its element, because after sorting the element is still needed to
    // find the line for an error message.
    std::vector<std::pair<std::unique_ptr<RmCross>, pugi::xml_node>> read;
    const RmCrossCutter::Stations stations(line);
    reader.Source().ForChildren(alignment, "CrossSects", [&](pugi::xml_node group) {
        reader.Source().ForChildren(group, "CrossSect", [&](pugi::xml_node node) {
            read.emplace_back(ReadCross(reader, node, stations), node);
        });
    });
    // Document order is not relied on: elements may stand in any order of sta. Sorting also brings
    // equal chainages next to each other, so the check below needs to compare neighbours and
    // nothing more.
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) {
        return a.first->GetChainage() < b.first->GetChainage();
    });
    for (std::size_t i = 1; i < read.size(); ++i) {
        if (read[i].first->GetChainage() - read[i - 1].first->GetChainage() <
            RmCrossList::SameChainage) {
            // Two chainages within the tolerance may be sorted against their document order, so
            // the byte offsets decide which of the two elements is reported.
            const pugi::xml_node later =
                read[i].second.offset_debug() > read[i - 1].second.offset_debug()
                    ? read[i].second
                    : read[i - 1].second;
            reader.Source().Fail(later,
                                 "a second CrossSect at sta " +
                                     tarn::landxml::FormatReal(read[i].first->GetChainage()));
        }
    }
    std::vector<std::unique_ptr<RmCross>> sections;
    sections.reserve(read.size());
    // Ownership moves out of the pairs; the elements are no longer needed once the duplicates have
    // been ruled out.
    for (auto& [cross, node] : read)
        sections.push_back(std::move(cross));
    return sections;
}

} // namespace

// Rows are sorted by the part of the name after the first colon, or by the whole name when it has
// none: "2:11" and "11" both count as fill. Rows of the same kind add up, whatever space they
// belong to.
RmLandXmlCutFill RmLandXmlCutFill::Of(const RmVolumeSet& set) {
    RmLandXmlCutFill sums;
    for (const auto& [name, row] : set) {
        const std::size_t colon = name.find(':');
        const std::string_view code = colon == std::string::npos
                                          ? std::string_view(name)
                                          : std::string_view(name).substr(colon + 1);
        const double area = row.Get(RmVolume::SectionArea);
        // The thin volume is added to the volume before the row is sorted, so it lands on the same
        // side as the rest of its row.
        const double volume = row.Get(RmVolume::Volume) + row.Get(RmVolume::ThinVolume);
        if (RmSliceItem::IsSoilCode(code) || code == "18") {
            sums.areaCut += area;
            sums.volumeCut += volume;
        } else if (RmSliceItem::IsFillCode(code)) {
            sums.areaFill += area;
            sums.volumeFill += volume;
        }
    }
    return sums;
}

// Everything that depends on the options is tested before the writer exists. Groups are appended
// before it is known whether they will hold anything, and are taken out again when they stay
// empty.
RmLandXmlCounts RmExportLandXml(const RmMapFile& file, std::ostream& out,
                                const RmLandXmlOptions& options) {
    const RmLineList& lines = *file.GetLines();
    const RmLine* alignment = nullptr;
    if (!options.alignment.empty()) {
        alignment = lines.FindLine(options.alignment);
        if (!alignment)
            throw Exception(tarn::key::Error, "no line \"" + cairn::Excerpt(options.alignment) +
                                                  "\" for the alignment");
        // First equal to End means no points, First equal to Last means a single one; neither
        // gives a direction or a length to lay stations on.
        if (alignment->First() == alignment->End() || alignment->First() == alignment->Last())
            throw Exception(tarn::key::Error, "the alignment \"" +
                                                  cairn::Excerpt(options.alignment) +
                                                  "\" has fewer than two points");
    }
    if (options.cross && !alignment)
        throw Exception(tarn::key::Error,
                        "cross sections are written under an alignment: name one");
    if (options.cross && options.cross->IsProfileFile())
        throw Exception(tarn::key::Error,
                        "a longitudinal profile file holds no cross sections to write");
    if (options.cross) {
        // A cross section off the alignment would make a document that reads back to
        // nothing: most likely the cross sections of another alignment.
        const RmCrossList& list = *options.cross->GetCrossList();
        const RmCrossCutter::Stations stations(*alignment);
        RmCrossCutter::Station station;
        for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext())
            if (!stations.At(c->GetChainage(), station))
                throw Exception(tarn::key::Error, "the cross section at " +
                                                      tarn::landxml::FormatReal(c->GetChainage()) +
                                                      " lies off the alignment \"" +
                                                      cairn::Excerpt(options.alignment) + "\"");
    }
    RmLandXmlCounts counts;
    LxWriter writer(options);
    const RmPointList& points = *file.GetPoints();
    // The group is made when there are points at all, but those without a plan position are
    // counted as skipped, so it may end up empty and is then removed.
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
        // The alignment is recognised by its address, not its name, so another line with the same
        // T2 is still written as a plan feature.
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
        pugi::xml_node element =
            writer.AppendAlignment(writer.AppendGroup("Alignments"), *alignment);
        ++counts.alignments;
        if (options.cross) {
            const RmCrossList& list = *options.cross->GetCrossList();
            // The result of AppendCrossSects counts towards skipped, while the number of sections
            // is taken from the list itself.
            counts.skipped += writer.AppendCrossSects(element, list);
            counts.crossSections = list.CrossAmount();
        }
    }
    // Saving comes last, so an exception thrown while the document is being built leaves the
    // stream unwritten.
    writer.Save(out);
    return counts;
}

RmLandXmlCounts RmImportLandXml(std::istream& in, RmMapFile& file, RmCrossFile* cross) {
    // This is refused before the stream is touched, so the caller can still read the stream with
    // another target.
    if (cross && cross->IsProfileFile())
        throw Exception(tarn::key::Error,
                        "cross sections are read into a cross-section file, not a longitudinal "
                        "profile file");
    std::string text;
    char buffer[1 << 16];
    // The last block usually fails to fill the buffer, which makes read() false although bytes
    // arrived; gcount() keeps them. With 70000 bytes the first pass takes 65536, the second 4464,
    // and the third gets nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // The source has to outlive the reader, which keeps a reference to it, and the elements handed
    // to the callbacks below, which point into its document.
    const LxSource source(std::move(text));
    if (tarn::landxml::LocalName(source.Root().name()) != "LandXML" ||
        !source.IsLandXml(source.Root()))
        source.Fail(source.Root(), "the root element is not LandXML");
    // The constructor reads the units and the CgPoints, so lengths and pntRefs resolve below
    // wherever those elements stand in the document.
    const LxReader reader(source);
    RmLandXmlCounts counts;
    RmMapFile read;
    std::vector<std::unique_ptr<RmCross>> sections;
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
            // Several CoordGeoms of one feature go into the same line, each continuing it or
            // starting a new part after a gap.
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
                        // The 3D lists of a break line are appended before its 2D lists, whatever
                        // their order in the document.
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
            // The value is not used; the call is there to refuse an alignment whose length is
            // absent or not a number.
            source.RequiredReal(alignment, "length");
            const double start =
                reader.Metres(alignment, source.RequiredReal(alignment, "staStart"));
            source.ForChildren(alignment, "CoordGeom", [&](pugi::xml_node geometry) {
                counts.skipped += reader.ReadCoordGeom(geometry, *line);
            });
            // The start chainage must be set before the stations are built from this line in
            // ReadCrossSects, and before Keep takes the line over.
            line->SetStartSection(start);
            const RmLine* kept = line.get();
            // An alignment without points is passed by together with its CrossSects, as there is
            // nothing to place them on.
            if (!Keep(read, std::move(line)))
                return;
            ++counts.alignments;
            // Once an alignment has yielded sections, the CrossSects of later ones are neither
            // read nor checked.
            if (cross && sections.empty())
                sections = ReadCrossSects(reader, alignment, *kept);
        });
    });
    // Faults in the document have all been thrown by now; from here on the caller's files change.
    file.Move(&read);
    if (cross) {
        for (auto& section : sections)
            cross->GetCrossList()->Add(section.release());
        counts.crossSections = static_cast<unsigned int>(sections.size());
        cross->SetModified();
        cross->Invalidate();
    }
    return counts;
}
