#include "tarn/gis/ogr.h"

#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/cairn/replacefile.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/gis/internal/chords.h"
#include "tarn/gis/internal/ogrsession.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/attrib.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw Exception(tarn::key::FileWrite, RmOgrQuiet::LastError(what));
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The map's plan axes as GIS axes: x east, y north.
struct Axes {
    bool swap = GetXySystem() == 1;
    double East(const VmCoord& c) const { return swap ? c.Y() : c.X(); }
    double North(const VmCoord& c) const { return swap ? c.X() : c.Y(); }
};

// The column names of a format: unique without regard to case, clear of the names
// the formats keep for themselves, and within the format's limits (Shapefile: 10
// characters of letters, digits and '_').
class FieldNames {
public:
    explicit FieldNames(bool shapefile) : shapefile_(shapefile) {
        for (const char* reserved : {"fid", "ogc_fid", "geom", "geometry"})
            taken_.insert(reserved);
        for (int i = 0; i < tarn::field::Count; ++i)
            Add(std::string(RmData::FieldId(i)));
        Add("TEXT");
        // The names that an import takes for a field or the text, for attributes of
        // another case ("t3", "text"), or for the position, whatever their case: an
        // attribute of such a name goes out under another, which the mapping gives
        // back.
        for (const char* imported : {"x", "y", "z", "line", "code", "number"})
            taken_.insert(imported);
    }

    const std::string& Add(const std::string& id) {
        auto found = names_.find(id);
        if (found != names_.end())
            return found->second;
        std::string base = id;
        if (shapefile_) {
            for (char& c : base)
                if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                    c = '_';
        }
        if (base.empty())
            base = "field";
        const std::size_t limit = shapefile_ ? 10 : 255;
        std::string name = base.substr(0, limit);
        for (int n = 2; !taken_.insert(Lower(name)).second; ++n) {
            const std::string suffix = "_" + std::to_string(n);
            name = base.substr(0, limit - suffix.size()) + suffix;
        }
        if (name != id)
            changed_.emplace_back(name, id);
        return names_.emplace(id, name).first->second;
    }

    // (field name, attribute id) of every name that differs from its id.
    const std::vector<std::pair<std::string, std::string>>& Changed() const { return changed_; }

private:
    bool shapefile_;
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, std::string> names_;
    std::vector<std::pair<std::string, std::string>> changed_;
};

// A cell of the mapping file, quoted when it needs it.
std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos && !text.empty() &&
        text.front() != ' ' && text.back() != ' ')
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

// One layer of the output: its OGR layer, and the field index of every attribute id.
struct Layer {
    OGRLayer* layer = nullptr;
    std::unordered_map<std::string, int> fields;
    int tFields[tarn::field::Count] = {-1, -1, -1, -1, -1, -1};
    int cadLayer = -1; // DXF's "Layer" column
    std::string name;
};

// The vertices of a line with its arcs as chords; a line of one point gives it twice.
void LineVertices(const RmLine& line, double tolerance, std::vector<VmCoord>& out) {
    out.clear();
    std::vector<const RmPoint*> points;
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext())
        points.push_back(p);
    if (line.IsCircle()) {
        out.push_back(*points[0]);
        AppendArcChords(*points[0], *points[1], *points[2], true, tolerance, RmOgrMaxChords, out);
        return;
    }
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const RmPoint& p = *points[i];
        const bool centre = p.HasItemFlag(VmItem::FlagCentre);
        if (centre && (i == 0 || i + 1 == n))
            continue; // a centre at an end stands for no arc
        if (centre && !out.empty()) {
            AppendArcChords(out.back(), p, *points[i + 1], false, tolerance, RmOgrMaxChords, out);
            ++i; // the arc's end is in
            continue;
        }
        out.push_back(p);
    }
    if (out.size() == 1)
        out.push_back(out.front());
}

class Writer {
public:
    Writer(const RmMapFile& file, const std::string& path, const RmOgrExportOptions& options)
        : file_(file), path_(path), options_(options) {}

