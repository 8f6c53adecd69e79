/*
 * Expands short texts with ConvertVariables and compares the results with literal strings, so the
 * tables also describe the macro syntax. A call takes optional project, file and point objects and
 * an RmMacroParser, which carries the graph and the flags and answers # keywords in Parse; $ names
 * are read as fields of the file or the point. Project keywords are tested directly through
 * ConvertProjectMacro and then through the process-wide VmIniData, whose project data is saved and
 * put back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/project.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/sections/section.h"
#include "tarn/text/macroparser.h"

namespace {

// The file and the point share the names SURVEYOR and HEIGHT with different values, so a result
// shows which of the two was read: Kim is the file's, Lee the point's.
struct Fixture {
    Fixture() {
        file.SetPath(cairn::Path("/data/site.xy"));
        file.GetFilePoint().SetString("SURVEYOR", "Kim");
        file.GetFilePoint().SetString("DIR", "C:\\data");
        file.GetFilePoint().SetString("LONG NAME", "long");
        file.GetFilePoint().SetString("(OPEN", "open");
        file.GetFilePoint().SetString("HEIGHT", "12.3456");
        file.GetFilePoint().SetString("SEEN", "3.4.2024");
        file.GetFilePoint().SetString("AT", "14:05:09");
        file.GetFilePoint().SetString("TAIL", "end\\");
        // Holds macros itself, to show that an inserted value is not expanded again.
        file.GetFilePoint().SetString("DOLLAR", "$SURVEYOR #NAME");
        file.GetFilePoint().SetString("GROUP", "{a\\b}");
        point.Set(1.23456, 2.5, 10.125);
        point.SetString(tarn::field::T1, "C:\\data");
        point.SetString(tarn::field::T2, "7.26");
        point.SetString(tarn::field::T3, "{c}");
        point.SetString("HEIGHT", "1.5");
        point.SetString("SURVEYOR", "Lee");
    }
    // Passes no project, and null for the point or the file when its switch is off. The final 2 is
    // the number of decimals a coordinate gets until a keyword names its own, so X 1.23456 gives
    // 1.23.
    std::string Expand(std::string text, unsigned int flags = 0, bool withPoint = true,
                       bool withFile = true) {
        RmMacroParser parser(&graph, flags);
        return ConvertVariables(text, nullptr, withFile ? &file : nullptr,
                                withPoint ? &point : nullptr, parser, 2);
    }
    RmMapFile file;
    RmPoint point;
    VmGraph graph;
};

// An unknown # keyword stays in the text, while an unknown $ field becomes empty. Names in
// brackets may hold blanks; without the closing bracket the name runs to the end of the text, so
// $(OPEN y asks for a field that does not exist and only the x and its blank remain.
TEST(MacroParser, ExpandsTextsAsTheTablesGive) {
    struct Case {
        const char* text;
        unsigned int flags;
        const char* expected;
    };
    // A digit after a COORD keyword stays in force for later ones in the same text: in #COORDZ3
    // #COORDX the X also gets three decimals, 1.235. FlagTitle makes $ read the point and $$ the
    // file. FlagEscape doubles backslashes in $ values but leaves #FIELD values alone; braces are
    // escaped only when FlagRichText is set as well.
    const Case cases[] = {
        {"Cost \\$5", 0, "Cost $5"},
        {"\\#1", 0, "#1"},
        {"a\\b", 0, "a\\b"},
        {"#NOSUCH", 0, "#NOSUCH"},
        {"$NOSUCH", 0, ""},
        {"end $", 0, "end $"},
        {"$ x", 0, "$ x"},
        {"$$,", 0, "$$,"},
        {"#", 0, "#"},
        {"by $SURVEYOR,", 0, "by Kim,"},
        {"by $SURVEYOR", RmMacroParser::FlagTitle, "by Lee"},
        {"by $$SURVEYOR", RmMacroParser::FlagTitle, "by Kim"},
        {"$(LONG NAME)!", 0, "long!"},
        {"x $(OPEN", 0, "x open"},
        {"x $(OPEN y", 0, "x "},
        {"$HEIGHT%0.00", 0, "12.35"},
        {"$HEIGHT.1", 0, "12.3"},
        {"$HEIGHT%", 0, "12.3456"},
        {"$SEEN%YYYY-MM-DD", 0, "2024-04-03"},
        {"$AT%hh.mm", 0, "14.05"},
        {"#COORDZ3 #COORDX", 0, "10.125 1.235"},
        {"#COORDX #COORDY1 #COORDY", 0, "1.23 2.5 2.5"},
        {"#COORDQ", 0, "#COORDQ"},
        {"#FIELD7", 0, ""},
        {"#FIELD2%0.0", 0, "7.3"},
        {"#FIELD2", 0, "7.26"},
        {"$T2%0.0", RmMacroParser::FlagTitle, "7.3"},
        {"$DIR", RmMacroParser::FlagEscape, "C:\\\\data"},
        {"#FIELD1", RmMacroParser::FlagEscape, "C:\\data"},
        {"$GROUP", RmMacroParser::FlagEscape, "{a\\\\b}"},
        {"$GROUP #NAME", RmMacroParser::FlagEscape | RmMacroParser::FlagRichText,
         "\\{a\\\\b\\} site.xy"},
        {"#FIELD3", RmMacroParser::FlagEscape | RmMacroParser::FlagRichText, "{c}"},
        {"$GROUP", RmMacroParser::FlagRichText, "{a\\b}"},
        {"$DOLLAR", 0, "$SURVEYOR #NAME"},
        // A value that ends in a backslash does not escape the macro after it.
        {"$TAIL$SURVEYOR", 0, "end\\Kim"},
        {"#NAME #PATH", 0, "site.xy /data/site.xy"},
        {"#name", 0, "site.xy"},
    };
    Fixture f;
    for (const Case& c : cases)
        EXPECT_EQ(f.Expand(c.text, c.flags), c.expected) << c.text;
}

TEST(MacroParser, ChainageAndOffsetOfSectionPoints) {
    // A and B come from the point's own coordinates: a plain point has none.
    RmSection station;
    station.Set(2500010.0, 1200020.0, 402.5);
    station.SetA(125.25);
    station.SetB(-3.5);
    RmPoint plain(VmCoord(1, 2, 3), RmListPoint::TypeListPoint);
    RmMacroParser parser(nullptr, 0);
    struct Case {
        const RmListPoint* point;
        const char* expected;
    };
    const Case cases[] = {{&station, "km 125.25 off -3.50 at 402.500"},
                          {&plain, "km 0.00 off 0.00 at 3.000"}};
    for (const Case& c : cases) {
        // Both rows share the parser, yet the second starts at two decimals again although the
        // first ended on Z3: the count comes from the argument of each call.
        std::string text = "km #COORDA off #COORDB at #COORDZ3";
        EXPECT_EQ(ConvertVariables(text, nullptr, nullptr, c.point, parser, 2), c.expected);
    }
}

TEST(MacroParser, MissingObjectsGiveEmptyValues) {
    Fixture f;
    EXPECT_EQ(f.Expand("[#COORDZ]", 0, false), "[]");
    EXPECT_EQ(f.Expand("[#FIELD1]", 0, false), "[]");
    // With FlagTitle the name is looked up in the point alone; the file's Kim does not stand in
    // for a missing point.
    EXPECT_EQ(f.Expand("[$SURVEYOR]", RmMacroParser::FlagTitle, false), "[]");
    EXPECT_EQ(f.Expand("[$SURVEYOR][#NAME]", 0, true, false), "[][]");
    std::string text = "[#SCALE][#PAPER][#PAPERSIZE]";
    RmMacroParser parser(nullptr, 0);
    EXPECT_EQ(ConvertVariables(text, nullptr, nullptr, nullptr, parser, 2), "[][][]");
}

TEST(MacroParser, GraphKeywords) {
    struct Case {
        int viewKind;
        double factor;
        const char* expected;
    };
    // The vertical scale is the scale divided by the factor, 500 / 10 = 50, and is added in the
    // section view but not in the plan. Factors 1 and 0 leave the single scale.
    const Case cases[] = {{VmGraph::ViewSection, 10, "1:500/1:50"},
                          {VmGraph::ViewPlan, 10, "1:500"},
                          {VmGraph::ViewSection, 1, "1:500"},
                          {VmGraph::ViewSection, 0, "1:500"}};
    for (const Case& c : cases) {
        Fixture f;
        f.graph.SetScale(500);
        f.graph.SetViewKind(c.viewKind);
        f.graph.SetVerticalFactor(c.factor);
        EXPECT_EQ(f.Expand("#SCALE"), c.expected) << c.viewKind << " " << c.factor;
    }
    Fixture f;
    f.graph.SetPaper("A4", 210, 297);
    EXPECT_EQ(f.Expand("#PAPER #PAPERSIZE"), "A4 210 x 297");
}

TEST(MacroParser, DateAndTimeFormats) {
    Fixture f;
    std::string date;
    cairn::CurrentDateTime(date, "", cairn::DateValue | cairn::DefaultFormat);
    std::string time;
    cairn::CurrentDateTime(time, "hh:mm", 0);
    const std::string expanded = f.Expand("#DATE|#TIME|#DATE%YYYY");
    // The clock may pass a minute between the two calls; compare the shapes then.
    const std::string year = std::to_string(tool::DateTime::LocalTime().GetYear());
    EXPECT_EQ(expanded.substr(0, date.size()), date);
    EXPECT_EQ(expanded.size(), date.size() + 1 + time.size() + 1 + year.size());
    EXPECT_EQ(expanded.substr(expanded.size() - 4), year);
    // With a date of 10 characters the bar is at index 10, the hour at 11 and 12, and the colon at
    // 13 = 10 + 3.
    EXPECT_EQ(expanded[date.size() + 3], ':');
}

TEST(MacroParser, ProjectValuesFallBackToTheDefaultProjectAndTheData) {
    VmProject project;
    project.SetField(VmProject::Job, "J-12");
    project.SetProperty("AUTHOR", "Ann");
    VmProject fallback;
    fallback.SetField(VmProject::Project, "Harbour");
    fallback.SetField(VmProject::Job, "unused");
    fallback.SetProperty("URL", "example.org");
    VmProjectData data;
    data.SetDefaultProject(&fallback);
    data.SetProperty("PHONE", "123");
    data.SetProperty("AUTHOR", "Bob");

    struct Case {
        const char* keyword;
        bool found;
        const char* value;
    };
    // The given project is asked first, then the default project, then the data: JOB is set in
    // both projects and J-12 wins, and Ann comes before Bob. A keyword without a value returns
    // false and must leave the result untouched, which the preset "keep" shows.
    const Case cases[] = {{"PROJECT", true, "Harbour"}, {"JOB", true, "J-12"},
                          {"AUTHOR", true, "Ann"},      {"URL", true, "example.org"},
                          {"PHONE", true, "123"},       {"CUSTOMER", false, "keep"},
                          {"LOGO", false, "keep"},      {"OTHER", false, "keep"}};
    for (const Case& c : cases) {
        std::string result = "keep";
        EXPECT_EQ(ConvertProjectMacro(result, c.keyword, data, &project), c.found) << c.keyword;
        EXPECT_EQ(result, c.value) << c.keyword;
    }
    std::string result;
    EXPECT_TRUE(ConvertProjectMacro(result, "AUTHOR", data, nullptr));
    EXPECT_EQ(result, "Bob");

    // Through the parser, with the global project data.
    VmProjectData& global = VmIniData::This().GetProjectData();
    // The global data outlives this test, so it is copied here and restored below; the check in
    // between is an EXPECT, which does not leave the function when it fails.
    const VmProjectData saved = global;
    global = data;
    std::string text = "#PROJECT,#JOB,#CUSTOMER";
    RmMacroParser parser;
    EXPECT_EQ(ConvertVariables(text, &project, nullptr, nullptr, parser, 2),
              "Harbour,J-12,#CUSTOMER");
    global = saved;
}

// A host's parser adds keywords and falls back to the library's.
class HostParser : public RmMacroParser {
public:
    // The override returns its value unescaped: ConvertVariables applies FlagEscape afterwards, so
    // the single backslash comes out doubled. Passing other keywords to the base class keeps #NAME
    // working.
    bool Parse(std::string& result, const std::string& keyword, const std::string& format,
               const VmProject* project, const RmFile* file) override {
        if (keyword == "USER") {
            result = "C:\\u";
            return true;
        }
        return RmMacroParser::Parse(result, keyword, format, project, file);
    }
};

TEST(MacroParser, DerivedParserKeywordsAreEscaped) {
    HostParser parser;
    parser.SetFlag(RmMacroParser::FlagEscape);
    std::string text = "#USER #NAME";
    RmMapFile file;
    file.SetPath(cairn::Path("a.xy"));
    EXPECT_EQ(ConvertVariables(text, nullptr, &file, nullptr, parser, 2), "C:\\\\u a.xy");
}

} // namespace
