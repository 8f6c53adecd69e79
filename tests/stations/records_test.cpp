// Records of observations, references and stations: exact bytes, sizes against the
// bytes written, read back and every truncation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "stations/station_fixture.h"
#include "support/hex.h"
#include "tarn/base/constants.h"
#include "tarn/stations/station.h"
#include "tarn/stations/stationlist.h"

namespace {

using tarn::test::Hex;
using tarn::test::MakeObs;
using tarn::test::MakeReference;
using tarn::test::MakeStation;

// RoundTripInEveryVersion loops over these; the tests that check sizes carry their own tables,
// because the head sizes differ between the versions.
const VmFileVersion kWritten[] = {VmVersion18, VmVersion23, VmVersion28};

// Serialises one record on its own, without a file header, so the tests can index straight into
// its bytes.
template <class Record> std::string Write(const Record& record, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    // An observation's Write takes only the stream, while references and stations also take a
    // progress control, which is null here. The branch must be constexpr, since the call with the
    // wrong argument count would not compile.
    if constexpr (std::is_same_v<Record, RmObs>)
        record.Write(out);
    else
        record.Write(out, nullptr);
    // The stream object is still alive when the string is taken, so whatever it holds must be
    // passed to os first.
    out.Flush();
    return os.str();
}

// Reads one record and insists that it uses up the input. The leftover check throws under the key
// TEST, so a reader that stops early fails a round trip and can't pass for a format error in
// ExpectTruncationFails either.
template <class Record> void ReadInto(Record& record, const std::string& bytes, VmFileVersion v) {
    VmInput in(bytes.data(), bytes.size(), v);
    if constexpr (std::is_same_v<Record, RmObs>)
        record.Read(in);
    else
        record.Read(in, nullptr);
    if (!in.AtEnd())
        throw Exception("TEST", "bytes left after the record");
}

// Every proper prefix of the record must end in the format error with an offset.
template <class Record> void ExpectTruncationFails(const std::string& bytes, VmFileVersion v) {
    // Length 0 is included, so empty input must fail as well. The full length is left out because
    // it has to succeed. Each pass reads into a new record, so nothing carries over from the
    // failed read before it.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Record record;
        try {
            ReadInto(record, bytes.substr(0, length), v);
            ADD_FAILURE() << "prefix of " << length << " bytes read without error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileFormat) << length << ": " << e.what();
            EXPECT_NE(e.Detail().find("offset"), std::string::npos) << length << ": " << e.what();
        }
    }
}

// Gives the hex text of one double as VmOutput encodes it, eight bytes long. Expected values are
// built with it, so the tests fix the position and order of the doubles without spelling out their
// encoding.
std::string Double(double value) {
    std::ostringstream os;
    VmOutput out(os);
    out.WriteDouble(value);
    out.Flush();
    return Hex(os.str());
}

