#include "tarn/files/pointcsv.h"
#include "tarn/base/constants.h"

#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "tarn/files/internal/csv.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/attrib.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {

// What a column sets: a coordinate axis, a field index or a free attribute.
struct Column {
    enum Kind { X, Y, Z, Field, Attribute } kind;
    int field = 0;
    std::string id;
};

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<Column> Columns(const RmCsvReader& reader) {
    std::vector<Column> columns;
    std::map<std::string, int> seen; // lower-case name -> column
    for (const std::string& raw : reader.Header()) {
        std::string name = Lower(raw);
        Column c{Column::Attribute, 0, raw};
        if (name == "x")
            c.kind = Column::X;
        else if (name == "y")
            c.kind = Column::Y;
        else if (name == "z")
            c.kind = Column::Z;
        else if (name.size() == 2 && name[0] == 't' && name[1] >= '1' && name[1] <= '6')
            c = {Column::Field, name[1] - '1', {}};
        else if (name == "line")
            c = {Column::Field, 1, {}};
        else if (name == "code")
            c = {Column::Field, 2, {}};
        else if (name == "number")
            c = {Column::Field, 3, {}};
        else if (name == "text")
            c.id = "TEXT";
        else if (raw.empty())
            throw Exception(tarn::key::FileFormat, "line " + std::to_string(reader.LineNumber()) +
                                                       ": a column has no name");
        // Aliases and their fields are the same column, and so are "text" in any
        // case and "TEXT".
        std::string key = c.kind == Column::Field
                              ? "t" + std::to_string(c.field + 1)
                              : (c.kind == Column::Attribute ? "a:" + c.id : name);
        if (!seen.emplace(key, static_cast<int>(columns.size())).second)
            throw Exception(tarn::key::FileFormat, "line " + std::to_string(reader.LineNumber()) +
                                                       ": column \"" + cairn::Excerpt(raw) +
                                                       "\" is named twice");
        columns.push_back(std::move(c));
    }
    return columns;
}

bool ParseReal(const std::string& cell, double& value) {
    std::size_t first = cell.find_first_not_of(" \t");
    std::size_t last = cell.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const char* begin = cell.data() + first;
    const char* end = cell.data() + last + 1;
    // from_chars takes no "+"; after one only a digit or a point may follow, so
    // "+-1" is no number.
    if (*begin == '+' && ++begin != end && *begin == '-')
        return false;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && value - value == 0; // finite
}

bool Blank(const std::string& cell) {
    return cell.find_first_not_of(" \t") == std::string::npos;
}

std::string FormatReal(double value) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

// Files points into their lines through an index of the lines by T2 and T3, so a
// large import does not search the line list for every point. Every point keeps
// its own attributes: a row's values are the point's, not its line's (filing a
// point through RmLineList::Add would move them to the line's record, where the
// next row of the line replaces them). A new line's record takes the fields of its
// first point.
class LineIndex {
public:
    explicit LineIndex(RmMapFile& file) : file_(file) {}
    void Add(RmPoint* point) {
        if (point->IsZero(1)) {
            file_.AddPoint(point);
            return;
        }
        std::string key = point->GetString(tarn::field::T2);
        key.push_back('\0');
        key += point->GetString(tarn::field::T3);
        auto [found, added] = lines_.try_emplace(std::move(key), nullptr);
        if (added)
            found->second = file_.GetLines()->Add(new RmLine(*point, RmLine::TypeLine));
        found->second->Add(point);
    }

private:
    RmMapFile& file_;
    std::unordered_map<std::string, RmLine*> lines_;
};

} // namespace

