/*
 * Turns the features of a vector source that GDAL can open into points, texts and lines of a map.
 * Reader::Run opens the source and hands the chosen layer, or each layer in turn, to ReadLayer,
 * which first decides what each column sets and then, feature by feature, fills one RmData and
 * passes it with the geometry to AddGeometry. The result is gathered in a map file of its own and
 * moved to the caller's at the very end, so an exception on the way leaves the caller's map as it
 * was. The name of the layer and the id of the feature are kept in the Reader while it reads,
 * because the error messages are built from them.
 */
#include "tarn/gis/ogr.h"

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/gis/internal/ogrsession.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/attrib.h"
#include "tarn/model/data.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {

// Changes ASCII letters only, whatever the locale; the bytes of a UTF-8 name outside ASCII stay as
// they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The field name mapping an export wrote beside its files ("field,attribute"
// rows); empty when there is none. Quoted cells as the export writes them.
std::unordered_map<std::string, std::string> ReadFieldMap(const std::string& path) {
    // A small state machine over single characters: cells holds the row so far, and its last
    // element is the cell being filled.
    std::unordered_map<std::string, std::string> map;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return map;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> cells(1);
    bool quoted = false, header = true;
    char c = 0;
    auto row = [&] {
        // The first row is dropped as the header. After it only rows of exactly two cells with a
        // field name count, so a blank line adds nothing; of two rows for the same field the later
        // one wins.
        if (!header && cells.size() == 2 && !cells[0].empty())
            map[cells[0]] = cells[1];
        header = false;
        cells.assign(1, std::string());
    };
    // A mapping holds a few names; anything far larger is no mapping of this kind.
    std::size_t read = 0;
    while (in.get(c) && ++read < (std::size_t{1} << 24)) {
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes stands for one quote: "a""b" reads as a"b. A
                // single one ends the quoted part.
                if (in.peek() == '"')
                    cells.back().push_back(static_cast<char>(in.get()));
                else
                    quoted = false;
            } else {
                cells.back().push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c == '\n') {
            row();
        } else if (c != '\r') {
            // A carriage return outside quotes is dropped, so CRLF and LF files read alike; inside
            // quotes it belongs to the cell.
            cells.back().push_back(c);
        }
    }
    // The last row may lack its line end. After a line end there is just one empty cell, and
    // nothing is left to store.
    if (cells.size() > 1 || !cells[0].empty())
        row();
    return map;
}

// What a column sets, as RmImportPoints maps the columns of delimited text.
struct Column {
    enum Kind { Skip, Field, Attribute } kind = Skip;
    // Counted from zero and used for Field only: the column "t3" gives 2. An Attribute uses id
    // instead.
    int field = 0;
    std::string id;
};

// Does one import. It keeps references to the source and the options, so both must outlive it.
class Reader {
public:
    Reader(const std::string& source, const RmOgrImportOptions& options)
        : source_(source), options_(options) {}
    unsigned int Run(RmMapFile& file);

private:
    unsigned int ReadLayer(OGRLayer& layer, RmMapFile& read);
    std::vector<Column> Columns(OGRLayer& layer);
    [[noreturn]] void Bad(const std::string& what) const;
    void SetData(RmData& data, OGRFeature& feature, const std::vector<Column>& columns) const;
    VmCoord Position(double x, double y, double z, bool hasZ) const;
    void Check(const OGRSimpleCurve& curve, int least) const;
    void AddGeometry(const OGRGeometry& geometry, const RmData& data, RmMapFile& read);
    void AddLine(const OGRSimpleCurve& curve, const RmData& data, RmMapFile& read);

    const std::string& source_;
    const RmOgrImportOptions& options_;
    // Set by Run before the first layer is read; Columns needs it to find the field mapping.
    bool directory_ = false;
    std::string layerName_;
    GIntBig fid_ = 0;
    // In plan system 1 X is the northing, so the two plan coordinates change places: x 500, y 200
    // of the source becomes X 200, Y 500.
    bool swap_ = GetXySystem() == 1;
};