TEST(ObsRecord, BytesOfEveryVersion) {
    RmObs obs;
    // Set comes before SetFlags because SetAll touches the flags too; after line three the flag
    // word is exactly 0x1001, which the read back expects.
    obs.Set(12.5, 99.75, 31.25, VmPolar::SetAll);
    obs.SetExtra(-2);
    obs.SetFlags(0x1001); // X given and hidden: both have a bit in the old packing
    const std::string values =
        Double(12.5) + " " + Double(99.75) + " " + Double(31.25) + " " + Double(-2);
    struct Case {
        VmFileVersion version;
        std::string head;
    };
    // 33 is type code 51. Version 18 follows it with one packed flag byte and the record size in
    // four bytes, low byte first: 26 hex is 38. The later versions store no size and write 0x1001
    // unpacked as 01 10.
    const Case cases[] = {{VmVersion18, "33 21 26 00 00 00"},
                          {VmVersion23, "33 00 01 10"},
                          {VmVersion28, "33 00 01 10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string bytes = Write(obs, c.version);
        EXPECT_EQ(Hex(bytes), c.head + " " + values);
        // ItemSize is computed without writing, so it has to be held against the bytes really
        // produced in each version.
        EXPECT_EQ(obs.ItemSize(c.version), bytes.size());
        RmObs back;
        ReadInto(back, bytes, c.version);
        EXPECT_EQ(back.GetFlags(), 0x1001u);
        EXPECT_EQ(back.GetFirst(), 12.5);
        EXPECT_EQ(back.GetSecond(), 99.75);
        EXPECT_EQ(back.Distance(tarn::axis::Space), 31.25);
        EXPECT_EQ(back.GetExtra(), -2);
        ExpectTruncationFails<RmObs>(bytes, c.version);
    }
    // Four doubles take 32 bytes; the head adds 6 in version 18 and 4 in the others.
    EXPECT_EQ(obs.ItemSize(VmVersion18), 38u);
    EXPECT_EQ(obs.ItemSize(VmVersion23), 36u);
    EXPECT_EQ(obs.ItemSize(VmVersion28), 36u);
}

// Two kinds of damage, each in a version that can show it: a wrong type code in version 28, and a
// wrong stored size in version 18, which is the one that writes a size into the observation.
TEST(ObsRecord, ForeignTypeAndWrongSizeAreRefused) {
    RmObs obs;
    std::string v28 = Write(obs, VmVersion28);
    // 52 is the type code of a reference, where an observation has 51.
    v28[0] = 52;
    std::string v18 = Write(obs, VmVersion18);
    // Byte 2 is the low byte of the stored size, so the record now claims 36 bytes instead of its
    // 38.
    v18[2] = 36;
    for (const auto& [bytes, version] :
         {std::pair{v28, VmVersion28}, std::pair{v18, VmVersion18}}) {
        RmObs back;
        try {
            ReadInto(back, bytes, version);
            ADD_FAILURE() << "read without error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileFormat);
            EXPECT_NE(e.Detail().find("offset"), std::string::npos) << e.what();
        }
    }
}

// Owner and next pointer describe a place in a chain, not a value. A copied observation must start
// detached, otherwise it would point into a chain that doesn't hold it.
TEST(ObsCopy, CopyAndAssignmentLeaveChainsAlone) {
    RmReference a;
    RmObs* first = a.Add(MakeObs(1, 2, 3));
    RmObs* second = a.Add(MakeObs(4, 5, 6, 7));

    RmObs copy(*second);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_EQ(copy.GetNext(), nullptr);
    EXPECT_EQ(copy.GetFirst(), 4);
    EXPECT_EQ(copy.GetExtra(), 7);

    // Assignment takes the values and keeps the observation where it stands.
    *first = *second;
    EXPECT_EQ(first->GetOwner(), &a);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(a.First(), first);
    EXPECT_EQ(first->GetFirst(), 4);
    EXPECT_EQ(first->Distance(tarn::axis::Space), 6);
    // Assigning over a chained observation neither adds a link nor drops one.
    EXPECT_EQ(a.Amount(), 2u);
}

TEST(ReferenceChain, AddRemoveAndClear) {
    RmReference ref;
    // An empty chain has its end marker as first element, not null. Loops therefore run until
    // End(), and the marker itself names the reference as its owner.
    EXPECT_EQ(ref.First(), ref.End());
    EXPECT_TRUE(ref.End()->GetFlags() & VmItem::FlagCentre);
    EXPECT_EQ(ref.End()->GetOwner(), &ref);
    try {
        // Null normally picks the last observation, and here there is none, so Remove throws
        // EmptyList instead of returning null.
        ref.Remove(nullptr, true);
        ADD_FAILURE() << "no error on an empty chain";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::EmptyList);
        EXPECT_EQ(e.Detail(), "");
    }
    RmObs* a = ref.Add(MakeObs(1, 0, 0));
    RmObs* b = ref.Add(MakeObs(2, 0, 0));
    RmObs* c = ref.Add(MakeObs(3, 0, 0));
    EXPECT_EQ(a->GetOwner(), &ref);
    EXPECT_EQ(ref.Amount(), 3u);

    // A null observation means the last one; handed back it is the caller's.
    RmObs* back = ref.Remove(nullptr, false);
    EXPECT_EQ(back, c);
    EXPECT_EQ(back->GetOwner(), nullptr);
    EXPECT_EQ(back->GetNext(), nullptr);
    EXPECT_EQ(ref.Last(), b);
    // Removed with false, the observation no longer belongs to the chain, so the test has to
    // delete it.
    delete back;
    // With true the chain deletes the observation and returns null. The pointer a dangles from
    // here on and must not be used again.
    EXPECT_EQ(ref.Remove(a, true), nullptr);
    EXPECT_EQ(ref.First(), b);
    EXPECT_EQ(ref.Amount(), 1u);
    ref.Clear();
    EXPECT_EQ(ref.Amount(), 0u);
    EXPECT_EQ(ref.First(), ref.End());
}

