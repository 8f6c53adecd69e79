// The observation file: records of every version, truncation, foreign and old
// files, atomic saves through a path, the summary and the delimited text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "stations/station_fixture.h"
#include "support/temp.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/stations/stationsummary.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::Bytes;
using tarn::test::MakeStation;
using tarn::test::MakeStationFile;

const VmFileVersion kWritten[] = {VmVersion18, VmVersion23, VmVersion28};

// Binary mode keeps the bytes unchanged for comparison. A file that can't be opened gives an empty
// string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The detail is matched as a part of the message, so callers pass only the words that tell their
// case from the others; what labels the case in the output.
void ExpectFormatError(const std::string& bytes, const std::string& detail, const char* what) {
    try {
        RmStationFile::FromBytes(bytes.data(), bytes.size());
        ADD_FAILURE() << what << ": no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileFormat) << what << ": " << e.what();
        EXPECT_NE(e.Detail().find(detail), std::string::npos) << what << ": " << e.what();
    }
}

TEST(StationFile, RoundTripInEveryVersion) {
    auto file = MakeStationFile();
    for (VmFileVersion v : kWritten) {
        SCOPED_TRACE(v);
        const std::string bytes = Bytes(*file, v);
        EXPECT_EQ(bytes.size(), file->ItemSize(v));
        // Header, station list, point list, element end.
        EXPECT_EQ(file->ItemSize(v), RmFile::HeaderSize(v) + file->GetFilePoint().SizeAttribs(v) +
                                         file->GetStations()->ItemSize(v) +
                                         file->GetPoints()->ItemSize(v) +
                                         VmInput::ElementEndSize(v));
        auto back = RmStationFile::FromBytes(bytes.data(), bytes.size());
        EXPECT_EQ(back->GetVersion(), v);
        EXPECT_FALSE(back->IsModified());
        EXPECT_EQ(back->GetFilePoint().GetString("PROJECT"), "north");
        // Two stations with two references each give 4; the file's own Amount() below adds the two
        // ordinary points and comes to 6.
        EXPECT_EQ(back->GetStations()->RmStationList::Amount(), 4u);
        EXPECT_EQ(back->Amount(), 6u);
        EXPECT_EQ(back->GetStations()->GetParent(), back.get());
        EXPECT_EQ(back->GetPoints()->GetParent(), back.get());
        EXPECT_EQ(back->GetStations()->Last()->GetPoint().GetString(tarn::field::T4), "2");
        EXPECT_EQ(back->GetPoints()->First()->GetString(tarn::field::T4), "900");
        // Byte equality after a second write also covers whatever the checks above don't look at.
        EXPECT_EQ(Bytes(*back, v), bytes);
    }
}

TEST(StationFile, StationListSize) {
    auto file = MakeStationFile();
    const RmStationList& list = *file->GetStations();
    for (VmFileVersion v : kWritten) {
        std::ostringstream os;
        VmOutput out(os, v);
        list.Write(out, nullptr);
        out.Flush();
        EXPECT_EQ(os.str().size(), list.ItemSize(v)) << v;
        // Around its stations the list adds twice the size of an element end, once for its opening
        // and once for its close.
        EXPECT_EQ(list.ItemSize(v), 2 * VmInput::ElementEndSize(v) + list.First()->ItemSize(v) +
                                        list.Last()->ItemSize(v))
            << v;
    }
}

// Cuts the file at each possible length, from empty input to one byte short, so the break falls
// inside the header, the lists and the closing element end alike.
TEST(StationFile, EveryTruncationIsAFormatError) {
    auto file = MakeStationFile();
    for (VmFileVersion v : kWritten) {
        const std::string bytes = Bytes(*file, v);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            try {
                RmStationFile::FromBytes(bytes.data(), length);
                ADD_FAILURE() << v << ": prefix of " << length << " bytes read";
            } catch (const Exception& e) {
                // ASSERT leaves the test at the first bad prefix; otherwise one broken reader
                // could report a failure for nearly each length.
                ASSERT_EQ(e.Key(), tarn::key::FileFormat) << v << " " << length << ": " << e.what();
                ASSERT_NE(e.Detail().find("byte"), std::string::npos) << e.what();
            }
        }
    }
}

