/*
 * Feeds text through VmInput into an RmCodeFile or a single RmCode, writes it back through
 * VmOutput, and compares the text or the values from the getters. The helpers below do the
 * conversion, so that most checks need no file on disk. The stream version steers how draw rows
 * are read: a whole file starts at version 18 and its own "Version=" line changes that, while a
 * lone code block has no such line and gets its version from the caller. The tests share no state
 * but the path of the example file, which they only read, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/stream.h"
#include "tarn/codes/codefile.h"
#include "tarn/model/attrib.h"

namespace {

// Several tests expect exact contents of this example, and the first one compares it byte for byte
// with the writer's output. An edit to the example must therefore keep the writer's layout and the
// values asked for below.
const std::string kExample = std::string(TARN_SOURCE_DIR) + "/examples/site.cod";

// Binary mode keeps the line ends as they are on disk, which the byte comparisons rely on. A file
// that cannot be opened gives an empty string, so a wrong path shows up as a failed comparison.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reading starts at version 18 whatever the text holds. A text whose draw rows carry the second
// size must first say so with a "Version=" line in [common]; without it the fifth number of a row
// is taken as the draw flags.
void ReadText(RmCodeFile& file, const std::string& text) {
    std::istringstream is(text);
    VmInput in(is, VmVersion18);
    file.Read(in);
}

// The version picks the number in the header: VmVersion28 writes "Version=6" and VmVersion23
// writes "Version=5".
std::string WriteText(const RmCodeFile& file, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    file.Write(out);
    return os.str();
}

// Gives the block of one code alone, without section or version header, so it can go straight back
// into ReadCode.
std::string CodeText(const RmCode& code) {
    std::ostringstream os;
    VmOutput out(os);
    code.Write(out);
    return os.str();
}

// A code read from one block in a stream of the given version.
std::unique_ptr<RmCode> ReadCode(const std::string& text, VmFileVersion version) {
    std::istringstream is(text);
    VmInput in(is, version);
    return std::make_unique<RmCode>(in);
}

// Holds only while the example is in the writer's own form. The amount is asserted first so that
// the comparison is known to cover a filled T3 list.
TEST(CodeFile, ExampleWritesBackUnchanged) {
    RmCodeFile file{cairn::Path(kExample)};
    ASSERT_GT(file.GetCodeList(2)->Amount(), 10u);
    EXPECT_EQ(WriteText(file, VmVersion28), FileText(kExample));
}

// Line ends of every kind read alike: the example with CR or CR LF ends gives the
// same code file as with LF ends.
TEST(CodeFile, LoneCarriageReturnsEndLines) {
    const std::string text = FileText(kExample);
    for (const char* end : {"\r", "\r\n"}) {
        std::string other;
        for (char c : text)
            other += c == '\n' ? std::string(end) : std::string(1, c);
        RmCodeFile file;
        ReadText(file, other);
        // end[1] is the terminating zero for "\r" and '\n' for "\r\n", which picks the label. The
        // expected text is the LF example itself, as the writer ends lines with LF whatever the
        // reader met.
        EXPECT_EQ(WriteText(file, VmVersion28), text) << (end[1] ? "CR LF" : "CR");
    }
}

TEST(CodeFile, RoundTripInVersions23And28) {
    RmCodeFile original{cairn::Path(kExample)};
    for (VmFileVersion version : {VmVersion23, VmVersion28}) {
        std::string first = WriteText(original, version);
        EXPECT_NE(first.find(version == VmVersion28 ? "Version=6\n" : "Version=5\n"),
                  std::string::npos);
        // The new file starts at version 18, so it reads these rows rightly only if the "Version="
        // line just written switches the reader before the first code.
        RmCodeFile again;
        ReadText(again, first);
        EXPECT_EQ(WriteText(again, version), first) << version;
        for (int i = 0; i < RmCodeFile::CodeListCount; ++i) {
            // Equal text from both writings would not show a code or title lost in the first one;
            // the comparison with the original does.
            EXPECT_EQ(again.GetCodeList(i)->Amount(), original.GetCodeList(i)->Amount());
            EXPECT_EQ(again.GetCodeList(i)->GetTitle(), original.GetCodeList(i)->GetTitle());
        }
        for (int c = 0; c < VmCodeFile::ColorCount; ++c)
            EXPECT_EQ(again.GetColor(c), original.GetColor(c)) << c;
        // Inherited definitions come back through the macro codes.
        const RmCode* gs = again.FindCode(2, "GS");
        // A failed ASSERT leaves the test here, before the null pointer would be used in the lines
        // below.
        ASSERT_NE(gs, nullptr);
        ASSERT_NE(gs->FindCode("QUALITY"), nullptr);
        EXPECT_TRUE(gs->FindCode("QUALITY")->flags & RmAttribData::FlagMacro);
        EXPECT_EQ(gs->AttrValue("QUALITY", 2), "tps");
    }
}

TEST(CodeFile, ExampleContents) {
    RmCodeFile file{cairn::Path(kExample)};
    EXPECT_EQ(file.GetName().String(), kExample);
    EXPECT_EQ(file.GetColor(3), tool::Color(200, 30, 30));
    const RmCode* cp = file.FindCode(2, "CP");
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->GetName(), "Control point");
    EXPECT_EQ(cp->GetAreaName(), "Control area");
    // Equality, not a bit test: a control point must have no line, area or surface flag besides
    // the point one.
    EXPECT_EQ(cp->GetFlags(), RmCode::FlagTypePoint);
    EXPECT_EQ(cp->GetPointDrawData().GetName(), "TRIANGLE");
    EXPECT_FLOAT_EQ(cp->GetPointDrawData().GetFirstSize(), 3.0f);
    const RmAttribData* mark = cp->FindCode("MARK");
    ASSERT_NE(mark, nullptr);
    // The default is the number of a listed value, not its text. AttrValue turns such a number
    // into the text, as 3 into "pillar".
    EXPECT_EQ(mark->defaultValue, 1);
    EXPECT_EQ(mark->AttrValue(3), "pillar");
    const RmAttribData* order = cp->FindCode("ORDER");
    ASSERT_NE(order, nullptr);
    EXPECT_TRUE(order->flags & RmAttribData::FlagAny);
    EXPECT_DOUBLE_EQ(order->maximum, 4.0);

    const RmCode* hedge = file.FindCode(2, "HDG");
    ASSERT_NE(hedge, nullptr);
    EXPECT_EQ(hedge->GetLineWidthAttr(), "HEIGHT");
    EXPECT_DOUBLE_EQ(hedge->GetLineWidthFactor(), 0.25);
    // The attribute name and factor stand in fields of the code, but this flag in the line's draw
    // data marks that the width comes from an attribute.
    EXPECT_TRUE(hedge->GetLineDrawData().GetFlags() & RmCode::DrawFlagWidthAttr);
    EXPECT_EQ(hedge->GetFlags(), RmCode::FlagTypeLine | RmCode::FlagTypeArea);
    EXPECT_EQ(file.FindCode(0, "2")->GetFlags(), RmCode::FlagSurface2);
}

TEST(CodeFile, FindCodeChecksIndexAndFallsBackForT3) {
    RmCodeFile file{cairn::Path(kExample)};
    // Valid list indexes run from 0 to 5. One step outside on either side gives null from both
    // GetCodeList and FindCode.
    EXPECT_EQ(file.GetCodeList(-1), nullptr);
    EXPECT_EQ(file.GetCodeList(6), nullptr);
    EXPECT_EQ(file.FindCode(6, "GS"), nullptr);
    EXPECT_EQ(file.FindCode(-1, "GS"), nullptr);
    // T3 falls back to the system codes, wildcards included; other fields do not.
    ASSERT_NE(file.FindCode(2, "FILE"), nullptr);
    // Pointers are compared, so the fallback must return the system list's own code and not an
    // equal copy. "ZZZ" has no code of its own and lands on the wildcard "***".
    EXPECT_EQ(file.FindCode(2, "FILE"), file.GetSystemCodes()->FindCode("FILE", false));
    EXPECT_EQ(file.FindCode(2, "ZZZ"), file.GetSystemCodes()->FindCode("***", false));
    EXPECT_EQ(file.FindCode(1, "FILE"), nullptr);
    EXPECT_EQ(file.FindCode(5, "F")->GetFlags(), RmCode::FlagTypeArea);
}

TEST(CodeFile, ExpandSize) {
    RmCodeFile file{cairn::Path(kExample)};
    VmGraph graph;
    // The three-letter "XYZ" below is caught by "***", but this longer name is not. With no code
    // found, the size is the fixed 3.0, whatever the scale of the graph.
    EXPECT_DOUBLE_EQ(file.GetExpandSize(&graph, "NOSUCHCODE"), 3.0);
    // HDG: no point size, line width 0.5.
    EXPECT_DOUBLE_EQ(file.GetExpandSize(&graph, "HDG"),
                     graph.GetPixelValue(0.0) + graph.GetPixelValue(0.5));
    // Through the system codes: "***" has point size 1.
    EXPECT_DOUBLE_EQ(file.GetExpandSize(&graph, "XYZ"),
                     graph.GetPixelValue(1.0) + graph.GetPixelValue(0.0));
}

// Each colour takes two lines: the index with a hexadecimal number, then red, green and blue in
// decimal. The hexadecimal number has blue first: 1,2,250 gives FA0201, as 250 is FA. The rfind
// with position 0 tests that the text begins with the given header.
TEST(CodeFile, ColourAndCodeHeaderText) {
    RmCodeFile file;
    file.SetColor(1, tool::Color(255, 0, 0));
    file.SetColor(2, tool::Color(1, 2, 250));
    std::string text = WriteText(file, VmVersion28);
    EXPECT_EQ(text.rfind("[common]\n\nVersion=6\n\n[color]\n\n0 000000\n0,0,0\n\n1 0000FF\n", 0),
              0u);
    EXPECT_NE(text.find("\n1 0000FF\n255,0,0\n\n2 FA0201\n1,2,250\n\n3 000000\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n[font]\n\n\n[symbol]\n\n\n[t1] \n\n[t2] \n\n"), std::string::npos);
    // The last 11 characters are the 9 of "[system] " and two line ends. The blank after the
    // bracket stays even when the list has no title.
    EXPECT_EQ(text.substr(text.size() - 11), "[system] \n\n");
}

TEST(CodeFile, CodeBlockText) {
    RmCode code;
    // The code is set right in five columns, so "12" gets three blanks in front.
    code.SetCode("12");
    code.SetNameString("Wall;Wall area");
    code.SetFlags(RmCode::FlagTypeLine | RmCode::FlagSurface9 | 0x100); // 0x100 is not filed
    RmDrawData& point = code.GetPointDrawData();
    point.SetName("SYM");
    point.SetColorIndex(3);
    // A row files the sizes in the order first, third, second: 1.5, 0.25 and 2.0 set here come out
    // as 1.50,2.00,0.25. Swapping the last two in the reader or the writer alone would break the
    // round trip.
    point.SetFirstSize(1.5f);
    point.SetSecondSize(0.25f);
    point.SetThirdSize(2.0f);
    point.SetFlags(0x1000);
    code.SetPointSizeAttr("DIAM");
    code.SetPointSizeFactor(0.125);
    code.GetLineDrawData().SetColorIndex(4);
    code.GetLineDrawData().SetThirdSize(0.35f);
    // The area row has one number for two sets of flags. The line kind and surface 9 give 262146,
    // the 64 set here is added, and 262210 is written; the 256 of 0x100 is left out.
    code.GetAreaDrawData().SetFlags(64);
    EXPECT_EQ(CodeText(code), "   12 Wall;Wall area\n"
                              "      SYM,3,1.50,2.00,0.25,4096,DIAM,0.125\n"
                              "      0,4,0.00,0.35,0.00,0\n"
                              "      0,0,0.00,0.00,0.00,262210\n"
                              "      0\n"
                              "\n");
    // Read back: the area number splits again into kinds and area draw flags.
    auto back = ReadCode(CodeText(code), VmVersion23);
    EXPECT_EQ(back->GetFlags(), RmCode::FlagTypeLine | RmCode::FlagSurface9);
    EXPECT_EQ(back->GetAreaDrawData().GetFlags(), 64u);
    EXPECT_EQ(back->GetAreaName(), "Wall area");
    EXPECT_EQ(back->GetPointSizeAttr(), "DIAM");
    EXPECT_DOUBLE_EQ(back->GetPointSizeFactor(), 0.125);
    EXPECT_EQ(CodeText(*back), CodeText(code));
}

TEST(CodeFile, NumbersKeepTheirValue) {
    // Two decimals for sizes and three for factors, more where a value needs them;
    // an exponent only where no fixed text gives the value back (below).
    auto code =
        ReadCode("[ABCDEF long\n      0,2,0.004,1234567.5,0.125,0,SIZE,0.0004\n\n", VmVersion23);
    // The sizes in the block are first 0.004, third 1234567.5 and second 0.125. The row was read
    // with flag number 0, but the attribute name SIZE sets DrawFlagSizeAttr, so 4096 is written.
    std::string text = CodeText(*code);
    EXPECT_NE(text.find("      0,2,0.004,1234567.50,0.125,4096,SIZE,0.0004\n"), std::string::npos)
        << text;
    // A long code that begins with "[" keeps a blank in front of it.
    EXPECT_EQ(text.rfind(" [ABCDEF long\n", 0), 0u) << text;
    // A second pass must give the same text, blank included. In a whole file a line that begins
    // with "[" opens a section, so a code written there without the blank would not be read as a
    // code.
    EXPECT_EQ(CodeText(*ReadCode(text, VmVersion23)), text);
}

// Values that fixed notation with the writer's decimals would change (a size of
// 1e-30 written as 0 reads back as "use the first size"; a factor of 1e-300 as 0
// reads back as 1; a fraction in a range of whole numbers; a bound finer than the
// range's decimals) read back to the same values, the range's decimals included.
TEST(CodeFile, WrittenValuesReadBackTheSame) {
    struct Values {
        float first, second, third;
        double factor, minimum, maximum;
        int decimals;
        // The comparison is exact, with no tolerance, so a loss in the last digit counts.
        bool operator==(const Values&) const = default;
    };
    // Blocks without an attribute H give 0, 0 and -1. The -1 cannot be mistaken for a range of
    // whole numbers, whose decimals are 0.
    auto values = [](const RmCode& code) {
        const RmDrawData& draw = code.GetPointDrawData();
        const RmAttribData* d = code.FindCode("H");
        return Values{draw.GetFirstSize(),       draw.GetSecondSize(), draw.GetThirdSize(),
                      code.GetPointSizeFactor(), d ? d->minimum : 0.0, d ? d->maximum : 0.0,
                      d ? d->decimals : -1};
    };
    // The sizes stand as first, third, second. 1e-45 and -2e-40 lie below the normal range of
    // float, and 1e-310 below that of double; 1.0000000000000002 is the next double above 1, so
    // rounding to 1 would show.
    const char* blocks[] = {
        "C c\n      0,1,2.5,1e-30,1e-30,0\n\n",
        "C c\n      0,1,3e-38,1e-45,-2e-40,0,SIZE,1e-300\n\n",
        "C c\n      0,1,1,1,1,0,SIZE,1.0000000000000002\n\n",
        "C c\n      0,1,1,1,1,0\n      0\n      0\n      0\n      ATTR\n"
        "      H,Height,*<5e-1<2<\n\n",
        "C c\n      0,1,1,1,1,0\n      0\n      0\n      0\n      ATTR\n"
        "      H,Height,*<1.25e-1<5.0<\n\n",
        "C c\n      0,1,1,1,1,0\n      0\n      0\n      0\n      ATTR\n"
        "      H,Height,*<1.5e-30<1.000<\n\n",
        "C c\n      0,1,1,1,1,0\n      0\n      0\n      0\n      ATTR\n"
        "      H,Height,*<-7e299<1e-310<\n\n",
    };
    for (const char* block : blocks) {
        auto code = ReadCode(block, VmVersion28);
        const std::string text = CodeText(*code);
        auto back = ReadCode(text, VmVersion28);
        // The second reading is compared with the first, not with the literals, as text such as
        // 1e-45 has already been rounded to the nearest float by then.
        EXPECT_EQ(values(*back), values(*code)) << block << "\n" << text;
        EXPECT_EQ(CodeText(*back), text) << block;
    }
}

// A title that ended in CR kept one CR that the next read lost; a name with
// blanks before its ";" lost them when written back.
TEST(CodeFile, NamesAndTitlesReadBackTheSame) {
    RmCodeFile file;
    // The ";" ends the name of GS, so the two blanks before it belong to the name, while the blank
    // at the end of the TR line is dropped. The title must lose both carriage returns.
    ReadText(file, "[t1] wall\r\r\n\n[t3] codes\n\n   GS a  ;\n\n   TR b;c \n\n");
    EXPECT_EQ(file.GetCodeList(0)->GetTitle(), "wall");
    EXPECT_EQ(file.FindCode(2, "GS")->GetName(), "a  ");
    EXPECT_EQ(file.FindCode(2, "TR")->GetAreaName(), "c");
    const std::string text = WriteText(file, VmVersion28);
    RmCodeFile back;
    ReadText(back, text);
    EXPECT_EQ(back.GetCodeList(0)->GetTitle(), "wall");
    EXPECT_EQ(back.FindCode(2, "GS")->GetName(), "a  ");
    // Nothing follows the ";" of GS, so the area name falls back on the name, blanks included.
    EXPECT_EQ(back.FindCode(2, "GS")->GetAreaName(), "a  ");
    EXPECT_EQ(back.FindCode(2, "TR")->GetNameString(), "b;c");
    EXPECT_EQ(WriteText(back, VmVersion28), text);
}

// Shows how the area row's number is divided: 67 is 64 + 3, where 64 goes to the area's draw flags
// and 3 to the code's flags. 65540 is 0x10004 and belongs wholly to the code.
TEST(CodeFile, AreaRowNumber) {
    struct Case {
        const char* number;
        unsigned int codeFlags;
        unsigned int areaFlags;
    };
    const Case cases[] = {
        {"3", 3, 0}, {"64", 0, 64}, {"65540", 0x10004, 0}, {"67", 3, 64}, {"0", 0, 0}};
    for (const Case& c : cases) {
        // Rows are told apart by their position, so a point row and a line row must stand before
        // the area row under test.
        auto code =
            ReadCode(std::string("X x\n      0,1,0,0,0,0\n      0,1,0,0,0,0\n      0,0,0,0,0,") +
                         c.number + "\n\n",
                     VmVersion23);
        EXPECT_EQ(code->GetFlags(), c.codeFlags) << c.number;
        EXPECT_EQ(code->GetAreaDrawData().GetFlags(), c.areaFlags) << c.number;
        // And the number comes back as it was.
        EXPECT_NE(CodeText(*code).find(std::string(",0.00,") + c.number + "\n"), std::string::npos)
            << CodeText(*code);
    }
}

TEST(CodeFile, DrawRowsByVersion) {
    // A version 18 row is name, colour, first size, third size, flags. The row with "!" does not
    // count as a position, so LINE5 is still the line row. In the last row the three numbers after
    // the leading 0 go to point, line and area in turn.
    const std::string v18 = "  7 Kerb // a comment\n"
                            "      SYM,0,1.5,2\n" // no second size in version 18
                            "      !skipped row\n"
                            "      LINE5,3,0.5,0.25,7\n"
                            "      12,2,0,0,9\n"
                            "      0,0.75,0.5,0.3\n" // row 3: the second sizes
                            "\n";
    auto code = ReadCode(v18, VmVersion18);
    EXPECT_EQ(code->GetCode(), "7");
    EXPECT_EQ(code->GetName(), "Kerb");
    EXPECT_EQ(code->GetPointDrawData().GetName(), "SYM");
    EXPECT_EQ(code->GetPointDrawData().GetColorIndex(), 1); // 0 becomes 1
    EXPECT_FLOAT_EQ(code->GetPointDrawData().GetFirstSize(), 1.5f);
    EXPECT_FLOAT_EQ(code->GetPointDrawData().GetThirdSize(), 2.0f);
    EXPECT_FLOAT_EQ(code->GetPointDrawData().GetSecondSize(), 0.75f);
    EXPECT_FLOAT_EQ(code->GetLineDrawData().GetSecondSize(), 0.5f);
    EXPECT_FLOAT_EQ(code->GetAreaDrawData().GetSecondSize(), 0.3f);
    EXPECT_EQ(code->GetLineDrawData().GetFlags(), 7u);
    EXPECT_EQ(code->GetLineDrawData().GetValue(), 0); // "LINE5" is not a number
    EXPECT_EQ(code->GetAreaDrawData().GetValue(), 12);
    // The 9 at the end of the area row holds no area draw flag, so it goes to the code as a whole.
    EXPECT_EQ(code->GetFlags(), 9u);

    // Version 23: the second size in each row, row 3 ignored; an empty name is "0",
    // a factor of 0 is 1, a second size of 0 is the first size.
    const std::string v23 = "KERB Kerb\n"
                            "      ,2,1.5,2,0,0,SIZE,0\n"
                            "      LINE,3,0.5,0.25,0.1,0\n"
                            "      0,0,2.5,0,0,0\n"
                            "      0,9,9,9\n"
                            "\n";
    code = ReadCode(v23, VmVersion23);
    // A row with an empty first token ends the block before the draw rows.
    EXPECT_EQ(code->GetPointDrawData().GetName(), "");
    code = ReadCode("KERB Kerb\n      0,2,1.5,2,0,0,SIZE,0\n      LINE,3,0.5,0.25,0.1,0\n"
                    "      0,0,2.5,0,0,0\n      0,9,9,9\n\n",
                    VmVersion23);
    EXPECT_EQ(code->GetPointDrawData().GetName(), "0");
    EXPECT_EQ(code->GetPointDrawData().GetValue(), 0);
    EXPECT_EQ(code->GetPointSizeAttr(), "SIZE");
    EXPECT_DOUBLE_EQ(code->GetPointSizeFactor(), 1.0);
    // The row itself gives the flag number 0; the flag comes from the attribute name SIZE behind
    // it.
    EXPECT_EQ(code->GetPointDrawData().GetFlags(), RmCode::DrawFlagSizeAttr);
    EXPECT_FLOAT_EQ(code->GetPointDrawData().GetSecondSize(), 1.5f);
    // A second size other than 0 stays as written. The 9s of the last row would show here if that
    // row were still used as in version 18.
    EXPECT_FLOAT_EQ(code->GetLineDrawData().GetSecondSize(), 0.1f);
    EXPECT_FLOAT_EQ(code->GetAreaDrawData().GetSecondSize(), 2.5f);
}

TEST(CodeFile, AttributeRows) {
    struct Case {
        const char* row;     // as read (after "ATTR")
        const char* written; // as written back
    };
    // Both bounds of a range are written with the larger of their two counts of decimals: 0.25 and
    // 3 give 0.25 and 3.00. A row that ends in a comma goes on in the next line whatever its
    // indent, as in the L case, which is why an empty name is written as "=".
    const Case cases[] = {
        {"SHAPE,Shape,1=round,2=square @DEF=2", "SHAPE,Shape,1=round,2=square @DEF=2"},
        {"SHAPE,Name=Shape,1=a=b", "SHAPE,Shape,1=a=b"},
        {"H,Height,*<0<100<", "H,Height,*<0<100<"},
        {"H,Height,*<0<2.5<", "H,Height,*<0.0<2.5<"}, // the maximum's decimals count
        {"H,Height,*<0.25<3<", "H,Height,*<0.25<3.00<"},
        {"H,Height,*<1.123456<2<", "H,Height,*<1.123456<2.000000<"},
        {"H,Height,*", "H,Height,*"},
        {"H,Height,*<5<5<", "H,Height,*"}, // no range when the bounds are equal
        {"N,Note,1=x // the rest, 2=y", "N,Note,1=x"},
        {"N,Note,junk,3=z,,4=lost", "N,Note,3=z"}, // an empty token ends the row
        {"L,List,1=a,\n         2=b,\n      3=c", "L,List,1=a,2=b,3=c"},
        {"E,Name=a=b", "E,=a=b"}, // the name keeps its second "="
        {"E,", "E,="},            // an empty name must not end the row in ","
        {"E,e @DEF=4", "E,e @DEF=4"},
    };
    for (const Case& c : cases) {
        // The draw rows are left out here, since "ATTR" may follow the code line directly.
        auto code = ReadCode(std::string("C c\n      ATTR\n      ") + c.row + "\n\n", VmVersion28);
        ASSERT_EQ(code->GetAttribCount(), 1) << c.row;
        std::string text = CodeText(*code);
        std::string expected = std::string("      ATTR\n      ") + c.written + "\n\n";
        // Only the tail is compared, because the writer puts the code line and the draw rows
        // before "ATTR" even though the input had none.
        EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << c.row;
    }
}

TEST(CodeFile, AttributeDefinitionValues) {
    // A row that begins with "*" is passed over and makes no definition, so the count below is 2
    // and not 3.
    auto code = ReadCode("C c\n      ATTR\n      * a skipped row\n"
                         "      W,Width,*<0.5<12.75< @DEF=3\n      E,Enum,-3=minus,7=seven\n\n",
                         VmVersion23);
    ASSERT_EQ(code->GetAttribCount(), 2);
    const RmAttribData* w = code->FindCode("W");
    EXPECT_TRUE(w->flags & RmAttribData::FlagAny);
    EXPECT_DOUBLE_EQ(w->minimum, 0.5);
    EXPECT_DOUBLE_EQ(w->maximum, 12.75);
    // The 2 comes from 12.75; the minimum 0.5 alone would give 1.
    EXPECT_EQ(w->decimals, 2);
    EXPECT_EQ(w->defaultValue, 3);
    EXPECT_EQ(code->AttrValue("E", -3), "minus");
    EXPECT_EQ(code->FindCode("E")->Amount(), 2u);
}

TEST(CodeFile, SectionsAndVersions) {
    RmCodeFile file;
    // One text changes its version on the way. "[Common]" is not a known section, so its
    // "Version=6" has no effect and code A is read by version 18; the later "[common]" switches
    // the reader for code B, and the words after the 6 do no harm.
    ReadText(file, "text before any section\n"
                   "[Common]\nVersion=6\n" // case matters: ignored
                   "[t3] Codes // comment\n"
                   "A a\n      S,2,1,2,3\n\n" // version 18: 3 is the draw flag number
                   "[t9] nine\nB b\n\n"
                   "[other]\nC c\n\n"
                   "[color]\n// comment\n; comment\n\n  5 ignored text\n10,20,30\n40 x\n1,1,1\n"
                   "[common]\nKey=1\nVersion=6 trailing\n"
                   "[t3] New title\n"
                   "B b\n      S,2,1,2,3,0\n\n"); // version 28: 3 is the second size
    const RmCodeList* list = file.GetCodeList(2);
    EXPECT_EQ(list->GetTitle(), "New title");
    // A second [t3] section adds to the list and replaces its title. A from the first and B from
    // the second make two; the B under "[t9]" is not among them.
    ASSERT_EQ(list->Amount(), 2u);
    EXPECT_EQ(list->FindCode("A", false)->GetPointDrawData().GetFlags(), 3u);
    // Version 18 has no second size in the row and this block has no fourth row to give one, so
    // the first size 1 is used. For B the same five values and a 0 give second size 3 and flags 0.
    EXPECT_FLOAT_EQ(list->FindCode("A", false)->GetPointDrawData().GetSecondSize(), 1.0f);
    EXPECT_EQ(list->FindCode("B", false)->GetPointDrawData().GetFlags(), 0u);
    EXPECT_FLOAT_EQ(list->FindCode("B", false)->GetPointDrawData().GetSecondSize(), 3.0f);
    EXPECT_EQ(file.GetColor(5), tool::Color(10, 20, 30));
    for (int i = 0; i < RmCodeFile::CodeListCount; ++i) {
        if (i == 2)
            continue;
        EXPECT_EQ(file.GetCodeList(i)->Amount(), 0u) << i;
    }
}

TEST(CodeFile, MalformedLinesNameTheirNumber) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"[t3\nA a\n", "line 1"},
        {"[color]\nx red\n1,2,3\n", "line 2"},
        {"[color]\n1\n1,2\n", "line 3"},
        {"[color]\n1\n1,2,300\n", "line 3"},
        {"[color]\n1\n", "line 2"},
        {"[color]\n1\n[t1]\n", "line 2"},
        {"[t1]\nA a\n      S,blue,1,2,0\n\n", "line 3"},
        {"[t1]\nA a\n      S,1,1e99,2,0\n\n", "line 3"},
        {"[t1]\nA a\n      S,1,nan,2,0\n\n", "line 3"},
        {"[t1]\nA a\n      S,1,1,2,99999999999\n\n", "line 3"},
        {"[t1]\n\nA a\n      S,1,1,2,0,W,x\n\n", "line 4"},
        {"[t1]\nA a\n      ATTR\n      E,e,1=a,x=b\n\n", "line 4"},
        {"[t1]\nA a\n      ATTR\n      E,e,=b\n\n", "line 4"},
        {"[t1]\nA a\n      ATTR\n      E,e,40000=b\n\n", "line 4"},
        {"[t1]\nA a\n      ATTR\n      E,e,1=b @DEF=x\n\n", "line 4"},
        {"[t1]\nA a\n      ATTR\n      E,e,*<a<2<\n\n", "line 4"},
        {"[t1]\nA a\n      ATTR\n      E,e,1=a,\n 2=b,\n *<0<x<\n\n", "line 4"},
        {"[symbol]\nDOT,1:0 0\n\nBAD LINE\n", "line 4"},
        {"[font]\nSTANDARD,Sans,1,0\nBAD\n", "line 3"},
    };
    for (const Case& c : cases) {
        RmCodeFile file;
        try {
            ReadText(file, c.text);
            // Reached only when the read did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << c.text;
            EXPECT_NE(e.Detail().find(c.where), std::string::npos) << c.text << ": " << e.Detail();
        }
    }
}

TEST(CodeFile, FailedReadLeavesFileAsItWas) {
    RmCodeFile file{cairn::Path(kExample)};
    std::string before = WriteText(file, VmVersion28);
    // The [t3] part is well formed and comes before the bad colour line. Code NEW would therefore
    // appear in the file if sections were taken over as they are read, rather than after the whole
    // text has passed.
    EXPECT_THROW(ReadText(file, "[t3]\nNEW n\n\n[color]\n1\nbad\n"), Exception);
    EXPECT_EQ(WriteText(file, VmVersion28), before);
    // A path that does not exist raises no exception here; contents and name stay those of the
    // example.
    file.Read(cairn::Path("/nonexistent/site.cod"));
    EXPECT_EQ(WriteText(file, VmVersion28), before);
    EXPECT_EQ(file.GetName().String(), kExample);
}

TEST(CodeFile, WriteToPathClearsModifiedMark) {
    RmCodeFile file{cairn::Path(kExample)};
    // The mark is set first so that finding it clear afterwards is the work of Write.
    file.SetModified();
    std::string path = ::testing::TempDir() + "/codes_written.cod";
    file.Write(cairn::Path(path), VmVersion23);
    EXPECT_FALSE(file.IsModified());
    // Writing to a path also gives the file that name in place of the example's.
    EXPECT_EQ(file.GetName().String(), path);
    RmCodeFile back{cairn::Path(path)};
    EXPECT_EQ(WriteText(back, VmVersion23), WriteText(file, VmVersion23));
    EXPECT_EQ(FileText(path), WriteText(file, VmVersion23));
    std::remove(path.c_str());
}

TEST(CodeFile, CopyIsDeep) {
    RmCodeFile file{cairn::Path(kExample)};
    RmCodeFile copy(file);
    EXPECT_EQ(WriteText(copy, VmVersion28), WriteText(file, VmVersion28));
    // Equal text would also come from two files that share their codes, so the addresses are
    // compared: the first T3 code and the symbol list must be separate objects.
    EXPECT_NE(copy.GetCodeList(2)->First(), file.GetCodeList(2)->First());
    EXPECT_NE(copy.GetSymbolList(), file.GetSymbolList());
}

} // namespace
