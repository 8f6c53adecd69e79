/*
 * Checks that points read from CSV text land in the right list of a map and come back unchanged
 * through export and a new import. Describe turns a map into comparable lines of text, and Rows
 * does the same for CSV text whatever its order of columns and rows. Malformed input must raise an
 * Exception and leave the map as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/files/internal/csv.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/attrib.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {

// One text line per point of the file, lines in order: coordinates, fields and the
// free attributes of the point and (for line points) of its line.
std::vector<std::string> Describe(const RmMapFile& file) {
    std::vector<std::string> out;
    // The index says where a point was found: 0 for the point list, -1 for the texts, 1 and up for
    // the lines in order. Without a line, the record is null and only the point's own attributes
    // are listed.
    auto describe = [&](const RmPoint& p, const RmData* line, int lineIndex) {
        std::ostringstream s;
        s.precision(17);
        s << "L" << lineIndex << " ";
        s << (p.HasX() ? std::to_string(p.X()) : "-") << ","
          << (p.HasY() ? std::to_string(p.Y()) : "-") << ","
          << (p.HasZ() ? std::to_string(p.Z()) : "-");
        for (int i = 0; i < 6; ++i)
            s << "|" << p.GetField(i);
        // The attributes as a set: filing points into a line may reorder them.
        std::vector<std::string> attributes;
        // Attributes of the line and of the point go into one set, so it does not matter which of
        // the two holds a value.
        for (const RmData* d : {line, static_cast<const RmData*>(&p)})
            if (d)
                for (const RmAttrib* a = d->FirstAttrib(); a; a = d->NextAttrib(a))
                    if (!a->IsCodeField())
                        attributes.push_back(a->GetId() + "=" + a->GetString());
        std::sort(attributes.begin(), attributes.end());
        for (const auto& a : attributes)
            s << "|" << a;
        out.push_back(s.str());
    };
    for (const RmPoint* p = file.GetPoints()->First(); p != file.GetPoints()->End();
         p = p->GetNext())
        describe(*p, nullptr, 0);
    for (const RmPoint* p = file.GetTexts()->First(); p != file.GetTexts()->End(); p = p->GetNext())
        describe(*p, nullptr, -1);
    int n = 0;
    // The line's end element is passed as its data, because it holds the line's record as well as
    // ending the walk.
    for (const RmLine* l = file.GetLines()->First(); l != file.GetLines()->End();
         l = l->GetNext()) {
        ++n;
        for (const RmPoint* p = l->First(); p != l->End(); p = p->GetNext())
            describe(*p, l->End(), n);
    }
    return out;
}

const char* kSite = "X;Y;Z;Line;CODE;number;quality;note;text\n"
                    "10.5;20;100.25;;GS;1;rtk;;\n"
                    "0;0;99;7;TRK;2;rtk;\"start, west\";\n"
                    "10;0;;7;TRK;3;rtk;;\n"
                    "5;5;98.5;8;HDG;4;tps;;\n"
                    "20;0;97;7;TRK;5;rtk;;\n"
                    "1e3;-2.5;0;0;CP;6;static;;\n"
                    "3;4;;;TXT;7;;;old wall\n";

TEST(PointCsv, ImportFilesLinePointsIntoTheirLines) {
    std::istringstream in(kSite);
    RmMapFile file;
    EXPECT_EQ(RmImportPoints(in, file), 7u);
    ASSERT_EQ(file.GetTexts()->Amount(), 1u);
    const RmAttrib* text = file.GetTexts()->First()->TextAttribute();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetString(), "old wall");
    EXPECT_NE(text->GetDrawData(), nullptr);
    ASSERT_EQ(file.GetPoints()->Amount(), 2u); // "0" in the line column is no line
    // No item at index 2 and one at index 1 prove that there are exactly two lines.
    ASSERT_EQ(file.GetLines()->GetItem(2), nullptr);
    ASSERT_NE(file.GetLines()->GetItem(1), nullptr);
    const RmLine* first = file.GetLines()->First();
    EXPECT_EQ(first->GetString(tarn::field::T2), "7");
    EXPECT_EQ(first->RmPointList::Amount(), 3u);
    const RmPoint* second = first->First()->GetNext();
    // An empty coordinate cell leaves the coordinate unset, which is not the same as a height of
    // 0.
    EXPECT_FALSE(second->HasZ());
    EXPECT_EQ(second->GetField(tarn::field::T4), std::string("3"));
    const RmPoint* p = file.GetPoints()->First();
    EXPECT_DOUBLE_EQ(p->X(), 10.5);
    EXPECT_EQ(p->GetString("quality"), "rtk");
    EXPECT_TRUE(p->IsEmpty("note")); // an empty cell sets nothing
    EXPECT_DOUBLE_EQ(file.GetPoints()->Last()->X(), 1000.0);
}

// The export does not repeat the input's form: it separates with commas, writes T1 to T6 even
// where the input had no such column, and puts the free attributes after them. So the maps are
// compared, not the texts.
TEST(PointCsv, ExportThenImportGivesTheSameFile) {
    std::istringstream in(kSite);
    RmMapFile file;
    RmImportPoints(in, file);
    file.GetPoints()->First()->SetX(0.1 + 0.2); // a value that needs 17 digits

    std::ostringstream out;
    EXPECT_EQ(RmExportPoints(file, out), 7u);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              "X,Y,Z,T1,T2,T3,T4,T5,T6,quality,note,TEXT");
    std::istringstream again(out.str());
    RmMapFile back;
    RmImportPoints(again, back);
    EXPECT_EQ(Describe(back), Describe(file));
    // The doubles are compared exactly. The sum is 0.30000000000000004, and a shorter text would
    // read back as another number.
    EXPECT_EQ(back.GetPoints()->First()->X(), 0.1 + 0.2);
}

// The import is all or nothing. Several texts have a good row before the bad one, and that row
// must not reach the map either.
TEST(PointCsv, BadRowsStopTheImportAndLeaveTheFileAlone) {
    struct Case {
        const char* text;
        const char* detail;
    };
    const Case cases[] = {
        {"X,Y,Z\n1,2,3\n4,two,6\n", "line 3: \"two\" in column Y is not a number"},
        {"X,Y,Z\n1,2,3\n4,5\n", "line 3:"},
        {"X,Y,Z\n1,2,inf\n", "line 2:"},
        {"x,Y,X\n1,2,3\n", "named twice"},
        {"X,line,T2\n1,2,3\n", "named twice"},
        {"X,Y,Z,text,TEXT\n1,2,3,a,b\n", "named twice"},
        {"X,Y,Z\n1,2,3\n+-1,2,3\n", "line 3: \"+-1\" in column X is not a number"},
        {"X,Y,Z\n1,++2,3\n", "line 2:"},
        {"X,Y,Z\n1,+,3\n", "line 2:"},
    };
    for (const Case& c : cases) {
        RmMapFile file;
        // A point that was there before shows that a failed import neither adds to the map nor
        // clears it.
        file.AddPoint(new RmPoint());
        std::istringstream in(c.text);
        try {
            RmImportPoints(in, file);
            // Reached only if the import throws nothing; it ends the whole test, so later cases do
            // not run.
            FAIL() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
        }
        EXPECT_EQ(file.PointAmount(), 1u) << c.text;
    }
}

// The rows of a text as sorted lists of "column=value" (empty cells left out), the
// column names as the importer reads them: rows compare whatever the order of the
// columns and of the rows.
std::vector<std::string> Rows(const std::string& text) {
    // The keys are in lower case because the lookup uses the lowered name. Names without an entry
    // keep their spelling, so "code" and an exported "T3" both end up as T3.
    const std::map<std::string, std::string> aliases = {
        {"x", "X"},     {"y", "Y"},       {"z", "Z"},       {"line", "T2"},
        {"code", "T3"}, {"number", "T4"}, {"text", "TEXT"}, {"t1", "T1"}};
    std::istringstream in(text);
    RmCsvReader reader(in);
    std::vector<std::string> names;
    for (std::string name : reader.Header()) {
        std::string lower = name;
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // a plain char can have.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto alias = aliases.find(lower);
        names.push_back(alias != aliases.end() ? alias->second : name);
    }
    std::vector<std::string> rows;
    std::vector<std::string> cells;
    while (reader.Next(cells)) {
        std::vector<std::string> row;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!cells[i].empty())
                row.push_back(names[i] + "=" + cells[i]);
        // The row "2.25;7;10;TRK;0;;2;" of the line test becomes
        // "HEIGHT=2.25|T2=7|T3=TRK|T4=2|X=10|Y=0|".
        std::sort(row.begin(), row.end());
        std::string joined;
        for (const auto& cell : row)
            joined += cell + "|";
        rows.push_back(joined);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string Export(const RmMapFile& file) {
    std::ostringstream out;
    RmExportPoints(file, out);
    return out.str();
}

// Each row's values stay on its own point, also in a line whose rows differ: the
// export gives back every row of the text, and a second round gives the same text.
TEST(PointCsv, LinePointsKeepTheirOwnValues) {
    const std::string text = "HEIGHT;line;X;code;Y;Z;number;quality\n"
                             "1.5;7;0;TRK;0;99;1;rtk\n"
                             "2.25;7;10;TRK;0;;2;\n"
                             ";7;20;TRK;0;97;3;tps\n"
                             "0.5;8;5;HDG;5;98.5;4;rtk\n"
                             "3;7;30;TRK;1e-07;96;5;rtk\n";
    std::istringstream in(text);
    RmMapFile file;
    ASSERT_EQ(RmImportPoints(in, file), 5u);
    const RmLine* line = file.GetLines()->First();
    ASSERT_EQ(line->RmPointList::Amount(), 4u);
    const char* heights[] = {"1.5", "2.25", "", "3"};
    const RmPoint* p = line->First();
    for (const char* height : heights) {
        EXPECT_EQ(p->GetString("HEIGHT"), height);
        p = p->GetNext();
    }
    EXPECT_TRUE(line->Record()->IsEmpty("HEIGHT")); // no row's value on the line
    EXPECT_EQ(line->GetString(tarn::field::T2), "7");
    EXPECT_EQ(line->GetString(tarn::field::T4), "1"); // the first point's fields

    const std::string first = Export(file);
    // The first export has other column names and another order than the input, so it is compared
    // through Rows. The second comes from an exported text and must match it to the letter.
    EXPECT_EQ(Rows(first), Rows(text));
    std::istringstream again(first);
    RmMapFile back;
    RmImportPoints(again, back);
    EXPECT_EQ(Export(back), first);
}

// A header of "X, Y, Z" names the coordinates, and a file with CR line ends (old
// Mac style) reads like one with LF ends.
TEST(PointCsv, HeaderBlanksAndLoneCarriageReturns) {
    const char* texts[] = {"X, Y, Z\n1, 2, 3\n4, 5, 6\n", "X,Y,Z\r1,2,3\r4,5,6\r",
                           " x ;\tY\t; Z \r\n1;2;3\r\n4;5;6\r\n"};
    for (const char* text : texts) {
        std::istringstream in(text);
        RmMapFile file;
        ASSERT_EQ(RmImportPoints(in, file), 2u) << text;
        const RmPoint* p = file.GetPoints()->Last();
        EXPECT_EQ(p->X(), 4.0) << text;
        EXPECT_EQ(p->Y(), 5.0) << text;
        EXPECT_EQ(p->Z(), 6.0) << text;
        // A header name that kept its blanks would not be taken as a coordinate but filed as a
        // free attribute, so the point must have none.
        EXPECT_EQ(p->FirstAttrib() ? p->FirstAttrib()->GetId() : "", "") << text;
    }
}

} // namespace