// Never returns, and callers count on that: they go on to use what they have just tested without a
// further branch.
void Reader::Bad(const std::string& what) const {
    throw Exception(tarn::key::FileFormat,
                    "layer " + layerName_ + ", feature " + std::to_string(fid_) + ": " + what);
}

std::vector<Column> Reader::Columns(OGRLayer& layer) {
    // The mapping of the export that wrote the layer: beside the file, named after
    // the file or after the common stem of its layers ("site" of "site_points").
    std::unordered_map<std::string, std::string> map;
    const std::filesystem::path path(source_);
    std::vector<std::string> candidates;
    // In a folder each layer has its own stem, in a single file all layers share that of the file.
    // For the file "d/site_points.shp" the candidates are "d/site_points_fields.csv" and then
    // "d/site_fields.csv".
    std::string stem = directory_ ? layer.GetName() : path.stem().string();
    const std::filesystem::path folder = directory_ ? path : path.parent_path();
    // RmOgrFieldMapPath cuts off an extension, so a throwaway one is added; otherwise a layer
    // "a.b" would lose its ".b".
    candidates.push_back(RmOgrFieldMapPath((folder / (stem + ".x")).string()));
    for (const char* suffix : {"_points", "_lines", "_areas", "_texts"}) {
        const std::string s = suffix;
        // The stem must be longer than the suffix, so that a layer called just "_points" does not
        // yield an empty stem.
        if (stem.size() > s.size() && stem.compare(stem.size() - s.size(), s.size(), s) == 0)
            candidates.push_back(RmOgrFieldMapPath(
                (folder / (stem.substr(0, stem.size() - s.size()) + ".x")).string()));
    }
    // The first mapping with a row in it wins, so the layer's own goes before the one of the
    // common stem.
    for (const std::string& candidate : candidates) {
        map = ReadFieldMap(candidate);
        if (!map.empty())
            break;
    }

    std::vector<Column> columns;
    // Two columns with the same target are refused, since in SetData the later one would overwrite
    // the earlier. "T2" and "t2" clash, as both give the key "t2"; the prefix "a:" keeps
    // attributes apart from fields.
    std::map<std::string, std::string> seen; // key -> column name
    OGRFeatureDefn* definition = layer.GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i) {
        const std::string raw = definition->GetFieldDefn(i)->GetNameRef();
        auto mapped = map.find(raw);
        const std::string id = mapped != map.end() ? mapped->second : raw;
        const std::string name = Lower(id);
        // Unless a rule below applies, the column becomes a free attribute under its name in the
        // original case.
        Column c{Column::Attribute, 0, id};
        if (mapped != map.end()) {
            // The export's own name of an attribute: taken as it stands, though an
            // import would take its name for a field, the text or the position.
            if (RmData::IsCodeField(id))
                c = {Column::Field, id[1] - '1', {}};
        } else if (name == "x" || name == "y" || name == "z")
            c.kind = Column::Skip;
        else if (name.size() == 2 && name[0] == 't' && name[1] >= '1' && name[1] <= '6')
            c = {Column::Field, name[1] - '1', {}};
        else if (name == "line")
            c = {Column::Field, tarn::field::T2, {}};
        else if (name == "code")
            c = {Column::Field, tarn::field::T3, {}};
        else if (name == "number")
            c = {Column::Field, tarn::field::T4, {}};
        else if (name == "text")
            c.id = "TEXT";
        if (c.kind != Column::Skip) {
            const std::string key =
                c.kind == Column::Field ? "t" + std::to_string(c.field + 1) : "a:" + c.id;
            if (!seen.emplace(key, raw).second)
                throw Exception(tarn::key::FileFormat, "layer " + layerName_ + ": column \"" +
                                                           cairn::Excerpt(raw) +
                                                           "\" sets the same as column \"" +
                                                           cairn::Excerpt(seen[key]) + "\"");
        }
        // Skipped columns are stored too: SetData relies on position i here being field i of the
        // feature.
        columns.push_back(std::move(c));
    }
    return columns;
}