    unsigned int Run();

private:
    void CollectIds(const RmData& data, std::vector<std::string>& ids,
                    std::unordered_set<std::string>& seen);
    Layer MakeLayer(const std::string& name, OGRwkbGeometryType type,
                    const std::vector<std::string>& ids);
    void SetData(OGRFeature& feature, const Layer& layer, const RmData& data);
    void CheckLength(const Layer& layer, std::string_view id, std::string_view value) const;
    // what: "point", "line" or "text"; index: the element's place in its list, from 1.
    void CheckFinite(const char* what, std::size_t index, const VmCoord& c) const;
    void Put(Layer& layer, OGRFeature& feature);
    void Save(const std::string& folder);

    const RmMapFile& file_;
    std::string path_;
    const RmOgrExportOptions& options_;
    GDALDataset* dataset_ = nullptr;
    std::unique_ptr<FieldNames> names_;
    OGRSpatialReference srs_;
    bool haveSrs_ = false;
    bool dxf_ = false;
    std::string driverName_;
    bool fields_ = true;
    std::size_t valueLimit_ = 0; // the most bytes of a value; 0: no limit
    std::string memory_;
    unsigned int count_ = 0;
};

void Writer::CollectIds(const RmData& data, std::vector<std::string>& ids,
                        std::unordered_set<std::string>& seen) {
    for (const RmAttrib* a = data.FirstAttrib(); a; a = data.NextAttrib(a)) {
        if (a->IsCodeField())
            continue;
        std::string id = a->GetId();
        if (seen.insert(id).second)
            ids.push_back(std::move(id));
    }
}

Layer Writer::MakeLayer(const std::string& name, OGRwkbGeometryType type,
                        const std::vector<std::string>& ids) {
    Layer out;
    out.name = name;
    char** layerOptions = nullptr;
    const std::string driver = dataset_->GetDriver()->GetDescription();
    if (driver == "ESRI Shapefile")
        layerOptions = CSLSetNameValue(layerOptions, "ENCODING", "UTF-8");
    out.layer = dataset_->CreateLayer(name.c_str(), haveSrs_ ? &srs_ : nullptr, type, layerOptions);
    CSLDestroy(layerOptions);
    if (!out.layer)
        Fail("layer " + name + " cannot be created");
    if (!fields_) {
        out.cadLayer = out.layer->GetLayerDefn()->GetFieldIndex("Layer");
        return out;
    }
    auto add = [&](const std::string& id) {
        const std::string& fieldName = names_->Add(id);
        OGRFieldDefn definition(fieldName.c_str(), OFTString);
        if (out.layer->CreateField(&definition) != OGRERR_NONE)
            Fail("column " + fieldName + " of layer " + name + " cannot be created");
        return out.layer->GetLayerDefn()->GetFieldIndex(fieldName.c_str());
    };
    for (int i = 0; i < tarn::field::Count; ++i)
        out.tFields[i] = add(std::string(RmData::FieldId(i)));
    for (const std::string& id : ids)
        out.fields.emplace(id, add(id));
    return out;
}

void Writer::SetData(OGRFeature& feature, const Layer& layer, const RmData& data) {
    for (int i = 0; i < feature.GetFieldCount(); ++i)
        feature.UnsetField(i);
    if (layer.cadLayer >= 0)
        feature.SetField(layer.cadLayer, layer.name.c_str());
    if (!fields_)
        return;
    for (int i = 0; i < tarn::field::Count; ++i) {
        const char* value = data.GetField(i);
        if (*value) {
            CheckLength(layer, RmData::FieldId(i), value);
            feature.SetField(layer.tFields[i], value);
        }
    }
    for (const RmAttrib* a = data.FirstAttrib(); a; a = data.NextAttrib(a)) {
        if (a->IsCodeField())
            continue;
        auto found = layer.fields.find(a->GetId());
        if (found != layer.fields.end()) {
            const std::string value = a->GetString();
            CheckLength(layer, a->GetId(), value);
            feature.SetField(found->second, value.c_str());
        }
    }
}

