/*
 * Exercises GmResultFile, which collects text written with stdio to its stream in a temporary file
 * until Copy moves the pending part to the result file in the user folder. Depending on the
 * settings section, Copy adds headers and a margin or builds a document from a template, with
 * macros filled in from a file source or a file list. The fixture gives each test its own user
 * folder, and the tests set their keys before they construct the result that uses them. Copies of
 * a result, failing writes and the check of column formats are covered as well.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include "platform/cairn/settings.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "tarn/base/constants.h"
#include "tarn/files/filelist.h"
#include "tarn/files/mapfile.h"
#include "tarn/text/filesource.h"
#include "tarn/text/resultfile.h"

namespace fs = std::filesystem;

namespace {

// A user folder of its own, the settings section "RESULTTEST" cleared of what a test
// set, and a map file as the active file.
class ResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tarn-result-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        savedDirectory_ = VmIniData::This().GetUserDirectory();
        VmIniData::This().SetUserDirectory(folder_.string());
        // Settings live for the whole process, so a key set by one test would otherwise still hold
        // in the next.
        for (const char* key :
             {"ResultMargin", "FileHeader", "CalcHeader", "Document", "ShowT1", "ShowT4", "ShowX",
              "ShowY", "ShowZ", "FormatT1", "FormatX", "FormatZ"})
            cairn::Settings::GetConfig().SetString("RESULTTEST", key, "");
        map_.SetPath(cairn::Path("/survey/site.xy"));
        map_.GetFilePoint().SetString("SURVEYOR", "Kim\\Lee");
    }
    void TearDown() override {
        VmIniData::This().SetUserDirectory(savedDirectory_);
        fs::remove_all(folder_);
    }
    static void Set(const char* key, const std::string& value) {
        cairn::Settings::GetConfig().SetString("RESULTTEST", key, value);
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
    std::string savedDirectory_;
    RmMapFile map_;
    VmGraph graph_;
    RmFixedFileSource source_{&map_, &graph_};
};

TEST_F(ResultTest, ResultPathAndQuotedMargin) {
    // The quotes are taken off and the blanks inside them kept; single quotes work the same way in
    // the next test.
    Set("ResultMargin", "\"    \"");
    GmResultFile result(nullptr, "RESULTTEST", &source_, cairn::Path());
    EXPECT_EQ(result.GetResultPath().String(), Path("calc.txt"));
    EXPECT_EQ(result.GetMargin(), "    ");
    GmResultFile named(nullptr, "RESULTTEST", &source_, cairn::Path("volumes.txt"));
    EXPECT_EQ(named.GetResultPath().String(), Path("volumes.txt"));
}

// The file header appears once, at the start of the result file, and the calculation header at
// each Copy with pending text. Both get a line end added: file.hdr already ends with one, which
// gives the blank line after B, while calc.hdr has none. The margin goes in front of result lines
// but not of headers.
TEST_F(ResultTest, HeadersGoInFrontOfEachCalculation) {
    Write("file.hdr", "A\nB\n");
    Write("calc.hdr", "== #NAME $SURVEYOR");
    Set("FileHeader", "file.hdr");
    Set("CalcHeader", "calc.hdr");
    Set("ResultMargin", "'> '");
    GmResultFile result(nullptr, "RESULTTEST", &source_, cairn::Path());
    ASSERT_NE(result.stream, nullptr);
    EXPECT_NE(result.GetTemporaryPath().GetName().find("Kestrel-CALC-"), std::string::npos);
    std::fputs("first\n", result.stream);
    result.Copy();
    std::fputs("second\nthird", result.stream);
    result.Copy();
    const std::string expected = "A\nB\n\n== site.xy Kim\\Lee\n> first\n"
                                 "== site.xy Kim\\Lee\n> second\n> third";
    EXPECT_EQ(Read("calc.txt"), expected);
    // Nothing pending: nothing appended.
    result.Copy();
    EXPECT_EQ(Read("calc.txt"), expected);
}

TEST_F(ResultTest, MacrosReadTheFileListAsItIsAtEachCopy) {
    Write("calc.hdr", "#NAME #SCALE");
    Set("CalcHeader", "calc.hdr");
    graph_.SetScale(500);
    // Over the list itself and over a source of the list.
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "file list" : "file list source");
        fs::remove(Path("calc.txt"));
        RmFileList list(&graph_);
        auto* first = new RmMapFile;
        first->SetPath(cairn::Path("/survey/first.xy"));
        auto* second = new RmMapFile;
        second->SetPath(cairn::Path("/survey/second.xy"));
        list.Add(first, false);
        list.Add(second, false);
        RmFileListSource files(list);
        GmResultFile result = direct ? GmResultFile(nullptr, "RESULTTEST", &list, cairn::Path())
                                     : GmResultFile(nullptr, "RESULTTEST", &files, cairn::Path());
        std::fputs("a\n", result.stream);
        result.Copy();
        ASSERT_TRUE(list.SetActive(first));
        std::fputs("b\n", result.stream);
        // A copy reads the same list.
        GmResultFile copy(result);
        copy.Copy();
        // Without files #NAME is empty, while #SCALE still comes from the graph, hence the last
        // header that begins with a blank.
        list.Clear();
        std::fputs("c\n", copy.stream);
        copy.Copy();
        EXPECT_EQ(Read("calc.txt"), "second.xy 1:500\na\nfirst.xy 1:500\nb\n 1:500\nc\n");
    }
}

TEST_F(ResultTest, LongLinesAreCopiedInChunks) {
    Set("ResultMargin", "|");
    GmResultFile result(nullptr, "RESULTTEST", nullptr, cairn::Path());
    // The 1200 characters go out as 510 + 510 + 180, each piece with the margin in front, so the
    // bar also lands inside the line.
    const std::string line(1200, 'x');
    std::fputs((line + "\nend\n").c_str(), result.stream);
    result.Copy();
    const std::string text = Read("calc.txt");
    EXPECT_EQ(text, "|" + line.substr(0, 510) + "|" + line.substr(0, 510) + "|" +
                        line.substr(0, 180) + "\n|end\n");
}

TEST_F(ResultTest, DocumentsFromTemplates) {
    // The line that holds #datafile, written in either case, is replaced whole by the results, so
    // the words around it vanish. The result named calc takes the extension of the template.
    Write("doc.txt", "Report of #NAME\nResults: #datafile here\n#COORDLIST\nend");
    Set("Document", "doc.txt");
    GmResultFile result(nullptr, "RESULTTEST", &source_, cairn::Path("calc"));
    std::fputs("1 2 3\n4 5 6\n", result.stream);
    result.Copy();
    EXPECT_EQ(Read("calc.txt"), "Report of site.xy\n1 2 3\n4 5 6\n\nend\n");

    // Rebuilt by Copy even without new text.
    Write("doc.txt", "only #NAME");
    // The new document replaces the old one instead of being appended, and the template is read
    // again, so its changed text shows.
    result.Copy();
    EXPECT_EQ(Read("calc.txt"), "only site.xy\n");
}

TEST_F(ResultTest, RichTextIsEscaped) {
    // The template's own braces and control words pass unchanged; the inserted values and the
    // result text are escaped, and each result line ends in \par.
    Write("doc.rtf", "{\\rtf1 $SURVEYOR $TEAM\n#DATAFILE\n}");
    Set("Document", "doc.rtf");
    map_.GetFilePoint().SetString("TEAM", "{A}");
    GmResultFile result(nullptr, "RESULTTEST", &source_, cairn::Path("out"));
    std::fputs("C:\\data {x}\n", result.stream);
    result.Copy();
    EXPECT_EQ(Read("out.rtf"), "{\\rtf1 Kim\\\\Lee \\{A\\}\nC:\\\\data \\{x\\}\\par\n\\par\n}\n");
}

TEST_F(ResultTest, HeaderAndFieldsByTheColumnFormats) {
    Set("ShowT1", "1");
    Set("ShowT4", "0");
    Set("ShowX", "0");
    Set("ShowY", "0");
    Set("ShowZ", "1");
    // T1 and Z hold no conversion, so both columns fall back to their default formats. The columns
    // switched off leave no gap in the header.
    Set("FormatT1", "T1");
    Set("FormatZ", "Z");
    GmResultFile result(nullptr, "RESULTTEST", nullptr, cairn::Path());
    EXPECT_EQ(result.Header(), "      T1           Z");

    Set("FormatT1", "%-10s|");
    Set("FormatZ", "%n%s");
    GmResultFile formatted(nullptr, "RESULTTEST", nullptr, cairn::Path());
    EXPECT_EQ(formatted.Header(), "T1                   Z");
    RmPoint point(VmCoord(1, 2, 3.14159), RmListPoint::TypeListPoint);
    point.SetString(tarn::field::T1, "P1");
    // The unsound Z format gives way to the default.
    EXPECT_EQ(formatted.Fields(point), "P1        |       3.142");
    formatted.Fields(point);
    formatted.Fields(point);
    // Each Fields call counts as a row, three here; the Header call before them does not.
    EXPECT_EQ(formatted.GetRowCount(), 3);
}

TEST(ResultFormat, OnlySoundFormatsPass) {
    struct Case {
        const char* format;
        bool real;
        bool sound;
        int width;
        const char* canonical;
    };
    // A sound format has exactly one conversion of the column's kind, %s for text or a floating
    // one for numbers, besides plain text and %%. A %n would write through a pointer, and %*s
    // would take its width from an argument that is not passed. Excessive widths and precisions,
    // such as 65 and 30, are refused too. The canonical form drops the l of %12.3lf, and a
    // negative width means left-aligned.
    const Case cases[] = {
        {"%-10s", false, true, -10, "%-10s"},  {"%12.3f", true, true, 12, "%12.3f"},
        {"%12.3lf", true, true, 12, "%12.3f"}, {"x=%+.2e m", true, true, 0, "x=%+.2e m"},
        {"%%%s", false, true, 0, "%%%s"},      {"%s%s", false, false, 0, ""},
        {"%n", false, false, 0, ""},           {"%d", true, false, 0, ""},
        {"%f", false, false, 0, ""},           {"%s", true, false, 0, ""},
        {"%999s", false, false, 0, ""},        {"%65s", false, false, 0, ""},
        {"%.30f", true, false, 0, ""},         {"%*s", false, false, 0, ""},
        {"plain", false, false, 0, ""},        {"%", false, false, 0, ""},
        {"%10", true, false, 0, ""},
    };
    for (const Case& c : cases) {
        std::string canonical;
        // No row expects 99, so a width that was not written shows up.
        int width = 99;
        EXPECT_EQ(GmResultFile::CheckFormat(c.format, c.real, &canonical, &width), c.sound)
            << c.format;
        if (c.sound) {
            EXPECT_EQ(canonical, c.canonical) << c.format;
            EXPECT_EQ(width, c.width) << c.format;
        }
    }
}

TEST_F(ResultTest, CopiesHaveStreamsOfTheirOwn) {
    auto* result = new GmResultFile(nullptr, "RESULTTEST", nullptr, cairn::Path());
    std::fputs("pending\n", result->stream);
    // The pending text goes along into the copy's own temporary file, so it survives the deletion
    // of the original, which removes the other one.
    GmResultFile copy(*result);
    EXPECT_NE(copy.stream, result->stream);
    EXPECT_NE(copy.GetTemporaryPath(), result->GetTemporaryPath());
    const cairn::Path temporary = result->GetTemporaryPath();
    delete result;
    EXPECT_FALSE(temporary.Exists());
    copy.Copy();
    EXPECT_EQ(Read("calc.txt"), "pending\n");
    GmResultFile assigned(nullptr, "RESULTTEST", nullptr, cairn::Path("other"));
    assigned = copy;
    EXPECT_EQ(assigned.GetResultPath(), copy.GetResultPath());
    EXPECT_NE(assigned.stream, copy.stream);
    copy.Close();
    EXPECT_EQ(copy.stream, nullptr);
    copy.Copy(); // closed: nothing
}

TEST_F(ResultTest, AResultFileThatCannotBeWrittenIsReported) {
    GmResultFile result(nullptr, "RESULTTEST", nullptr, cairn::Path("missing/folder/calc.txt"));
    std::fputs("kept\n", result.stream);
    EXPECT_THROW(result.Copy(), Exception);
    // The text is still pending and goes out once the folder is there.
    fs::create_directories(Path("missing/folder"));
    result.Copy();
    EXPECT_EQ(Read("missing/folder/calc.txt"), "kept\n");
}

TEST_F(ResultTest, AFailedAppendIsTakenBack) {
    Write("calc.txt", "first\n");
    GmResultFile result(nullptr, "RESULTTEST", nullptr, cairn::Path());
    const std::string text(100, 'x');
    std::fputs((text + "\n").c_str(), result.stream);
    // Puts the 101 bytes into the temporary file before the limit applies; a flush inside Copy
    // could otherwise fail there and not at calc.txt.
    std::fflush(result.stream);
    // Files may not grow past 20 bytes: the append fails part way.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write past the
    // limit returns an error that Copy can report.
    auto* const handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone allows it to be raised again. The file already has 6 bytes, so
    // 14 of the 101 fit before the write fails.
    small.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Caught by hand so that the message can be searched for the file name, and so that the checks
    // run after the limit and the signal handler are back.
    bool thrown = false;
    try {
        result.Copy();
    } catch (const Exception& e) {
        thrown = std::string(e.what()).find("calc.txt") != std::string::npos;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(Read("calc.txt"), "first\n");
    result.Copy();
    EXPECT_EQ(Read("calc.txt"), "first\n" + text + "\n");
}

} // namespace