// Copy construction and assignment are checked side by side. The assigned reference starts with an
// observation of its own, so a count of 3 rather than 4 shows that assignment replaces the old
// chain and doesn't append to it.
TEST(ReferenceCopy, CopyAndAssignmentCopyTheObservationsDeeply) {
    std::unique_ptr<RmReference> source(MakeReference("7", 1, 2, 3));
    RmReference copy(*source);
    RmReference assigned;
    assigned.Add(MakeObs(9, 9, 9));
    assigned = *source;
    for (RmReference* r : {&copy, &assigned}) {
        ASSERT_EQ(r->Amount(), 3u);
        EXPECT_EQ(r->GetString(tarn::field::T4), "7");
        EXPECT_EQ(r->GetValue(), 1.25);
        int n = 0;
        const RmObs* theirs = source->First();
        for (const RmObs* o = r->First(); o != r->End();
             o = o->GetNext(), theirs = theirs->GetNext()) {
            // The two chains are walked in step: equal values at different addresses, each owned
            // by the reference it hangs in.
            EXPECT_NE(o, theirs);
            EXPECT_EQ(o->GetOwner(), r);
            EXPECT_EQ(o->GetFirst(), theirs->GetFirst());
            ++n;
        }
        EXPECT_EQ(n, 3);
    }
    // Each chain is its own: deleting the source leaves the copies whole (the asan
    // preset sees a shared chain here).
    source.reset();
    // MakeReference numbers the first values from 100, so three observations carry 100, 101 and
    // 102.
    EXPECT_EQ(copy.First()->GetFirst(), 100);
    EXPECT_EQ(assigned.Last()->GetFirst(), 102);
}