void Writer::CheckFinite(const char* what, std::size_t index, const VmCoord& c) const {
    // Some formats would store it, and no reader takes it back.
    if (!std::isfinite(c.X()) || !std::isfinite(c.Y()) || (c.HasZ() && !std::isfinite(c.Z())))
        throw Exception(tarn::key::FileWrite, std::string(what) + " " + std::to_string(index) +
                                                  ": a coordinate is not a finite number");
}

void Writer::CheckLength(const Layer& layer, std::string_view id, std::string_view value) const {
    // GDAL would cut the value to the column's width and carry on.
    if (valueLimit_ && value.size() > valueLimit_)
        throw Exception(tarn::key::FileWrite,
                        "layer " + layer.name + ": a value of \"" + std::string(id) + "\" has " +
                            std::to_string(value.size()) + " bytes, more than the " +
                            std::to_string(valueLimit_) + " a column of the format holds");
}

void Writer::Put(Layer& layer, OGRFeature& feature) {
    feature.SetFID(OGRNullFID);
    if (layer.layer->CreateFeature(&feature) != OGRERR_NONE)
        Fail("a feature of layer " + layer.name + " cannot be written");
    ++count_;
}

unsigned int Writer::Run() {
    if (!(options_.arcTolerance > 0) || !std::isfinite(options_.arcTolerance))
        throw Exception(tarn::key::FileWrite, "the arc tolerance " +
                                                  std::to_string(options_.arcTolerance) +
                                                  " is not a positive number");
    RmOgrRegister();
    RmOgrQuiet quiet;
    std::string format =
        options_.format.empty() ? std::string(RmOgrFormatOf(path_)) : options_.format;
    if (format.empty())
        throw Exception(tarn::key::FileWrite,
                        "no vector format for the extension of " + path_ + "; give one");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.c_str());
    if (!driver || !driver->GetMetadataItem(GDAL_DCAP_VECTOR) ||
        !driver->GetMetadataItem(GDAL_DCAP_CREATE))
        throw Exception(tarn::key::FileWrite,
                        "\"" + format + "\" is no vector format that GDAL can write");
    const std::string driverName = driver->GetDescription();
    driverName_ = driverName;
    const bool shapefile = driverName == "ESRI Shapefile";
    // KML knows longitude and latitude only: GDAL turns the map's coordinates into
    // them when it knows the map's system, and without one they would go out as
    // wrong places on the globe.
    if ((driverName == "KML" || driverName == "LIBKML") && options_.srs.empty())
        throw Exception(tarn::key::FileWrite, "KML holds longitude and latitude: " + driverName +
                                                  " needs the reference system of the map");
    dxf_ = driverName == "DXF";
    fields_ = !dxf_;
    names_ = std::make_unique<FieldNames>(shapefile);
    // A dBASE column holds at most 254 bytes.
    valueLimit_ = shapefile ? 254 : 0;
    if (!options_.srs.empty()) {
        // Neither files nor the network: the text itself names the system.
        const char* const srsOptions[] = {"ALLOW_NETWORK_ACCESS=NO", "ALLOW_FILE_ACCESS=NO",
                                          nullptr};
        if (srs_.SetFromUserInput(options_.srs.c_str(), srsOptions) != OGRERR_NONE)
            throw Exception(tarn::key::FileWrite,
                            "the reference system \"" + options_.srs + "\" is not known");
        srs_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        haveSrs_ = true;
    }

    // Everything goes to a folder in memory first.
    static std::atomic<unsigned int> serial{0};
    memory_ = "/vsimem/tarn_export_" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    VSIMkdir(memory_.c_str(), 0700);
    const std::filesystem::path target(path_);
    const std::string stem = target.stem().string();
    const std::string datasetName =
        shapefile ? memory_ : memory_ + "/" + target.filename().string();
    struct Cleanup {
        const std::string& folder;
        GDALDataset*& dataset;
        ~Cleanup() {
            if (dataset)
                GDALClose(dataset);
            VSIRmdirRecursive(folder.c_str());
        }
    } cleanup{memory_, dataset_};
    dataset_ = driver->Create(datasetName.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset_)
        Fail(path_ + " cannot be created as " + driverName);

    // What goes where.
    const RmPointList& points = *file_.GetPoints();
    const RmLineList& lines = *file_.GetLines();
    const RmPointList& texts = *file_.GetTexts();
    std::vector<std::string> pointIds, lineIds, areaIds, textIds, allIds;
    std::unordered_set<std::string> pointSeen, lineSeen, areaSeen, textSeen, allSeen;
    for (const RmPoint* p = points.First(); p != points.End(); p = p->GetNext())
        CollectIds(*p, pointIds, pointSeen);
    auto isArea = [&](const RmLine& line) {
        return options_.areas && (line.IsCircle() || line.Closed(tarn::axis::Plan));
    };
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        if (line->First() == line->End())
            continue;
        if (isArea(*line))
            CollectIds(*line->End(), areaIds, areaSeen);
        else
            CollectIds(*line->End(), lineIds, lineSeen);
    }
    for (const RmPoint* p = texts.First(); p != texts.End(); p = p->GetNext())
        CollectIds(*p, textIds, textSeen);
    for (const auto* ids : {&pointIds, &lineIds, &areaIds, &textIds})
        for (const std::string& id : *ids)
            if (allSeen.insert(id).second)
                allIds.push_back(id);

    // DXF holds one layer of entities, whatever its driver says.
    const bool multiple =
        shapefile || (!dxf_ && driver->GetMetadataItem(GDAL_DCAP_MULTIPLE_VECTOR_LAYERS));
    const std::string prefix = shapefile ? stem + "_" : std::string();
    const Axes axes;

    // One transaction, as far as the format has them. The layers are made and
    // filled one after the other: some formats (KML) take no features of a layer
    // once the next one is made.
    const bool transaction = dataset_->StartTransaction(FALSE) == OGRERR_NONE;
    Layer single;
    if (!multiple)
        single = MakeLayer(stem, OGR_GT_SetZ(wkbUnknown), allIds);
    // The layer of a list: the one layer, or one of its own; DXF's entities name the
    // list they come from.
    auto layerOf = [&](const char* name, OGRwkbGeometryType type,
                       const std::vector<std::string>& ids) {
        if (multiple)
            return MakeLayer(prefix + name, type, ids);
        Layer layer = single;
        if (dxf_)
            layer.name = name;
        return layer;
    };
    auto writePoints = [&](Layer layer, const RmPointList& list, bool text) {
        OGRFeature feature(layer.layer->GetLayerDefn());
        std::size_t index = 0;
        for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext()) {
            CheckFinite(text ? "text" : "point", ++index, *p);
            OGRPoint geometry(axes.East(*p), axes.North(*p));
            if (p->HasZ())
                geometry.setZ(p->Z());
            feature.SetGeometry(&geometry);
            if (text && dxf_) {
                // A DXF text entity takes its text from the label style.
                std::string label;
                if (const RmAttrib* a = p->TextAttribute())
                    for (char c : a->GetString()) {
                        if (c == '"' || c == '\\')
                            label.push_back('\\');
                        label.push_back(c);
                    }
                feature.SetStyleString(("LABEL(t:\"" + label + "\")").c_str());
            }
            SetData(feature, layer, *p);
            Put(layer, feature);
        }
    };
    auto writeLines = [&](Layer layer, bool areas) {
        std::vector<VmCoord> vertices;
        OGRFeature feature(layer.layer->GetLayerDefn());
        std::size_t index = 0;
        for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
            ++index;
            if (line->First() == line->End() || isArea(*line) != areas)
                continue;
            for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
                CheckFinite("line", index, *p);
            LineVertices(*line, options_.arcTolerance, vertices);
            bool heights = false;
            for (const VmCoord& v : vertices)
                heights = heights || v.HasZ();
            OGRLineString string;
            string.setNumPoints(static_cast<int>(vertices.size()), FALSE);
            if (heights)
                string.set3D(TRUE);
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                const VmCoord& v = vertices[i];
                if (heights)
                    string.setPoint(static_cast<int>(i), axes.East(v), axes.North(v),
                                    v.HasZ() ? v.Z() : 0.0);
                else
                    string.setPoint(static_cast<int>(i), axes.East(v), axes.North(v));
            }
            if (areas) {
                auto* ring = new OGRLinearRing();
                ring->addSubLineString(&string);
                ring->closeRings();
                OGRPolygon polygon;
                polygon.addRingDirectly(ring);
                feature.SetGeometry(&polygon);
            } else {
                feature.SetGeometry(&string);
            }
            SetData(feature, layer, *line->End());
            Put(layer, feature);
        }
    };
    writePoints(layerOf("points", wkbPoint25D, pointIds), points, false);
    writeLines(layerOf("lines", wkbLineString25D, lineIds), false);
    if (options_.areas)
        writeLines(layerOf("areas", wkbPolygon25D, areaIds), true);
    writePoints(layerOf("texts", wkbPoint25D, textIds), texts, true);
    if (transaction && dataset_->CommitTransaction() != OGRERR_NONE)
        Fail(path_ + " cannot be written");
    // Closing writes the rest (the spatial index, the file's end).
    CPLErrorReset();
    GDALClose(dataset_);
    dataset_ = nullptr;
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal)
        Fail(path_ + " cannot be written");
    Save(target.parent_path().string());
    return count_;
}

