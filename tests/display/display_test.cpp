/*
 * Checks how RmDisplay turns a code and a numeric kind into a code entry and its draw data, how
 * copies share one code file, and how that file is found through the settings. CodeFile() parses a
 * small code file from text in which each code has its own colour, so the colour of a result tells
 * which list and entry answered. The kind selects both the list to search and the point, line or
 * area data to return. The last test reaches the code file through RmAccess and the display of its
 * graph.
 */
#include "tarn/display/display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/cairn/settings.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/stream.h"
#include "support/temp.h"
#include "tarn/codes/code.h"
#include "tarn/codes/codefile.h"
#include "tarn/model/access.h"
#include "tarn/model/point.h"

namespace {

// A code's block: its name, then the point, line and area draw data rows (symbol,
// colour, three sizes, flags) and the attribute count.
std::string Code(const std::string& code, int colour) {
    // The colour goes into all three rows, so it identifies the code whichever draw data is looked
    // at.
    const std::string c = std::to_string(colour);
    return "  " + code + " " + code + "\n      0," + c + ",1.00,0.00,0.00,0\n      0," + c +
           ",0.00,0.00,0.50,0\n      0," + c + ",0.00,0.00,0.00,0\n      0\n\n";
}

// T1 codes have colour 1x, T3 codes 3x, T5 codes 5x, system codes 9x.
std::shared_ptr<RmCodeFile> CodeFile() {
    // "12" stands in both t1 and t3, with colours 12 and 32, so a search in the wrong list cannot
    // pass unnoticed.
    const std::string text = "[common]\n\nVersion=6\n\n[color]\n\n3 1E1EC8\n200,30,30\n\n"
                             "[t1] Surface\n\n" +
                             Code("0", 10) + Code("12", 12) + Code(":7", 17) +
                             "[t3] Feature codes\n\n" + Code("12", 32) + Code(":13", 33) +
                             Code("BR**", 34) + "[t5] Further codes\n\n" + Code("99", 59) +
                             "[system] System codes\n\n" + Code("SYS", 90) + Code("12.5", 91);
    auto file = std::make_shared<RmCodeFile>();
    std::istringstream is(text);
    VmInput in(is, VmVersion18);
    file->Read(in);
    return file;
}

// The table covers T3 with kinds 1, 2, 32 and 64, T5 with 256, 512 and 1024, and T1 with 16, 128
// and 999. Colour 0 means that neither a code nor draw data may be found.
TEST(Display, KindTableWithItsFallbacks) {
    const RmDisplay display(CodeFile());
    struct Case {
        const char* code;
        int kind;
        int colour; // of the code found; 0: none
    };
    for (const Case& c : {
             Case{"12", 1, 32},     // T3
             Case{"BRXY", 2, 34},   // T3 with wildcards (BR**)
             Case{"SYS", 32, 90},   // T3 falls back to the system codes
             Case{"A:12", 1, 0},    // only kind 64 strips the space
             Case{"A:12", 64, 32},  // 'A:12', then ':12', then '12'
             Case{"A:13", 64, 33},  // ':13' before '13'
             Case{"12", 256, 0},    // T5: no T3 code
             Case{"SYS", 512, 0},   // T5 never looks at the system codes
             Case{"99", 1024, 59},  // T5
             Case{"12", 16, 12},    // T1
             Case{"B:7", 128, 17},  // T1 ':7'
             Case{"B:12", 999, 12}, // any other kind as 16
             Case{"13", 16, 0},     // a T3 code is no T1 code
         }) {
        const RmCode* code = display.GetCode(c.code, c.kind);
        if (c.colour == 0) {
            EXPECT_EQ(code, nullptr) << c.code << " " << c.kind;
            EXPECT_EQ(display.GetDraw(c.code, c.kind), nullptr);
            // A missing code has no colour to compare, and the assertion below would end the whole
            // test.
            continue;
        }
        ASSERT_NE(code, nullptr) << c.code << " " << c.kind;
        EXPECT_EQ(code->GetPointDrawData().GetColorIndex(), c.colour) << c.code << " " << c.kind;
    }
}

TEST(Display, DrawDataByKind) {
    const RmDisplay display(CodeFile());
    const RmCode* code = display.GetCode("12", 1);
    ASSERT_NE(code, nullptr);
    // Addresses are compared, so GetDraw() must return the data inside the code, not a copy.
    EXPECT_EQ(display.GetDraw("12", 1), &code->GetPointDrawData());
    EXPECT_EQ(display.GetDraw("12", 2), &code->GetLineDrawData());
    EXPECT_EQ(display.GetDraw("12", 64), &code->GetAreaDrawData());
    const RmCode* t1 = display.GetCode("12", 16);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(display.GetDraw("12", 16), &t1->GetLineDrawData());
    EXPECT_EQ(display.GetDraw("12", 128), &t1->GetAreaDrawData());
    // Kind 7 has no entry of its own: it searches T1 like 16 but returns the point data.
    EXPECT_EQ(display.GetDraw("12", 7), &t1->GetPointDrawData());
    EXPECT_EQ(display.GetColor(3), 0xFFC81E1Eu); // red 200, green 30, blue 30
}

TEST(Display, SetDrawTakesTheSizeAttributesOnlyOfAFoundCode) {
    auto file = CodeFile();
    RmCode* code = file->FindCode(RmCodeFile::FeatureList, "12");
    ASSERT_NE(code, nullptr);
    code->SetPointSizeAttr("DIAMETER");
    code->SetPointSizeFactor(0.5);
    code->SetLineWidthAttr("WIDTH");
    code->SetLineWidthFactor(2);
    RmDisplay display(file);
    // Besides returning the draw data, SetDraw() takes over the size attributes and factors of the
    // code, those for lines too, although kind 1 draws points.
    EXPECT_EQ(display.SetDraw("12", 1), &code->GetPointDrawData());
    EXPECT_EQ(display.GetPointSizeAttribute(), "DIAMETER");
    EXPECT_EQ(display.GetPointSizeFactor(), 0.5);
    EXPECT_EQ(display.GetLineWidthAttribute(), "WIDTH");
    EXPECT_EQ(display.GetLineWidthFactor(), 2);
    // A miss returns null and leaves the values of "12" in place, so a caller must look at the
    // result before using the attributes.
    EXPECT_EQ(display.SetDraw("NOTHING", 1), nullptr);
    EXPECT_EQ(display.GetPointSizeAttribute(), "DIAMETER");
    EXPECT_EQ(display.GetLineWidthFactor(), 2);
}

TEST(Display, CopiesShareTheCodeFile) {
    auto file = CodeFile();
    std::weak_ptr<RmCodeFile> watch = file;
    {
        // The pointer is moved in, so the test keeps no reference and the weak pointer follows the
        // displays alone.
        auto display = std::make_unique<RmDisplay>(std::move(file));
        RmDisplay copy(*display);
        EXPECT_EQ(&copy.GetCodeFile(), &display->GetCodeFile());
        RmDisplay other(nullptr);
        other = copy; // releases its own empty code file
        display.reset();
        EXPECT_FALSE(watch.expired());
        EXPECT_NE(other.GetCode("12", 1), nullptr);
        copy = RmDisplay(nullptr);
        EXPECT_FALSE(watch.expired()); // still held by other
    }
    // The end of the block destroyed the last holder; a reference kept anywhere else would show
    // here.
    EXPECT_TRUE(watch.expired());
}

TEST(Display, LoadsTheCodeFileTheSettingsName) {
    const std::filesystem::path settings = tarn::test::TempPath("display-settings.ini");
    VmIniData& ini = VmIniData::This();
    // The user directory is shared by the whole process, so the old value is kept and put back at
    // the end.
    const std::string userDirectory = ini.GetUserDirectory();
    ini.SetUserDirectory(std::string(TARN_SOURCE_DIR) + "/examples");
    struct Case {
        const char* value;
        bool loaded;
    };
    for (const Case& c : {Case{"site.cod", true},                           // in the user's folder
                          Case{TARN_SOURCE_DIR "/examples/site.cod", true}, // absolute
                          Case{"no-such.cod", false}, Case{"", false}}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // SetFile() names the file. The display is made after both, anew for each value.
        std::ofstream(settings) << "[CODEFILE]\nCodeFile=" << c.value << "\n";
        ASSERT_TRUE(cairn::Settings::SetFile(cairn::Path(settings.string())));
        const RmDisplay display(nullptr);
        EXPECT_EQ(display.GetCode("CP", 1) != nullptr, c.loaded) << c.value;
        EXPECT_EQ(display.GetSymbol("TRIANGLE") != nullptr, c.loaded) << c.value;
    }
    // The settings let go of the temporary file before it is deleted.
    cairn::Settings::SetFile(cairn::Path());
    ini.SetUserDirectory(userDirectory);
    std::filesystem::remove(settings);
}

// Visit() ignores the point, because the test calls nothing but CodeFile().
struct NoVisit : RmAccess {
    using RmAccess::RmAccess;
    bool Visit(RmListPoint*) override { return true; }
};

TEST(Display, AccessFindsTheCodeFileOfTheGraphsDisplay) {
    RmDisplay display(CodeFile());
    VmDisplay plain;
    VmGraph graph;
    // The access is made once, while the graph has no display. The changing answers below show
    // that CodeFile() asks the graph on each call and keeps nothing from construction.
    NoVisit access(&graph);
    EXPECT_EQ(access.CodeFile(), nullptr); // no display
    graph.SetDisplay(&plain);
    EXPECT_EQ(access.CodeFile(), nullptr); // a display of another kind
    graph.SetDisplay(&display);
    EXPECT_EQ(access.CodeFile(), &display.GetCodeFile());
    const NoVisit& constant = access;
    EXPECT_EQ(constant.CodeFile(), &display.GetCodeFile());
    NoVisit none(nullptr);
    EXPECT_EQ(none.CodeFile(), nullptr);
}

} // namespace