TEST(ReferenceRecord, SizesBytesAndReadBack) {
    RmReference bare;
    std::unique_ptr<RmReference> full(MakeReference("12", 5, 6, 2));
    full->SetFirstMask(1);
    full->SetSecondMask(0x30);
    full->SetItemFlag(VmItem::FlagHidden);
    struct Case {
        VmFileVersion version;
        unsigned int head, fixed, obs;
    };
    // The difference between fixed and head is the closing element end: 6 bytes in version 18, 4
    // in the others. In version 28, two observations add 72, so the full record is 46 + 72 = 118
    // bytes plus its data record.
    const Case cases[] = {
        {VmVersion18, 42, 48, 38}, {VmVersion23, 40, 44, 36}, {VmVersion28, 42, 46, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const VmFileVersion dataVersion = c.version;
        EXPECT_EQ(RmReference::HeadSize(c.version), c.head);
        // Without observations: head, data record, element end.
        const std::string bareBytes = Write(bare, c.version);
        EXPECT_EQ(bare.ItemSize(c.version), c.fixed + bare.SizeData(dataVersion, 63));
        EXPECT_EQ(bareBytes.size(), bare.ItemSize(c.version));

        const std::string bytes = Write(*full, c.version);
        EXPECT_EQ(full->ItemSize(c.version), c.fixed + full->SizeData(dataVersion, 63) + 2 * c.obs);
        EXPECT_EQ(bytes.size(), full->ItemSize(c.version));
        EXPECT_EQ(bytes[0], 52);
        // Version 18 keeps the size of the whole record, observations included, in four bytes from
        // offset 2. The expected value fills just the lowest byte, so the fixture's record has to
        // stay below 256 bytes.
        if (c.version == VmVersion18) {
            EXPECT_EQ(Hex(bytes.substr(2, 4)),
                      Hex(std::string{static_cast<char>(bytes.size()), 0, 0, 0}));
        }

        RmReference back;
        back.Add(MakeObs(1, 1, 1)); // replaced by the read
        ReadInto(back, bytes, c.version);
        EXPECT_EQ(back.Amount(), 2u);
        EXPECT_EQ(back.GetString(tarn::field::T4), "12");
        EXPECT_EQ(back.GetValue(), 1.25);
        EXPECT_EQ(back.GetFirstMask(), 1u);
        EXPECT_EQ(back.GetSecondMask(), 0x30u);
        EXPECT_TRUE(back.HasItemFlag(VmItem::FlagHidden));
        EXPECT_EQ(back.GetCoordFlags(), VmCoord::FlagXYZ);
        EXPECT_EQ(back.X(), 5);
        EXPECT_EQ(back.Last()->GetFirst(), 101);
        EXPECT_EQ(back.Last()->GetOwner(), &back);
        // Writing the read record again compares the fields that have no check of their own above.
        EXPECT_EQ(Write(back, c.version), bytes);
        ExpectTruncationFails<RmReference>(bytes, c.version);
    }
}

// Damages the one observation inside a reference and expects the error to name the offset where
// that observation starts.
TEST(ReferenceRecord, AnythingButObservationsBeforeTheEndIsRefused) {
    std::unique_ptr<RmReference> ref(MakeReference("1", 0, 0, 1));
    std::string bytes = Write(*ref, VmVersion28);
    // The observation's type code becomes that of a station record.
    const std::size_t obsAt = bytes.size() - 4 - 36;
    // Makes sure the offset really hits the observation's type code before it is overwritten; a
    // changed layout stops the test here.
    ASSERT_EQ(bytes[obsAt], 51);
    bytes[obsAt] = 53;
    RmReference back;
    try {
        ReadInto(back, bytes, VmVersion28);
        ADD_FAILURE() << "read without error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileFormat);
        EXPECT_NE(e.Detail().find("offset " + std::to_string(obsAt)), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(back.Amount(), 0u);
}

TEST(StationRecord, HeadSizesAndFixedPart) {
    RmStation bare;
    struct Case {
        VmFileVersion version;
        unsigned int head, fixed;
    };
    // A station closes two chains, references and survey points, so fixed exceeds head by two
    // element ends: 58 + 12 = 70 in version 18, 58 + 8 = 66 in version 28.
    const Case cases[] = {{VmVersion18, 58, 70}, {VmVersion23, 56, 64}, {VmVersion28, 58, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(RmStation::HeadSize(c.version), c.head);
        EXPECT_EQ(bare.ItemSize(c.version), c.fixed + bare.GetPoint().SizeData(c.version, 63));
        EXPECT_EQ(Write(bare, c.version).size(), bare.ItemSize(c.version));
    }
}

TEST(StationRecord, ExactHeadOfTheCurrentVersion) {
    RmStation station;
    station.GetPoint().Set(1, 2);
    // Two item flags are set, but version 28 below shows only 00 10 for them: hidden is stored and
    // the selection isn't.
    station.SetItemFlag(VmItem::FlagSelected | VmItem::FlagHidden);
    station.SetValue(0, 0.5);
    station.SetValue(1, 1);
    station.SetValue(2, 2);
    station.SetWord(0, 3);
    station.SetWord(1, 0xABCD);
    station.SetSpare(9); // not stored
    const std::string bytes = Write(station, VmVersion28);
    // Type code, item flags and coordinate flags, two bytes each and low byte first. The 3 stands
    // for X and Y given, because Set got no Z. The Z field is still written, as zero, so later
    // offsets don't depend on the flags.
    EXPECT_EQ(Hex(bytes.substr(0, 6)), "35 00 00 10 03 00");
    EXPECT_EQ(Hex(bytes.substr(6, 8)), Double(1));
    EXPECT_EQ(Hex(bytes.substr(22, 8)), Double(0)); // Z, not given
    EXPECT_EQ(Hex(bytes.substr(30, 8)), Double(0.5));
    EXPECT_EQ(Hex(bytes.substr(46, 8)), Double(2));
    // The words follow the three coordinates and three values: 6 + 6 * 8 = 54. With 4 bytes of
    // words the head ends at 58.
    EXPECT_EQ(Hex(bytes.substr(54, 4)), "03 00 CD AB");
    // Version 23 keeps one flag word: the item flags' high byte (selection is lost)
    // over the coordinate flags' low byte.
    const std::string v23 = Write(station, VmVersion23);
    ASSERT_EQ(v23.size(), station.ItemSize(VmVersion23));
    // With one flag word fewer, each later field stands two bytes earlier than in version 28: X at
    // 4, values from 28, words at 52.
    EXPECT_EQ(Hex(v23.substr(0, 4)), "35 00 03 10");
    EXPECT_EQ(Hex(v23.substr(4, 8)), Double(1));
    EXPECT_EQ(Hex(v23.substr(28, 8)), Double(0.5));
    EXPECT_EQ(Hex(v23.substr(52, 4)), "03 00 CD AB");
    // Version 18 packs the item and coordinate flags into one byte and keeps the
    // record size.
    const std::string v18 = Write(station, VmVersion18);
    EXPECT_EQ(Hex(v18.substr(0, 2)), "35 " + Hex(std::string{static_cast<char>(WriteOldFlagBits(
                                                 VmItem::FlagSelected | VmItem::FlagHidden | 3))}));
    // Only the low byte of the size is compared, which is enough while the record stays below 256
    // bytes. The cast keeps sizes above 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(v18[2]), v18.size());
}

TEST(StationRecord, RoundTripInEveryVersion) {
    std::unique_ptr<RmStation> station(MakeStation());
    for (VmFileVersion v : kWritten) {
        SCOPED_TRACE(v);
        const std::string bytes = Write(*station, v);
        EXPECT_EQ(bytes.size(), station->ItemSize(v));
        RmStation back;
        // This reference must be gone after the read; if the read appended, the count below would
        // be 3.
        back.Add(MakeReference("old", 0, 0, 0));
        ReadInto(back, bytes, v);
        EXPECT_EQ(back.Amount(), 2u);
        EXPECT_EQ(back.SurveyAmount(), 2u);
        EXPECT_EQ(back.GetPoint().GetString(tarn::field::T4), "1");
        EXPECT_EQ(back.GetPoint().GetString("OPERATOR"), "ab");
        EXPECT_EQ(back.GetPoint().X(), 1000);
        EXPECT_EQ(back.GetPoint().GetType(), RmListPoint::TypeListPoint);
        EXPECT_EQ(back.GetValue(0), 1.6);
        EXPECT_EQ(back.GetValue(2), -3.5);
        EXPECT_EQ(back.GetWord(1), 0x1234u);
        EXPECT_EQ(back.FindReference("11")->Amount(), 2u);
        EXPECT_EQ(back.FirstSurvey()->GetString(tarn::field::T4), "101");
        EXPECT_EQ(back.FirstSurvey()->GetParent(), &back);
        EXPECT_EQ(back.First()->GetParent(), &back);
        EXPECT_EQ(Write(back, v), bytes);
        ExpectTruncationFails<RmStation>(bytes, v);
    }
}

TEST(StationRecord, ProgressAfterEveryPoint) {
    struct Steps : VmControl {
        std::vector<std::streamoff> positions;
        void Step(std::streamoff position, const std::string&) override {
            positions.push_back(position);
        }
    };
    std::unique_ptr<RmStation> station(MakeStation());
    std::ostringstream os;
    Steps written;
    {
        // The block ends the life of out before os.str() is called, so no explicit Flush is
        // needed.
        VmOutput out(os, VmVersion28);
        station->Write(out, &written);
    }
    // Two references and two survey points make four steps. When writing, the position passed is
    // -1.
    EXPECT_EQ(written.positions, (std::vector<std::streamoff>(4, -1)));
    const std::string bytes = os.str();
    VmInput in(bytes.data(), bytes.size(), VmVersion28);
    Steps read;
    RmStation back;
    back.Read(in, &read);
    ASSERT_EQ(read.positions.size(), 4u);
    // The first survey point starts after the references' element end.
    const std::streamoff refs = static_cast<std::streamoff>(
        RmStation::HeadSize(VmVersion28) + station->GetPoint().SizeData(VmVersion28, 63) +
        station->First()->ItemSize(VmVersion28));
    // A read reports the position after the point just finished: here head, point data and the
    // whole first reference.
    EXPECT_EQ(read.positions[0], refs);
    EXPECT_LT(read.positions[2], read.positions[3]);
    // After the last survey point, only the station's final element end of 4 bytes is left.
    EXPECT_EQ(read.positions[3], static_cast<std::streamoff>(bytes.size() - 4));
}

TEST(StationRecord, ForeignRecordInTheReferencesIsRefused) {
    RmStation station;
    station.Add(RmReference::Create());
    std::string bytes = Write(station, VmVersion28);
    // The references start directly after the head and the station point's data, so this is the
    // type code of the first one.
    const std::size_t at =
        RmStation::HeadSize(VmVersion28) + station.GetPoint().SizeData(VmVersion28, 63);
    ASSERT_EQ(bytes[at], 52);
    bytes[at] = 21;
    RmStation back;
    try {
        ReadInto(back, bytes, VmVersion28);
        ADD_FAILURE() << "read without error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileFormat);
        EXPECT_NE(e.Detail().find("offset " + std::to_string(at)), std::string::npos) << e.what();
    }
}

} // namespace

namespace {

// Reads a damaged record into a list that already has content, then the whole record into the same
// list, to show both that a failure changes nothing and that a success replaces the old stations.
TEST(StationListRecord, AFailedReadLeavesTheListAsItWas) {
    RmStationList list;
    list.Add(MakeStation("1"));
    list.Add(MakeStation("2"));
    list.SetItemFlag(VmItem::FlagHidden);
    std::ostringstream os;
    {
        VmOutput out(os, VmVersion28);
        list.Write(out, nullptr);
    }
    const std::string bytes = os.str();
    RmStationList other;
    other.Add(MakeStation("9"));
    // Version 28 ends with three element ends of 4 bytes, for the last survey point, its station
    // and the list. Cutting 10 bytes breaks the first of these, so station 1 has been read in full
    // by the time the input runs out.
    const std::string cut = bytes.substr(0, bytes.size() - 10);
    VmInput in(cut.data(), cut.size(), VmVersion28);
    EXPECT_THROW(other.Read(in, nullptr), Exception);
    EXPECT_EQ(other.GetFlags(), 0u);
    // Amount() doesn't count stations here: one station from MakeStation, with its two references,
    // counts as 2.
    ASSERT_EQ(other.Amount(), 2u);
    EXPECT_EQ(other.First()->GetPoint().GetString(tarn::field::T4), "9");

    VmInput whole(bytes.data(), bytes.size(), VmVersion28);
    other.Read(whole, nullptr);
    EXPECT_TRUE(other.HasItemFlag(VmItem::FlagHidden));
    // Two stations read, 2 each. Had station 9 stayed, this would be 6.
    EXPECT_EQ(other.Amount(), 4u);
    EXPECT_EQ(other.Last()->GetParent(), &other);
    EXPECT_EQ(other.Last()->GetPoint().GetString(tarn::field::T4), "2");
}

} // namespace