TEST(StationFile, ForeignOldAndAppendedInputIsRefused) {
    const std::string bytes = Bytes(*MakeStationFile(), VmVersion28);
    // Header and file attributes come first, so this is the offset of the station list's type
    // code, which the error message must name.
    const std::size_t lists = RmFile::HeaderSize(VmVersion28) +
                              MakeStationFile()->GetFilePoint().SizeAttribs(VmVersion28);
    struct Case {
        const char* what;
        std::string bytes;
        std::string detail;
    };
    std::string foreign = bytes;
    foreign[lists] = 26; // a text list where the station list stands
    // Only the first 12 bytes are kept, with the version changed to 13 and eight zero bytes added.
    // The message has to name the version, not complain about the short rest.
    std::string old = bytes.substr(0, 12);
    old[6] = 13;
    std::string map = Bytes(*MakeStationFile(), VmVersion28);
    // This byte tells the kinds of file apart; with 49 the reader takes the input for a map file.
    map[4] = 49;
    const Case cases[] = {
        {"unknown list", foreign,
         "list type 26 where 25 or 55 was expected at byte offset " + std::to_string(lists)},
        {"version 13", old + std::string(8, '\0'), "version 13"},
        {"appended", bytes + bytes, "data after the end"},
        {"map file", map, "not an observation file"},
        {"no header", "VMX", "byte"},
    };
    for (const Case& c : cases)
        ExpectFormatError(c.bytes, c.detail, c.what);

    // A failed read leaves the file that read it as it was.
    auto file = MakeStationFile();
    // The snapshot is taken as bytes, so the comparison after the failed read covers the whole
    // content and not just the counts.
    const std::string before = Bytes(*file, VmVersion28);
    VmInput in(foreign.data(), foreign.size());
    EXPECT_THROW(file->Read(in, nullptr), Exception);
    EXPECT_EQ(Bytes(*file, VmVersion28), before);
}

TEST(StationFile, ProgressDuringReadAndWrite) {
    struct Count : VmControl {
        int reads = 0, writes = 0;
        void Step(std::streamoff position, const std::string&) override {
            // Writing reports negative positions and reading real ones, so the sign sorts the
            // calls.
            ++(position < 0 ? writes : reads);
        }
    };
    auto file = MakeStationFile();
    std::ostringstream os;
    Count count;
    {
        VmOutput out(os, VmVersion28);
        file->Write(out, &count);
    }
    // Every reference and survey point of both stations, and both points.
    EXPECT_EQ(count.writes, 10);
    const std::string bytes = os.str();
    RmStationFile::FromBytes(bytes.data(), bytes.size(), &count);
    EXPECT_EQ(count.reads, 10);
}

// Breaks off a save from inside the progress call, as a full disk would: with calls = 4, three
// steps pass and the fourth throws.
class FailingControl : public VmControl {
public:
    explicit FailingControl(int calls) : calls_(calls) {}
    void Step(std::streamoff, const std::string&) override {
        if (--calls_ <= 0)
            throw Exception(tarn::key::FileWrite, "no space left on device");
    }

private:
    int calls_;
};