// Moves the files of the memory folder to the target's folder, each through a
// temporary file renamed over its target when whole; then the field name mapping, or
// without one the removal of an earlier export's.
void Writer::Save(const std::string& folder) {
    const std::filesystem::path dir = folder.empty() ? "." : folder;
    std::vector<std::unique_ptr<cairn::ReplaceFile>> files;
    char** names = VSIReadDirRecursive(memory_.c_str());
    std::vector<std::string> entries;
    for (char** n = names; n && *n; ++n)
        entries.emplace_back(*n);
    CSLDestroy(names);
    auto open = [&](const std::filesystem::path& target) -> std::ostream& {
        auto file = std::make_unique<cairn::ReplaceFile>(cairn::Path(target.string()));
        if (!file->Open())
            throw Exception(tarn::key::FileWrite, target.string() + ": " + file->Error());
        files.push_back(std::move(file));
        return files.back()->Stream();
    };
    bool wrote = false;
    for (const std::string& entry : entries) {
        const std::string source = memory_ + "/" + entry;
        VSIStatBufL stat;
        if (VSIStatL(source.c_str(), &stat) != 0 || VSI_ISDIR(stat.st_mode))
            continue;
        wrote = true;
        vsi_l_offset length = 0;
        const GByte* data = VSIGetMemFileBuffer(source.c_str(), &length, FALSE);
        std::ostream& out = open(dir / std::filesystem::path(entry).filename());
        if (data && length)
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    }
    // A driver that keeps its data elsewhere (in memory, in a database) leaves no
    // file here: nothing was saved.
    if (!wrote)
        throw Exception(tarn::key::FileWrite, "\"" + driverName_ + "\" writes no file");
    if (!names_->Changed().empty()) {
        std::ostream& out = open(RmOgrFieldMapPath(path_));
        out << "field,attribute\n";
        for (const auto& [name, id] : names_->Changed())
            out << CsvCell(name) << ',' << CsvCell(id) << '\n';
    }
    for (auto& file : files)
        if (!file->Commit())
            throw Exception(tarn::key::FileWrite, file->Target().String() + ": " + file->Error());
    if (names_->Changed().empty()) {
        // The mapping of an earlier export to the same path would rename this
        // export's columns on import: it goes, if it is one.
        const std::string mapping = RmOgrFieldMapPath(path_);
        std::ifstream in(mapping, std::ios::binary);
        std::string header;
        if (in && std::getline(in, header) && header == "field,attribute") {
            in.close();
            std::error_code ec;
            std::filesystem::remove(mapping, ec);
            if (ec)
                throw Exception(tarn::key::FileWrite,
                                mapping + ": the mapping of an earlier export cannot be removed: " +
                                    ec.message());
        }
    }
}

} // namespace

unsigned int RmExportOgr(const RmMapFile& file, const std::string& path,
                         const RmOgrExportOptions& options) {
    Writer writer(file, path, options);
    return writer.Run();
}
