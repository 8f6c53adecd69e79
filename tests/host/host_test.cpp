// A host program: it includes the public interface only and links the shared
// library, so every call here must reach an exported symbol. A class or function
// that hosts need and that is not exported fails this program's link.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tarn/tarn.h"

namespace {

// Lays the points out on a rising line: i = 3 gives (30, 15, 103) with T3 "TREE" and T4 "4". Even
// i gets "SPOT", so the codes alternate. The extent, sort and label checks below rest on these
// numbers.
std::unique_ptr<RmMapFile> SmallSite() {
    auto file = RmMapFile::Create();
    for (int i = 0; i < 4; ++i) {
        auto* point =
            new RmPoint(VmCoord(10.0 * i, 5.0 * i, 100.0 + i), RmListPoint::TypeListPoint);
        point->SetString(tarn::field::T3, i % 2 ? "TREE" : "SPOT");
        point->SetString(tarn::field::T4, std::to_string(i + 1));
        file->GetPoints()->Add(point);
    }
    return file;
}

} // namespace

TEST(Host, BuildsSavesOpensAndWalksAMapFile) {
    auto file = SmallSite();
    std::ostringstream csv;
    EXPECT_EQ(RmExportPoints(*file, csv), 4u);

    auto imported = RmMapFile::Create();
    std::istringstream in(csv.str());
    EXPECT_EQ(RmImportPoints(in, *imported), 4u);
    const RmMapFileSummary summary = RmSummarize(*imported);
    EXPECT_EQ(summary.points, 4u);
    EXPECT_DOUBLE_EQ(summary.extent.maxX, 30.0);

    // The points go in as SPOT TREE SPOT TREE, so the expected string can come about just by a
    // reordering. The walk ends when NextPoint answers null.
    imported->Sort("3X", 0);
    std::string codes;
    for (RmPoint* p = imported->FirstPoint(); p; p = imported->NextPoint(p))
        codes += p->GetString(tarn::field::T3) + " ";
    EXPECT_EQ(codes, "SPOT SPOT TREE TREE ");
}

TEST(Host, CatchesTheLibrarysException) {
    const char foreign[] = "not a map file at all";
    try {
        // sizeof counts the closing zero byte, 22 in all, so one less passes the 21 characters of
        // the text.
        RmMapFile::FromBytes(foreign, sizeof foreign - 1);
        FAIL() << "a foreign file loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileFormat);
    }
}

TEST(Host, ReadsACodeFile) {
    RmCodeFile codes(cairn::Path(TARN_SOURCE_DIR "/examples/site.cod"));
    EXPECT_NE(codes.FindCode(RmCodeFile::FeatureList, "HDG"), nullptr);
    EXPECT_STRNE(tarn::Version(), "");
}

TEST(Host, KeepsVolumeSettingsAndResults) {
    // Declared ahead of the settings that refer to it, so it is destroyed after them.
    auto border = RmMapFile::Create();
    RmVolumeSettings settings("site");
    settings.selection = {"*:11"};
    settings.SetBorder(border.get());
    RmVolumeSettings copy = settings;
    // Counted while both settings and its copy are alive; a copy that did not register its
    // reference would leave the count lower.
    EXPECT_EQ(border->GetRefCount(), 2u);
    std::string area;
    EXPECT_FALSE(copy.InsideBorder(VmCoord(1, 1), area));
    EXPECT_FALSE(copy.CheckBorderOverlap());

    RmVolumeSet set("10.000");
    RmVolume row("", "11");
    row.Set(RmVolume::Volume, 3.0);
    set.Add("A", row, 1.0);
    set.Add("", RmVolume("", "12"), 1.0);
    // The set holds rows 11 and 12, but the selection names "*:11" alone, so one row is left.
    settings.CheckVolumes(set);
    ASSERT_EQ(set.size(), 1u);
    settings.groups.Add("North", set);
    // A second Add under the same name adds up instead of replacing: 3.0 and 3.0 give the 6.0
    // below.
    settings.groups.Add("North", set);
    EXPECT_EQ(settings.groups.Find("North")->Find("*", "11")->Get(RmVolume::Volume), 6.0);

    cairn::Config config;
    EXPECT_TRUE(settings.Save(config));
    RmVolumeSettings loaded;
    loaded.Load(config);
    EXPECT_EQ(loaded.selection, settings.selection);
}

namespace {

// A host's parser with a keyword of its own, falling back to the library's.
class HostParser : public RmMacroParser {
public:
    using RmMacroParser::RmMacroParser;
    bool Parse(std::string& result, const std::string& keyword, const std::string& format,
               const VmProject* project, const RmFile* file) override {
        if (keyword == "HOST") {
            result = "surveyor";
            return true;
        }
        // Without this fallback #NAME and #SCALE would no longer reach the library's own
        // expansion.
        return RmMacroParser::Parse(result, keyword, format, project, file);
    }
};

} // namespace

TEST(Host, ExpandsMacrosLabelsPointsAndDrawsPictures) {
    auto file = SmallSite();
    file->SetPath(cairn::Path("/survey/site.xy"));
    file->GetFilePoint().SetString("CLIENT", "Lee");
    VmGraph graph;
    graph.SetScale(500);
    HostParser parser(&graph, 0);
    std::string text = "#HOST for $CLIENT, #NAME #SCALE";
    // Each piece has its own source: #HOST the override above, $CLIENT the string set on the file
    // point, #NAME the last part of the path and #SCALE the graph's 500.
    EXPECT_EQ(ConvertVariables(text, nullptr, file.get(), nullptr, parser, 2),
              "surveyor for Lee, site.xy 1:500");

    VmSettPoint settings;
    settings.labelKind = 0x8 | labelkind::Z;
    settings.labelSwitches = labelswitch::MapPoints;
    settings.decimals = 1;
    graph.SetSettPoint(&settings);
    std::string label;
    // The first point has T4 "1" and height 100; with one decimal that makes the two parts "1" and
    // "100.0", in line with the returned 2.
    EXPECT_EQ(file->FirstPoint()->GetLabel(label, &graph), 2);
    EXPECT_EQ(label, "1|100.0");
    auto target = RmMapFile::Create();
    file->Picture(target.get(), &graph);
    int texts = 0;
    for (const RmPoint* p = target->GetTexts()->First(); p != target->GetTexts()->End();
         p = p->GetNext())
        ++texts;
    // Four points with two label parts each make eight texts.
    EXPECT_EQ(texts, 8);

    RmPictureContext context(target.get(), &graph, 0);
    context.StartLine(VmCoord(0, 0), "300", 0, 0);
    context.ContinueLine(VmCoord(5, 5));
    // The line is built up over three calls in this order, and the target's list is looked at
    // after the closing one.
    context.EndLine(0);
    EXPECT_EQ(target->GetLines()->Last()->GetString(tarn::field::T3), "300");

    RmData record;
    SetControlAttrib(&record, VmCoord(0.1, 0.2));
    VmCoord deviation;
    tool::Angle direction;
    EXPECT_EQ(GetControlAttrib(&record, deviation, direction), 0x3u);
    EXPECT_EQ(ClearControlAttrib(&record), 0x3u);
}