// A value that is unset, null or blank sets nothing, so the attribute is missing rather than
// empty.
void Reader::SetData(RmData& data, OGRFeature& feature, const std::vector<Column>& columns) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        const int index = static_cast<int>(i);
        if (c.kind == Column::Skip || !feature.IsFieldSetAndNotNull(index))
            continue;
        // The view points into a buffer of GDAL that may not outlast the next call for a string,
        // so it is used up within this pass.
        const std::string_view value =
            cairn::TrimBlanks(cairn::CutAtZero(feature.GetFieldAsString(index)));
        if (value.empty())
            continue;
        if (c.kind == Column::Field)
            data.SetString(c.field, value);
        else
            data.SetString(c.id, value);
    }
}

VmCoord Reader::Position(double x, double y, double z, bool hasZ) const {
    if (!std::isfinite(x) || !std::isfinite(y) || (hasZ && !std::isfinite(z)))
        Bad("a coordinate is not a finite number");
    VmCoord c = swap_ ? VmCoord(y, x) : VmCoord(x, y);
    // Without a height Z stays unset, which is not the same as a height of 0.
    if (hasZ)
        c.SetZ(z);
    return c;
}

// The least count is 2 for a line and 4 for a ring, because a closed ring repeats its first point:
// a triangle is a, b, c, a. The same number picks the word in the message.
void Reader::Check(const OGRSimpleCurve& curve, int least) const {
    if (curve.IsEmpty())
        Bad("empty geometry");
    if (curve.getNumPoints() < least)
        Bad("a " + std::string(least > 2 ? "ring" : "line") + " of " +
            std::to_string(curve.getNumPoints()) +
            (curve.getNumPoints() == 1 ? " point" : " points"));
}

// Line and points stay in unique_ptr until they are handed over, so a bad coordinate halfway frees
// what was built.
void Reader::AddLine(const OGRSimpleCurve& curve, const RmData& data, RmMapFile& read) {
    auto line = std::make_unique<RmLine>(data, RmLine::TypeLine);
    // The line's record holds its free attributes as well as its fields.
    line->Record()->SetAttributes(data);
    const bool hasZ = curve.Is3D();
    for (int i = 0; i < curve.getNumPoints(); ++i) {
        auto point = std::make_unique<RmPoint>(
            Position(curve.getX(i), curve.getY(i), hasZ ? curve.getZ(i) : 0, hasZ),
            RmPoint::TypeListPoint);
        point->SetFields(data, RmLine::MaskLineFields);
        line->Add(point.release());
    }
    read.GetLines()->Add(line.release());
}

// Calls itself for linearised curves and for the parts of a collection. Each part gets the same
// data, so a multipoint of three makes three map points.
void Reader::AddGeometry(const OGRGeometry& geometry, const RmData& data, RmMapFile& read) {
    if (geometry.hasCurveGeometry()) {
        // Arcs are replaced by chords. The new geometry belongs to this function and holds no more
        // curves, so the recursion ends.
        std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
        if (!linear)
            Bad("a curve that cannot be taken as lines");
        AddGeometry(*linear, data, read);
        return;
    }
    // Flattening removes the Z and M variants of a type, so a point with height also lands in
    // wkbPoint.
    switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint: {
        const auto& p = *geometry.toPoint();
        if (p.IsEmpty())
            Bad("empty geometry");
        auto point = std::make_unique<RmPoint>(Position(p.getX(), p.getY(), p.getZ(), p.Is3D()),
                                               RmPoint::TypeListPoint);
        // Assigns the RmData base alone, so the position built above is kept.
        static_cast<RmData&>(*point) = data;
        if (RmAttrib* text = point->TextAttribute()) {
            // A text point: its text is drawn with its own draw data.
            text->UseDrawData();
            read.GetTexts()->Add(point.release());
        } else {
            read.GetPoints()->Add(point.release());
        }
        return;
    }
    case wkbLineString: {
        const auto& curve = *geometry.toLineString();
        Check(curve, 2);
        AddLine(curve, data, read);
        return;
    }
    case wkbPolygon:
    case wkbTriangle: {
        const auto& polygon = *geometry.toPolygon();
        if (polygon.IsEmpty())
            Bad("empty geometry");
        // Outer ring and holes each become a line of their own with the same data.
        for (const OGRLinearRing* ring : polygon) {
            Check(*ring, 4);
            AddLine(*ring, data, read);
        }
        return;
    }
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection: {
        const auto& collection = *geometry.toGeometryCollection();
        if (collection.IsEmpty())
            Bad("empty geometry");
        // An empty part is an error like an empty whole and ends the import.
        for (const OGRGeometry* part : collection)
            AddGeometry(*part, data, read);
        return;
    }
    default:
        Bad(std::string("a geometry of kind ") + geometry.getGeometryName());
    }
}

