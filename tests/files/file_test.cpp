/*
 * Checks what a file object keeps besides its data: type names, the file point written in the
 * header, copies, the path during saves, and the settings point used while drawing. Recovery
 * settings, resources and configuration are reached through static calls and outlive a test, so
 * tests that change them set them back at the end. ThrowingFile notes the drawing state from
 * inside a draw call and then throws, which shows what is restored afterwards.
 */
#include <gtest/gtest.h>

#include "support/temp.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/mapfile_fixture.h"
#include "platform/cairn/resource.h"
#include "platform/cairn/settings.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "tarn/base/constants.h"

namespace {

namespace fs = std::filesystem;

TEST(FileTypes, Table) {
    struct Case {
        unsigned short type;
        const char* extension;
        const char* key;
    };
    // An empty key marks a type without a name. The last two rows show it: 12 and 0 give an empty
    // name but still the extension xy, as type 49 does.
    const Case cases[] = {
        {49, "xy", "VA_TYPE_VECTOR"},
        {59, "ob", "VA_TYPE_OBSERVATION"},
        {69, "xy", "VA_TYPE_RASTER"},
        {79, "tm", "VA_TYPE_MODEL"},
        {89, "ml", "VA_TYPE_SECTION"},
        {98, "cs", "VA_TYPE_CROSS"},
        {99, "pr", "VA_TYPE_PROFILE"},
        {109, "sq", "VA_TYPE_SQUARE"},
        {119, "br", "VA_TYPE_BORE"},
        {129, "rg", "VA_TYPE_ROAD"},
        {12, "xy", ""},
        {0, "xy", ""},
    };
    for (const Case& c : cases) {
        std::string extension, name;
        RmFile::GetExtension(c.type, extension);
        EXPECT_EQ(extension, c.extension) << c.type;
        RmFile::GetTypeName(c.type, name, false);
        EXPECT_EQ(name, *c.key ? cairn::Resource::Find(c.key) : std::string()) << c.type;
    }
    // With true the name comes back in lower case. The text goes into static resources, hence the
    // Reset afterwards.
    cairn::Resource::Add("VA_TYPE_CROSS", "Cross Sections");
    std::string name;
    RmFile::GetTypeName(98, name, true);
    EXPECT_EQ(name, "cross sections");
    cairn::Resource::Reset();
    RmMapFile map;
    map.GetTypeName(name, false);
    EXPECT_EQ(name, cairn::Resource::Find("VA_TYPE_VECTOR"));
    map.GetExtension(name);
    EXPECT_EQ(name, "xy");
}

TEST(File, NewFilePointAndHeader) {
    RmMapFile map;
    EXPECT_EQ(map.GetFilePoint().GetString(tarn::field::T3), "FILE");
    EXPECT_EQ(map.GetFilePoint().GetType(), RmListPoint::TypeListPoint);
    EXPECT_EQ(map.GetBaseValue(), 500);
    EXPECT_EQ(map.GetSettPoint()->GetName(), "FILEPOINT");
    EXPECT_FALSE(map.GetSettPoint()->flags & VmSettPoint::FlagOwnFile);
    EXPECT_EQ(map.GetElementColor(), 0xFF0000FFu);
    for (int i = 0; i < 6; ++i) {
        if (i != 2) {
            EXPECT_TRUE(map.GetFilePoint().IsEmpty(i)) << i;
        }
    }

    // The header carries the free attributes only, not the fields.
    for (VmFileVersion v : {VmVersion18, VmVersion23, VmVersion28}) {
        std::ostringstream os;
        VmOutput out(os, v);
        map.WriteFileHeader(out);
        EXPECT_EQ(os.str().size(), VmFile::HeaderBytes) << v;
    }
    // One free attribute makes the header grow by exactly its SizeAttribs. The reader must use up
    // all these bytes, or data after the header would be read from the wrong place.
    map.GetFilePoint().SetString("CLIENT", "County");
    std::ostringstream os;
    VmOutput out(os, VmVersion28);
    map.WriteFileHeader(out);
    EXPECT_EQ(os.str().size(), VmFile::HeaderBytes + map.GetFilePoint().SizeAttribs(VmVersion28));
    std::istringstream is(os.str());
    VmInput in(is);
    RmMapFile back;
    back.ReadFileHeader(in);
    EXPECT_EQ(back.GetFilePoint().GetString("CLIENT"), "County");
    EXPECT_TRUE(in.AtEnd());
}

TEST(File, CopiesHaveTheirOwnSettingsAndNoIndex) {
    RmMapFile map;
    map.SetIndex(4);
    map.SetBaseValue(77);
    map.GetFilePoint().SetString("CLIENT", "County");
    map.GetSettPoint()->level = 3;
    // A copy takes the base value and the attributes but starts at index 0 with a settings point
    // of its own, so it has level 1 and not the source's 3.
    RmMapFile copy(map);
    EXPECT_EQ(copy.GetIndex(), 0);
    EXPECT_EQ(copy.GetBaseValue(), 77);
    EXPECT_EQ(copy.GetFilePoint().GetString("CLIENT"), "County");
    EXPECT_NE(copy.GetSettPoint(), map.GetSettPoint());
    EXPECT_EQ(copy.GetSettPoint()->level, 1);

    // Assignment differs from copying: index 3 does come along, while the target keeps the
    // settings point object it had.
    RmDummyFile a, b;
    a.SetIndex(3);
    a.GetFilePoint().Set(1, 2);
    VmSettPoint* own = b.GetSettPoint();
    b = a;
    EXPECT_EQ(b.GetIndex(), 3);
    EXPECT_DOUBLE_EQ(b.GetFilePoint().Y(), 2);
    EXPECT_EQ(b.GetSettPoint(), own);
}

TEST(File, DummyFileHoldsNothing) {
    RmDummyFile dummy;
    RmMapFile map;
    EXPECT_EQ(dummy.Amount(), 0u);
    EXPECT_EQ(dummy.ItemSize(VmVersion28), 0u);
    EXPECT_EQ(dummy.MaxField(3, true), 0);
    EXPECT_EQ(dummy.ClipRect(tool::Box(0, 0, 1, 1), 0), 0u);
    EXPECT_EQ(dummy.PickSelectedPoints(&map), 0u);
    EXPECT_EQ(dummy.Clone(), nullptr);
    EXPECT_FALSE(dummy.Move(&map));
    EXPECT_TRUE(dummy.GetArea(nullptr).Empty());
    tool::Box ab = dummy.GetABArea(true);
    EXPECT_FALSE(ab.Empty());
    EXPECT_DOUBLE_EQ(ab.maxX, 0);
}

TEST(File, TransformOfAFileWithoutCoordinatesStillInvalidates) {
    RmMapFile map;
    map.GetPoints()->Add(fixture::Point(1, 1, 0, "1"));
    // Reading the area before the transform matters: only an area already worked out can go stale.
    // The point at x 1 must then give 11, not the old 1.
    EXPECT_DOUBLE_EQ(map.GetArea(nullptr).maxX, 1);
    auto shift = cairn::AffineTransformation(10, 0, 1, 0, 0, 1);
    map.Transform(&shift);
    // A file point without coordinates must not gain any, so x stays 0 and does not become 10.
    // Once set to 1, it moves to 11.
    EXPECT_FALSE(map.GetFilePoint().HasX());
    EXPECT_DOUBLE_EQ(map.GetFilePoint().X(), 0);
    EXPECT_DOUBLE_EQ(map.GetArea(nullptr).maxX, 11);
    map.GetFilePoint().Set(1, 2);
    map.Transform(&shift);
    EXPECT_DOUBLE_EQ(map.GetFilePoint().X(), 11);
}

class Recovery : public ::testing::Test {
protected:
    // Removing the directory first clears what an earlier run may have left.
    void SetUp() override {
        dir_ = tarn::test::TempPath("recovery");
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "rec");
        VmIniData::This().SetRecoveryDirectory((dir_ / "rec").string());
        VmIniData::This().SetRecoveryFiles(true);
    }
    // Recovery is switched off before the directory goes, so that no later test writes a copy to a
    // place that is gone.
    void TearDown() override {
        VmIniData::This().SetRecoveryFiles(false);
        VmIniData::This().SetRecoveryDirectory("");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(Recovery, SaveTempNameWritesVersion23AndTheFileKeepsItsPath) {
    cairn::Path path((dir_ / "site.xy").string());
    cairn::Path recovery;
    {
        auto map = fixture::FullMap();
        map->SaveAs(path, VmVersion28);
        // Set after SaveAs, so the check below shows that writing the recovery copy leaves the map
        // marked as modified.
        map->SetModified(true);
        map->SaveTempName();
        recovery = map->RecoveryPath();
        EXPECT_EQ(map->GetPath(), path);
        EXPECT_EQ(map->GetVersion(), VmVersion28);
        EXPECT_TRUE(map->IsModified());
        std::ifstream in(recovery.String(), std::ios::binary);
        int type = 0;
        VmFileVersion version = 0;
        VmFile::PeekFileHeader(in, type, version);
        EXPECT_EQ(type, 49);
        EXPECT_EQ(version, VmVersion23);
        in.close();
        auto back = RmMapFile::Open(recovery);
        EXPECT_EQ(back->Amount(), map->Amount());
    }
    // The file's destructor removes its recovery copy.
    EXPECT_FALSE(recovery.Exists());
    EXPECT_TRUE(path.Exists());
}

TEST(File, SaveNameKeepsThePathAlsoWhenSavingFails) {
    RmMapFile map;
    map.SetPath("kept.xy");
    // The first save cannot reach its folder. The second names a plain file in the working
    // directory, so version 13 is the reason for the refusal.
    EXPECT_THROW(map.SaveName(nullptr, VmVersion28, "/nonexistent-dir/x/y.xy"), Exception);
    EXPECT_EQ(map.GetPath(), cairn::Path("kept.xy"));
    EXPECT_THROW(map.SaveName(nullptr, 13, "version13.xy"), Exception);
    EXPECT_EQ(map.GetPath(), cairn::Path("kept.xy"));
}

TEST(File, LoadSettLoadsOnce) {
    cairn::Config& config = cairn::Settings::GetConfig();
    config.SetInt("FILEPOINT", "Level", 3);
    RmMapFile map;
    map.LoadSett();
    EXPECT_EQ(map.GetSettPoint()->level, 1); // no own settings: nothing to load
    // FlagOwnSettings makes LoadSett read level 3 from the configuration. It then sets
    // FlagSettLoaded, and with that flag the later change to 5 is not read.
    map.SetItemFlag(RmFile::FlagOwnSettings);
    map.LoadSett();
    EXPECT_EQ(map.GetSettPoint()->level, 3);
    EXPECT_TRUE(map.HasItemFlag(RmFile::FlagSettLoaded));
    config.SetInt("FILEPOINT", "Level", 5);
    map.LoadSett();
    EXPECT_EQ(map.GetSettPoint()->level, 3);
    // The configuration is shared, so the level goes back to 1, which a new settings point has.
    config.SetInt("FILEPOINT", "Level", 1);
}

// A file whose drawing and picture throw, to see what PaintSett and PictureSett
// give back.
class ThrowingFile : public RmDummyFile {
public:
    // Mutable because Paint and Picture are const. The flags are copied during the call, as
    // PaintSett changes them back afterwards.
    mutable const VmSettPoint* seen = nullptr;
    mutable unsigned int seenOptions = 0;
    mutable unsigned int seenRefs = 0;
    mutable unsigned int seenFlags = 0;
    void Paint(VmPaint* paint) const override {
        seen = paint->GetGraph()->GetSettPoint();
        seenFlags = seen->flags;
        seenOptions = paint->GetOptions();
        seenRefs = GetRefCount();
        throw Exception("VA_ERROR_CANCEL");
    }
    void Picture(RmMapFile*, VmGraph* graph) const override {
        seen = graph->GetSettPoint();
        seenRefs = GetRefCount();
        throw Exception("VA_ERROR_CANCEL");
    }
};

TEST(File, PaintSettAndPictureSettRestoreEverythingWhenDrawingThrows) {
    VmGraph graph;
    VmSettPoint viewSett("VIEW");
    viewSett.flags = VmSettPoint::FlagShowPoints | VmSettPoint::FlagShowTexts;
    graph.SetSettPoint(&viewSett);
    VmRecordingPaint paint(&graph);
    paint.SetOptions(0x1);

    ThrowingFile file;
    // The first flag puts the file's own settings point in the graph, the second replaces option
    // 0x1 by one colour, and the third matters in the second part below.
    file.SetItemFlag(RmFile::FlagOwnSettings | RmFile::FlagElementColor | RmFile::FlagClearSettBit);
    EXPECT_THROW(file.PaintSett(&paint), Exception);
    EXPECT_EQ(file.seen, file.GetSettPoint());
    // One reference is held on the file while it draws and is given back although Paint throws; a
    // count left at 1 would keep a list from removing the file.
    EXPECT_EQ(file.seenRefs, 1u);
    EXPECT_FALSE(file.seenOptions & 0x1); // element colour instead of the pens
    EXPECT_TRUE(file.seenOptions & 0x10); // CheckSettPoint defaults to 1
    EXPECT_EQ(paint.Count("SetColor"), 1);
    EXPECT_EQ(graph.GetSettPoint(), &viewSett);
    EXPECT_EQ(paint.GetOptions(), 0x1u);
    EXPECT_EQ(file.GetRefCount(), 0u);
    EXPECT_EQ(paint.Count("RestoreDrawData 4"), 1);

    // The settings point's show bit is off only while the file draws.
    file.ClearItemFlag(RmFile::FlagOwnSettings);
    // Without own settings the file draws with the view's point, less the show bits set in its own
    // point: points and texts without points leaves texts.
    file.GetSettPoint()->flags = VmSettPoint::FlagShowPoints;
    EXPECT_THROW(file.PaintSett(&paint), Exception);
    EXPECT_EQ(file.seen, &viewSett);
    EXPECT_EQ(file.seenFlags, VmSettPoint::FlagShowTexts);
    EXPECT_EQ(viewSett.flags, VmSettPoint::FlagShowPoints | VmSettPoint::FlagShowTexts);

    file.SetItemFlag(RmFile::FlagOwnSettings);
    RmMapFile target;
    EXPECT_THROW(file.PictureSett(&target, &graph), Exception);
    EXPECT_EQ(file.seen, file.GetSettPoint());
    EXPECT_EQ(file.seenRefs, 1u);
    EXPECT_EQ(graph.GetSettPoint(), &viewSett);
    EXPECT_EQ(file.GetRefCount(), 0u);
}

} // namespace