unsigned int RmImportPoints(std::istream& in, RmMapFile& file) {
    RmCsvReader reader(in);
    const std::vector<Column> columns = Columns(reader);
    RmMapFile read;
    LineIndex lines(read);
    std::vector<std::string> cells;
    unsigned int count = 0;
    // When every column sets its own id, a row's values are appended to the point's
    // chain as they come, without a search of the chain for each: a row of many
    // columns stays linear.
    bool distinctIds = true;
    {
        std::unordered_set<std::string> ids;
        for (const Column& c : columns)
            if (c.kind == Column::Field || c.kind == Column::Attribute)
                distinctIds =
                    ids.insert(c.kind == Column::Field ? std::string(RmData::FieldId(c.field))
                                                       : c.id)
                        .second &&
                    distinctIds;
    }
    while (reader.Next(cells)) {
        auto point = std::make_unique<RmPoint>();
        RmAttrib* tail = nullptr;
        auto set = [&](std::string_view id, const std::string& cell) {
            if (!distinctIds) {
                point->SetString(id, cell);
                return;
            }
            const std::string_view value = cairn::TrimBlanks(cairn::CutAtZero(cell));
            if (!value.empty())
                tail = point->AddAttrib(new RmAttrib(id, value), tail);
        };
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const std::string& cell = cells[i];
            if (Blank(cell))
                continue;
            double value = 0;
            switch (c.kind) {
            case Column::X:
            case Column::Y:
            case Column::Z:
                if (!ParseReal(cell, value))
                    throw Exception(tarn::key::FileFormat,
                                    "line " + std::to_string(reader.LineNumber()) + ": \"" +
                                        cairn::Excerpt(cell) + "\" in column " +
                                        cairn::Excerpt(reader.Header()[i]) + " is not a number");
                if (c.kind == Column::X)
                    point->SetX(value);
                else if (c.kind == Column::Y)
                    point->SetY(value);
                else
                    point->SetZ(value);
                break;
            case Column::Field:
                set(RmData::FieldId(c.field), cell);
                break;
            case Column::Attribute:
                set(c.id, cell);
                break;
            }
        }
        if (RmAttrib* text = point->TextAttribute()) {
            // A text point: its text is drawn with its own draw data.
            text->UseDrawData();
            read.GetTexts()->Add(point.release());
        } else {
            lines.Add(point.release());
        }
        ++count;
    }
    file.Move(&read);
    return count;
}

unsigned int RmExportPoints(const RmMapFile& file, std::ostream& out) {
    // Free attribute columns, in the order they are first met.
    std::vector<std::string> ids;
    std::unordered_map<std::string, std::size_t> index;
    auto collect = [&](const RmData& data) {
        for (const RmAttrib* a = data.FirstAttrib(); a; a = data.NextAttrib(a)) {
            if (a->IsCodeField())
                continue;
            std::string id = a->GetId();
            if (index.emplace(id, ids.size()).second)
                ids.push_back(std::move(id));
        }
    };
    const RmPointList& points = *file.GetPoints();
    const RmLineList& lines = *file.GetLines();
    for (const RmPoint* p = points.First(); p != points.End(); p = p->GetNext())
        collect(*p);
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        collect(*line->End());
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
            collect(*p);
    }
    const RmPointList& texts = *file.GetTexts();
    for (const RmPoint* p = texts.First(); p != texts.End(); p = p->GetNext())
        collect(*p);

    RmCsvWriter writer(out);
    std::vector<std::string> row = {"X", "Y", "Z", "T1", "T2", "T3", "T4", "T5", "T6"};
    row.insert(row.end(), ids.begin(), ids.end());
    writer.Row(row);
    unsigned int count = 0;
    auto write = [&](const RmPoint& p, const RmData* line) {
        row.assign(9 + ids.size(), std::string());
        if (p.HasX())
            row[0] = FormatReal(p.X());
        if (p.HasY())
            row[1] = FormatReal(p.Y());
        if (p.HasZ())
            row[2] = FormatReal(p.Z());
        for (int i = 0; i < tarn::field::Count; ++i)
            row[static_cast<std::size_t>(3 + i)] = p.GetField(i);
        for (const RmData* data : {line, static_cast<const RmData*>(&p)}) {
            if (!data)
                continue;
            for (const RmAttrib* a = data->FirstAttrib(); a; a = data->NextAttrib(a))
                if (!a->IsCodeField())
                    row[9 + index.at(a->GetId())] = a->GetString();
        }
        writer.Row(row);
        ++count;
    };
    for (const RmPoint* p = points.First(); p != points.End(); p = p->GetNext())
        write(*p, nullptr);
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext())
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
            write(*p, line->End());
    for (const RmPoint* p = texts.First(); p != texts.End(); p = p->GetNext())
        write(*p, nullptr);
    return count;
}