TEST(StationFile, OpenAndSaveAsAreAtomic) {
    const fs::path dir = tarn::test::TempPath("dir");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const cairn::Path path((dir / "field.ob").string());
    auto file = MakeStationFile();
    file->SaveAs(path, VmVersion23);
    ::chmod(path.c_str(), 0640);
    EXPECT_EQ(file->GetPath(), path);
    auto back = RmStationFile::Open(path);
    EXPECT_EQ(back->GetPath(), path);
    EXPECT_EQ(back->GetVersion(), VmVersion23);
    // The file on disk is version 23, so both objects are written as version 28 to compare their
    // content and not their stored form.
    EXPECT_EQ(Bytes(*back, VmVersion28), Bytes(*file, VmVersion28));

    const std::string saved = ReadFile(path.String());
    file->GetStations()->Add(MakeStation("3"));
    // With the third station, a save takes 3 * 4 + 2 = 14 steps. The failures hit the first point,
    // the last of station 1 and the first of station 3, each before the write is finished, and the
    // old file must survive all three.
    for (int calls : {1, 4, 9}) {
        FailingControl control(calls);
        EXPECT_THROW(file->SaveAs(path, VmVersion28, &control), Exception);
        EXPECT_EQ(ReadFile(path.String()), saved) << calls;
    }
    // Now a save that succeeds over the existing file, after the failed attempts.
    file->SaveAs(path, VmVersion18);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the mode is kept
    // Three stations with two references each; the failed saves didn't touch the object in memory.
    EXPECT_EQ(RmStationFile::Open(path)->GetStations()->Amount(), 6u);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++files;
    // Counted before the map file is saved into the same directory, so only field.ob may be there,
    // even after three broken saves.
    EXPECT_EQ(files, 1); // no temporary file left behind
    try {
        RmStationFile::Open(cairn::Path((dir / "missing.ob").string()));
        ADD_FAILURE() << "a missing file opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileOpen);
    }
    // A map file is not read as an observation file, nor the other way round.
    RmMapFile map;
    const cairn::Path mapPath((dir / "site.xy").string());
    map.SaveAs(mapPath);
    EXPECT_THROW(RmStationFile::Open(mapPath), Exception);
    EXPECT_THROW(RmMapFile::Open(path), Exception);
    fs::remove_all(dir);
}

TEST(StationFile, SummaryCutIdsAndText) {
    auto file = MakeStationFile();
    // Set on reference 11 of station 1 alone, so it serves both the check of cut ids and the last
    // text column.
    file->GetStations()->First()->First()->SetString("INSTRUMENT", "t1");
    const RmStationFileSummary s = RmSummarize(*file);
    EXPECT_EQ(s.stations, 2u);
    EXPECT_EQ(s.references, 4u);
    EXPECT_EQ(s.surveyPoints, 4u);
    // Each station has 4: two on reference 11 and one each on reference 12 and survey point 101.
    EXPECT_EQ(s.observations, 8u);
    EXPECT_EQ(s.points, 2u);
    // The west edge comes from point 900 and survey point 102 of station 1, both at X 990; the top
    // is the height of the stations.
    EXPECT_EQ(s.extent.minX, 990);
    EXPECT_EQ(s.extent.maxZ, 400);
    // OPERATOR is used as well but isn't reported for version 18; version 23 reports neither.
    EXPECT_EQ(RmCutIds(*file, VmVersion18), std::vector<std::string>{"INSTRUMENT"});
    EXPECT_TRUE(RmCutIds(*file, VmVersion23).empty());

    std::ostringstream text;
    // The result counts the rows without the header: 2 stations, 4 references, 4 survey points and
    // 2 points.
    EXPECT_EQ(RmExportStations(*file, text), 12u);
    std::istringstream lines(text.str());
    std::string header, station, reference;
    std::getline(lines, header);
    std::getline(lines, station);
    std::getline(lines, reference);
    EXPECT_EQ(header, "kind,station,X,Y,Z,T1,T2,T3,T4,T5,T6,OPERATOR,INSTRUMENT");
    // A station's own row leaves the station column empty and has its number under T4. The
    // reference row below names its station there, and attributes that aren't set stay as empty
    // fields, so the columns line up.
    EXPECT_EQ(station, "station,,1000,2000,400,,,,1,,,ab,");
    EXPECT_EQ(reference, "reference,1,1100,2000,10.5,,,REF,11,,,,t1");
}

TEST(StationFile, ClearEmptyAndMove) {
    auto file = MakeStationFile();
    EXPECT_FALSE(file->Empty());
    RmStationFile other;
    // Moving into another observation file is answered with false, and the file is then emptied
    // through Clear.
    EXPECT_FALSE(file->Move(&other));
    file->Clear();
    EXPECT_TRUE(file->Empty());
    EXPECT_EQ(file->GetStations()->First(), file->GetStations()->End());
    // A cleared file can still be written, and its computed size must match then too.
    EXPECT_EQ(Bytes(*file, VmVersion28).size(), file->ItemSize(VmVersion28));
}

} // namespace
