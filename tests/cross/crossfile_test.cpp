/*
 * Checks RmCrossFile through its public calls: writing and reading in three versions, refusing
 * damaged streams, saving over an existing file, moving data between files, extents, and
 * operations over the data. Most tests start from SampleFile() and compare object state, or raw
 * bytes through Bytes(). The class comes in two types: a cross-section file with a list of
 * sections, and a longitudinal profile file whose list holds a single section throughout. Each
 * test builds its own files, and those that write to disk remove the result at their end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "cross_calc_fixture.h"
#include "platform/fellbase/exception.h"
#include "support/temp.h"
#include "tarn/base/constants.h"
#include "tarn/cross/crossfile.h"
#include "tarn/files/mapfile.h"
#include "tarn/sections/sectionfile.h"

using tarn::test::AddCross;
using tarn::test::AddProfile;
using tarn::test::Points;
using tarn::test::TempPath;

namespace {

constexpr VmFileVersion kVersions[] = {VmVersion18, VmVersion23, VmVersion28};

// Writes into memory, so that tests can cut or alter the bytes before reading them back. Flush()
// precedes str(), so that nothing the output may still hold is missing from the string.
std::string Bytes(const RmFile& file, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    file.Write(out, nullptr);
    out.Flush();
    return os.str();
}

// The sections lie at chainages 0, 20 and 40. Heights of profile "1" rise with the index, so
// sections in the wrong order show: the last must read back as 102, 103, 104. The tests count on 3
// x (3 + 2) = 15 points.
std::unique_ptr<RmCrossFile> SampleFile() {
    auto file = std::make_unique<RmCrossFile>();
    RmCrossList* list = file->GetCrossList();
    for (int i = 0; i < 3; ++i) {
        RmCross* c = AddCross(*list, 20.0 * i, 100.0 * i, 50, 0.1 * i, -8, 9);
        AddProfile(*c, "1", {{-8, 100.0 + i}, {0, 101.0 + i}, {9, 102.0 + i}});
        AddProfile(*c, "11", {{-4, 99}, {4, 99.5}});
    }
    file->GetFilePoint().SetString("SURVEYOR", "Ann");
    return file;
}

TEST(CrossFile, SavesAndOpensInEveryVersion) {
    auto file = SampleFile();
    EXPECT_TRUE(file->HasItemFlag(RmCrossFile::FlagCrossFile));
    for (VmFileVersion v : kVersions) {
        const auto path = TempPath("f" + std::to_string(v) + ".cs");
        file->SaveAs(path.string(), v);
        // The size is computed apart from the writing, so a field added to one and not to the
        // other fails here, for each version separately.
        EXPECT_EQ(file->ItemSize(v), std::filesystem::file_size(path)) << v;
        auto back = RmCrossFile::Open(path.string());
        EXPECT_EQ(back->GetType(), RmCrossFile::TypeCrossFile);
        EXPECT_EQ(back->GetVersion(), v);
        EXPECT_FALSE(back->IsModified());
        EXPECT_EQ(back->GetPath().String(), path.string());
        EXPECT_TRUE(back->HasItemFlag(RmCrossFile::FlagCrossFile));
        EXPECT_EQ(back->GetFilePoint().GetString("SURVEYOR"), "Ann");
        const RmCrossList* list = back->GetCrossList();
        ASSERT_EQ(list->CrossAmount(), 3u) << v;
        // After reading, the first section is current, not the last one read.
        EXPECT_EQ(list->GetCurrent(), list->First());
        EXPECT_EQ(list->Last()->GetChainage(), 40);
        EXPECT_EQ(Points(*list->Last()->First()), "-8/102 0/103 9/104");
        EXPECT_EQ(back->PointAmount(), 15u);
        // Writing the read file again must give the same bytes, which covers fields the checks
        // above do not name.
        EXPECT_EQ(Bytes(*back, v), Bytes(*file, v));
        std::filesystem::remove(path);
    }
}

TEST(CrossFile, LongitudinalProfileFileKeepsItsCrossSection) {
    RmCrossFile file(RmCrossFile::TypeProfileFile);
    RmCrossList* list = file.GetCrossList();
    // The constructor has already made the one section; AddProfile() below relies on it.
    ASSERT_EQ(list->CrossAmount(), 1u);
    EXPECT_EQ(list->GetCurrent(), list->First());
    RmProfile* p = AddProfile(*list->First(), "1", {{0, 100}, {50, 101}});
    for (VmFileVersion v : kVersions) {
        const std::string bytes = Bytes(file, v);
        EXPECT_EQ(file.ItemSize(v), bytes.size());
        auto back = RmCrossFile::FromBytes(bytes.data(), bytes.size());
        EXPECT_TRUE(back->IsProfileFile());
        ASSERT_EQ(back->GetCrossList()->CrossAmount(), 1u);
        EXPECT_EQ(Points(*back->GetCrossList()->First()->First()), "0/100 50/101");
    }
    // Selected or emptied, the single cross section stays.
    list->First()->SetItemFlag(VmItem::FlagSelected);
    p->SetItemFlag(VmItem::FlagSelected);
    EXPECT_EQ(file.ClearSelected(), 2u);
    EXPECT_EQ(list->CrossAmount(), 1u);
    file.Clear();
    EXPECT_EQ(list->CrossAmount(), 1u);
    EXPECT_EQ(list->GetCurrent(), list->First());
}

TEST(CrossFile, BadStreamsAreRefusedAndLeaveTheFile) {
    auto file = SampleFile();
    for (VmFileVersion v : kVersions) {
        const std::string bytes = Bytes(*file, v);
        // Tries every proper prefix, from no bytes to all but the last one. The full length is
        // left out because that stream is valid.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            RmCrossFile target;
            // The target gets one section and one point of its own. A read that cleared or filled
            // it before failing would change these amounts, as the sample has 3 sections and 15
            // points.
            AddProfile(*AddCross(*target.GetCrossList(), 1, 0, 0, 0), "1", {{0, 1}});
            try {
                VmInput in(bytes.data(), cut);
                target.Read(in, nullptr);
                ADD_FAILURE() << "cut at " << cut << " was read";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), tarn::key::FileFormat) << cut;
            }
            EXPECT_EQ(target.GetCrossList()->CrossAmount(), 1u);
            EXPECT_EQ(target.PointAmount(), 1u);
        }
    }
    const std::string bytes = Bytes(*file, VmVersion28);
    // Another element where the list belongs.
    std::string foreign = bytes;
    // The list begins its own size plus four bytes before the end: in a stream of 1000 bytes with
    // a list of 900 that is offset 96. Its first byte tells the element type, and the error must
    // name exactly this offset. If the format changes behind the list, the 4 must follow.
    const std::size_t list = bytes.size() - file->GetCrossList()->ItemSize(VmVersion28) - 4;
    foreign[list] = 25;
    try {
        auto f = RmCrossFile::FromBytes(foreign.data(), foreign.size());
        ADD_FAILURE() << "a point list in a cross-section file was read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileFormat);
        EXPECT_NE(e.Detail().find("offset " + std::to_string(list)), std::string::npos)
            << e.Detail();
    }
    // Another file type, data after the end, a version 13 header.
    RmSectionFile sections;
    const std::string sectionBytes = Bytes(sections, VmVersion28);
    std::string version13 = bytes;
    // Byte 6 holds the version; the rest stays as written for VmVersion28.
    version13[6] = 13;
    for (const std::string& bad : {sectionBytes, bytes + "x", version13}) {
        try {
            auto f = RmCrossFile::FromBytes(bad.data(), bad.size());
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileFormat) << e.Detail();
        }
    }
}

TEST(CrossFile, FailedSaveLeavesThePreviousFile) {
    auto file = SampleFile();
    const auto path = TempPath("keep.cs");
    file->SaveAs(path.string(), VmVersion28);
    ::chmod(path.c_str(), 0640);
    const auto before = std::filesystem::file_size(path);
    // 17 is not a version that can be written. A SaveAs() that emptied the target before finding
    // this out would change the size.
    EXPECT_THROW(file->SaveAs(path.string(), 17), Exception);
    EXPECT_EQ(std::filesystem::file_size(path), before);
    AddCross(*file->GetCrossList(), 500, 1, 1, 0);
    file->SaveAs(path.string(), VmVersion18);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Saving over a file keeps its permission bits; a new file put in its place without them would
    // fail here.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(RmCrossFile::Open(path.string())->GetCrossList()->CrossAmount(), 4u);
    std::filesystem::remove(path);
    EXPECT_THROW(RmCrossFile::Open(path.string()), Exception);
}

TEST(CrossFile, MoveTakesLongitudinalHeightsOrMerges) {
    auto file = SampleFile();
    RmCrossFile longitudinal(RmCrossFile::TypeProfileFile);
    RmProfile* level =
        AddProfile(*longitudinal.GetCrossList()->First(), "21", {{-100, 100}, {100, 100}});
    level->SetString(tarn::field::T3, "LEVEL");
    // Each section receives a profile with the longitudinal height at its chainage. The line is
    // level at 100 from -100 to 100, so chainages 0, 20 and 40 all get 100, as a short line from
    // -1 to 1 that keeps T1 and T3.
    EXPECT_TRUE(file->Move(&longitudinal));
    for (const RmCross* c = file->GetCrossList()->First(); c != file->GetCrossList()->End();
         c = c->GetNext()) {
        ASSERT_EQ(c->ProfileAmount(), 3u);
        const RmProfile* added = c->Last();
        EXPECT_EQ(added->GetString(tarn::field::T1), "21");
        EXPECT_EQ(added->GetString(tarn::field::T3), "LEVEL");
        EXPECT_EQ(Points(*added), "-1/100 1/100");
        EXPECT_TRUE(added->First()->HasX() && added->First()->HasY());
    }
    // A cross-section file into a longitudinal one, a file into itself, a map file.
    RmMapFile map;
    // Refused moves must change nothing: the sample's 15 points and the 3 x 2 added above make the
    // 21 below.
    EXPECT_FALSE(longitudinal.Move(file.get()));
    EXPECT_FALSE(file->Move(file.get()));
    EXPECT_FALSE(file->Move(&map));
    EXPECT_EQ(file->PointAmount(), 21u);

    // Chainage 20 exists, so its section takes the profile and has 2 + 1 + 1 = 4. Chainage 70 is
    // new and becomes the fourth section. The points leave the source.
    RmCrossFile other;
    AddProfile(*AddCross(*other.GetCrossList(), 20, 0, 0, 0), "2", {{0, 1}});
    AddProfile(*AddCross(*other.GetCrossList(), 70, 0, 0, 0), "2", {{0, 1}});
    EXPECT_TRUE(file->Move(&other));
    EXPECT_EQ(file->GetCrossList()->CrossAmount(), 4u);
    EXPECT_EQ(file->GetCrossList()->Find(20, false)->ProfileAmount(), 4u);
    EXPECT_EQ(other.PointAmount(), 0u);
}

TEST(CrossFile, ChainageOffsetExtent) {
    auto file = SampleFile();
    // X of the box is the chainage, Y the offset. With true all sections count, with false the
    // current one, hence SetSection(20) before the second call.
    const tool::Box all = file->GetABArea(true);
    EXPECT_EQ(all.minX, 0);
    EXPECT_EQ(all.maxX, 40);
    EXPECT_EQ(all.minY, -8);
    EXPECT_EQ(all.maxY, 9);
    file->GetCrossList()->SetSection(20);
    const tool::Box one = file->GetABArea(false);
    EXPECT_EQ(one.minX, 20);
    EXPECT_EQ(one.maxX, 20);
    EXPECT_EQ(one.minY, -8);
    EXPECT_EQ(one.maxY, 9);
    // Here the points run along the alignment, so their own A values give the X range and Y stays
    // 0.
    RmCrossFile longitudinal(RmCrossFile::TypeProfileFile);
    AddProfile(*longitudinal.GetCrossList()->First(), "1", {{5, 1}, {250, 2}});
    const tool::Box along = longitudinal.GetABArea(true);
    EXPECT_EQ(along.minX, 5);
    EXPECT_EQ(along.maxX, 250);
    EXPECT_EQ(along.minY, 0);
    EXPECT_EQ(along.maxY, 0);
}

} // namespace

namespace {

class CountOperation : public RmOperation {
public:
    void DataOperation(RmData*) override { ++data; }
    void PointOperation(RmListPoint*) override { ++points; }
    int data = 0, points = 0;
};

TEST(CrossFile, OperationsAndFields) {
    auto file = SampleFile(); // 3 cross sections, each with 3 + 2 points in 2 profiles
    struct Case {
        unsigned int flags;
        int expected;
    };
    // The full count is 1 for the file's own data, 6 profiles and 15 points, 22 in all; the
    // sections add nothing. FlagPointsOnly drops the 6, FlagSkipOwn the 1. Both passes must reach
    // the same number.
    const Case cases[] = {{0, 1 + 6 + 15},
                          {RmCrossFile::FlagPointsOnly, 1 + 15},
                          {RmOperation::FlagSkipOwn, 6 + 15},
                          {RmOperation::FlagSkipOwn | RmCrossFile::FlagPointsOnly, 15}};
    for (const Case& c : cases) {
        CountOperation operation;
        operation.SetFlag(c.flags);
        file->DataOperation(operation);
        file->PointOperation(operation);
        EXPECT_EQ(operation.data, c.expected) << c.flags;
        EXPECT_EQ(operation.points, c.expected) << c.flags;
    }
    RmData fields;
    fields.SetString(tarn::field::T3, "NEW");
    // The fields hold no T1, so a call that ignored the mask would wipe the codes "1" and "11"
    // checked below.
    file->SetFields(fields, tarn::fieldmask::T3, 0);
    for (const RmCross* c = file->GetCrossList()->First(); c != file->GetCrossList()->End();
         c = c->GetNext())
        for (const RmProfile* p = c->First(); p != c->End(); p = p->GetNext()) {
            EXPECT_EQ(p->GetString(tarn::field::T3), "NEW");
            EXPECT_EQ(p->Last()->GetString(tarn::field::T3), "NEW");
            EXPECT_EQ(p->GetString(tarn::field::T1) == "1" || p->GetString(tarn::field::T1) == "11",
                      true);
        }
}

} // namespace
