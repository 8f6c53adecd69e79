/*
 * Calls the command functions directly, with string streams in place of the program's output and
 * error streams, and checks their status, their text and the files they leave. The fixture gives
 * the tests a scratch folder, and Site() imports the example into it as the starting map for
 * further commands. The streams out and err belong to the fixture and gather the text of
 * successive calls, so a test takes a local stream where one command's text must stand alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/temp.h"
#include "tools/command.h"

namespace {

namespace fs = std::filesystem;
using namespace tarn::cli;

const std::string kSite = std::string(TARN_SOURCE_DIR) + "/examples/site.csv";
const std::string kCodes = std::string(TARN_SOURCE_DIR) + "/examples/site.cod";

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tarn::test::TempPath("dir");
        fs::create_directories(dir);
    }
    // Also runs after a failed ASSERT, which only leaves the test body, so the folder goes either
    // way.
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }

    // Imports the example site into a map file of the folder.
    std::string Site(const char* name = "site.xy", int version = 28) {
        ImportOptions import{kSite, Path(name), {version, false}, {}};
        // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed
        // import the caller still gets the path.
        EXPECT_EQ(RunImport(import, out, err), StatusDone) << err.str();
        return Path(name);
    }

    std::ostringstream out, err;
    fs::path dir;
};

TEST_F(CommandTest, InfoWritesItsReportToTheStream) {
    const std::string site = Site();
    EXPECT_EQ(RunInfo({site, true}, out, err), StatusDone);
    EXPECT_EQ(err.str(), "");
    // Parsing rejects trailing text, so this also requires that the import in Site() wrote nothing
    // to out.
    const auto json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json["path"], site);
    EXPECT_EQ(json["points"], 124);
    EXPECT_EQ(json["lines"], 7);
    EXPECT_EQ(json["line_points"], 216);

    std::ostringstream text;
    EXPECT_EQ(RunInfo({site, false}, text, err), StatusDone);
    EXPECT_NE(text.str().find("type:        49 (Map file)\n"), std::string::npos) << text.str();
}

TEST_F(CommandTest, ErrorsGoToTheErrorStreamWithTheirStatus) {
    // Runs before Site() because both streams are compared whole and must hold this call's text
    // alone.
    EXPECT_EQ(RunInfo({Path("missing.xy"), false}, out, err), StatusFailed);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "tarn: " + Path("missing.xy") +
                             ": The file cannot be opened: No such file or directory\n");

    const std::string site = Site();
    std::ostringstream usage;
    // The sort keys are separated by commas; "-$" names no field after its prefixes, which is a
    // usage error and must leave no output file.
    EXPECT_EQ(RunSort({site, Path("sorted.xy"), "-$,X", {}}, out, usage), StatusUsage);
    EXPECT_NE(usage.str().find("\"-$\" has prefixes only"), std::string::npos) << usage.str();
    EXPECT_FALSE(fs::exists(Path("sorted.xy")));
}

TEST_F(CommandTest, ConvertSortExportImportRoundTrip) {
    const std::string site = Site();
    // Each step reads the file written by the one before, hence ASSERT: going on after a failure
    // would only add follow-up errors.
    ASSERT_EQ(RunConvert({site, Path("v23.xy"), {23, false}}, out, err), StatusDone) << err.str();
    ASSERT_EQ(RunSort({Path("v23.xy"), Path("sorted.xy"), "3X", {}}, out, err), StatusDone)
        << err.str();
    ASSERT_EQ(RunExport({Path("sorted.xy"), Path("sorted.csv")}, out, err), StatusDone);
    ASSERT_EQ(RunImport({Path("sorted.csv"), Path("again.xy"), {}, {"SITE=Mill"}}, out, err),
              StatusDone)
        << err.str();
    std::ostringstream info;
    ASSERT_EQ(RunInfo({Path("again.xy"), true}, info, err), StatusDone);
    const auto json = nlohmann::json::parse(info.str());
    // The same counts as for the freshly imported site: neither version 23 nor the CSV file may
    // lose points.
    EXPECT_EQ(json["points"], 124);
    EXPECT_EQ(json["line_points"], 216);
    EXPECT_EQ(json["attributes"]["SITE"], "Mill");
    EXPECT_EQ(err.str(), "");
}

TEST_F(CommandTest, Version18CutsAreWarnedOrRefused) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // import reads it.
    std::ofstream(Path("long.csv")) << "X,Y,Z,LongName1,LongName2\n1,2,3,a,b\n";
    ImportOptions import{Path("long.csv"), Path("long.xy"), {18, false}, {}};
    EXPECT_EQ(RunImport(import, out, err), StatusDone);
    // Both ids have nine characters and become the same "LongName" when cut to eight; without
    // strict this is a warning and the status stays StatusDone.
    EXPECT_EQ(err.str(), "tarn: " + Path("long.xy") +
                             ": warning: version 18 keeps only 8 characters of an attribute "
                             "id: LongName1 (LongName), LongName2 (LongName)\n");
    std::ostringstream strict;
    import.out = Path("strict.xy");
    import.write.strict = true;
    EXPECT_EQ(RunImport(import, out, strict), StatusFailed);
    EXPECT_NE(strict.str().find("(--strict)"), std::string::npos) << strict.str();
    EXPECT_FALSE(fs::exists(Path("strict.xy")));
}

TEST_F(CommandTest, CodesListsPerList) {
    EXPECT_EQ(RunCodes({kCodes, false}, out, err), StatusDone);
    EXPECT_NE(out.str().find("[T3]\n"), std::string::npos);
    EXPECT_NE(out.str().find("RCL  Road centre line"), std::string::npos);
    std::ostringstream json;
    EXPECT_EQ(RunCodes({kCodes, true}, json, err), StatusDone);
    EXPECT_EQ(nlohmann::json::parse(json.str())["T3"][0]["code"], "#DEFAULT");
}

TEST_F(CommandTest, OutputOntoTheInputIsRefused) {
    const std::string site = Site();
    // Taken before the refused calls, to show that none of them truncated or rewrote the map.
    const auto before = fs::file_size(site);
    EXPECT_EQ(RunExport({site, site}, out, err), StatusFailed);
    EXPECT_EQ(RunConvert({site, site, {}}, out, err), StatusFailed);
    EXPECT_EQ(RunImport({kSite, kSite, {}, {}}, out, err), StatusFailed);
    EXPECT_EQ(fs::file_size(site), before);
    EXPECT_NE(err.str().find("the output is the input file"), std::string::npos) << err.str();
}

TEST_F(CommandTest, ClipThenDensifyReportTheirCounts) {
    const std::string site = Site();
    ASSERT_EQ(RunClip({site, Path("part.xy"), "2000,5000,2100,5050", false, {}}, out, err),
              StatusDone)
        << err.str();
    EXPECT_EQ(out.str(), "removed 253 points, added 4 crossings\n");
    // Empties the stream so that the next check sees only the densify report.
    out.str("");
    ASSERT_EQ(RunDensify({Path("part.xy"), Path("dense.xy"), 0.5, {}}, out, err), StatusDone)
        << err.str();
    EXPECT_NE(out.str().find("line points 63 -> "), std::string::npos) << out.str();
    std::ostringstream info;
    ASSERT_EQ(RunInfo({Path("dense.xy"), true}, info, err), StatusDone);
    const auto j = nlohmann::json::parse(info.str());
    EXPECT_EQ(j["lines"], 6);
    // 2100 is the largest X of the clip window; the added points must not pass it.
    EXPECT_LE(j["extent"]["max"][0].get<double>(), 2100.0);
    EXPECT_GT(j["line_points"].get<int>(), 63);

    std::ostringstream usage;
    // Two numbers instead of the window's four, then a distance of 0: both are usage errors, and
    // one check of the shared output name covers both.
    EXPECT_EQ(RunClip({site, Path("bad.xy"), "1,2", false, {}}, out, usage), StatusUsage);
    EXPECT_EQ(RunDensify({site, Path("bad.xy"), 0, {}}, out, usage), StatusUsage);
    EXPECT_FALSE(fs::exists(Path("bad.xy")));
}

} // namespace