unsigned int Reader::ReadLayer(OGRLayer& layer, RmMapFile& read) {
    layerName_ = layer.GetName();
    // Forgets earlier errors, so that the test after the loop sees those of this layer only.
    CPLErrorReset();
    const std::vector<Column> columns = Columns(layer);
    layer.ResetReading();
    unsigned int count = 0;
    for (auto& feature : layer) {
        // Counts features, not the map elements made from them.
        ++count;
        fid_ = feature->GetFID();
        RmData data;
        SetData(data, *feature, columns);
        // The geometry still belongs to the feature and is valid only within this pass. A table
        // row without geometry ends the import.
        const OGRGeometry* geometry = feature->GetGeometryRef();
        if (!geometry)
            Bad("no geometry");
        AddGeometry(*geometry, data, read);
    }
    // The loop ends the same way at the last feature and at a read error; only GDAL's error state
    // tells them apart.
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal)
        throw Exception(tarn::key::FileFormat,
                        RmOgrQuiet::LastError("layer " + layerName_ + " cannot be read"));
    return count;
}

unsigned int Reader::Run(RmMapFile& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(source_, ec);
    if (ec || !std::filesystem::exists(status))
        throw Exception(tarn::key::FileOpen, "cannot be read");
    directory_ = std::filesystem::is_directory(status);
    RmOgrRegister();
    // Must stand before the dataset: it is then destroyed after it, and messages from closing are
    // silenced too.
    RmOgrQuiet quiet;
    // Only the vector drivers, read only, and no source given to GDAL's own syntax
    // ("PG:..."): the path exists as a file or folder.
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(
        source_.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!dataset)
        throw Exception(tarn::key::FileOpen,
                        RmOgrQuiet::LastError("not a vector source that GDAL reads"));
    RmMapFile read;
    unsigned int count = 0;
    if (!options_.layer.empty()) {
        OGRLayer* layer = dataset->GetLayerByName(options_.layer.c_str());
        if (!layer) {
            std::string names;
            // The names are collected just for the message, so the user can pick an existing
            // layer.
            for (OGRLayer* l : dataset->GetLayers())
                names += (names.empty() ? "" : ", ") + std::string(l->GetName());
            throw Exception(tarn::key::FileFormat, "no layer \"" + options_.layer +
                                                       "\"; the layers are " +
                                                       (names.empty() ? "none" : names));
        }
        count += ReadLayer(*layer, read);
    } else {
        for (OGRLayer* layer : dataset->GetLayers()) {
            count += ReadLayer(*layer, read);
        }
    }
    file.Move(&read);
    return count;
}

} // namespace

unsigned int RmImportOgr(const std::string& source, RmMapFile& file,
                         const RmOgrImportOptions& options) {
    Reader reader(source, options);
    return reader.Run(file);
}

// Only asks which driver recognises the source, without reading a layer, so true does not promise
// that an import succeeds.
bool RmOgrIdentify(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !(std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status)))
        return false;
    RmOgrRegister();
    RmOgrQuiet quiet;
    GDALDriverH driver = GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr);
    // Delimited text (".csv", ".tsv", ".psv") is the map's own import.
    return driver && std::string_view(GDALGetDescription(driver)) != "CSV";
}
