/*
 * Pins down the byte and text format of VmInput and VmOutput, and the way they fail. Several tests
 * write fields into a string stream and read them back in the same order, which matters because
 * the data carries no field tags. Others supply cut or overlong data, or stream buffers that
 * refuse to read or write, and check the key of the Exception and the offset in its detail.
 * Further tests require equal results from a stream and from memory, and from direct and buffered
 * output.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "support/hex.h"

namespace {

using tarn::test::Hex;

TEST(Stream, IntegersAndDoublesAreLittleEndian) {
    std::ostringstream os;
    VmOutput out(os);
    out.WriteUInt8(0xAB);
    out.WriteUInt16(0x1234);
    out.WriteInt16(-2);
    out.WriteUInt32(0xDEADBEEF);
    out.WriteDouble(1.0);
    out.WriteFloat(-2.5f);
    // The low byte comes first: 0x1234 gives 34 12, and -2 is 0xFFFE in two's complement and gives
    // FE FF. The reals are IEEE 754 values, so 1.0 ends in F0 3F.
    EXPECT_EQ(Hex(os.str()), "AB 34 12 FE FF EF BE AD DE 00 00 00 00 00 00 F0 3F 00 00 20 C0");

    std::istringstream is(os.str());
    VmInput in(is);
    EXPECT_EQ(in.ReadUInt8(), 0xAB);
    EXPECT_EQ(in.ReadUInt16(), 0x1234);
    EXPECT_EQ(in.ReadInt16(), -2);
    EXPECT_EQ(in.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(in.ReadDouble(), 1.0);
    EXPECT_EQ(in.ReadFloat(), -2.5f);
    EXPECT_TRUE(in.AtEnd());
}

TEST(Stream, BinaryStringRoundTrip) {
    std::ostringstream os;
    VmOutput out(os);
    out.WriteBinaryString("T3");
    out.WriteBinaryString("");
    // A string is stored as its characters and a closing zero byte, so an empty one still takes
    // one byte.
    EXPECT_EQ(Hex(os.str()), "54 33 00 00");
    std::istringstream is(os.str());
    VmInput in(is);
    EXPECT_EQ(in.ReadBinaryString(), "T3");
    EXPECT_EQ(in.ReadBinaryString(), "");
}

// Every kind of read that meets the end of the data must fail with the format
// error and name the offset, whatever the position of the cut.
TEST(Stream, TruncationAtEveryPositionIsAFormatError) {
    std::ostringstream os;
    VmOutput out(os, VmVersion23);
    out.WriteUInt16(11);
    out.WriteUInt32(7);
    out.WriteDouble(3.5);
    out.WriteBinaryString("abc");
    out.WriteElementEnd();
    const std::string whole = os.str();
    // Stops short of the full size, because the complete data reads without an error and would run
    // into the FAIL.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        std::istringstream is(whole.substr(0, cut));
        VmInput in(is, VmVersion23);
        try {
            in.ReadUInt16();
            in.ReadUInt32();
            in.ReadDouble();
            in.ReadBinaryString();
            in.SkipElementEnd();
            FAIL() << "no error for a cut at " << cut;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << cut;
            EXPECT_NE(e.Detail().find("offset"), std::string::npos) << e.what();
        }
    }
}

TEST(Stream, StringLongerThanItsSlotIsAFormatError) {
    // The length is given explicitly because the text holds a zero byte, at which the plain
    // constructor would stop. Ten characters do not fit the limit of 8 used below.
    std::istringstream is(std::string("ABCDEFGHIJ\0", 11));
    VmInput in(is);
    try {
        in.ReadBinaryString(8);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
    }
}

TEST(Stream, ElementEndSizeFollowsVersion) {
    struct Case {
        VmFileVersion version;
        std::size_t bytes;
    };
    // The end mark is all zeros, six bytes long in version 18 and four in versions 23 and 28.
    for (Case c : {Case{18, 6}, Case{23, 4}, Case{28, 4}}) {
        std::ostringstream os;
        VmOutput out(os, c.version);
        out.WriteElementEnd();
        EXPECT_EQ(os.str(), std::string(c.bytes, '\0')) << c.version;
        std::istringstream is(os.str());
        VmInput in(is, c.version);
        in.SkipElementEnd();
        EXPECT_TRUE(in.AtEnd());
    }
    // Four bytes are there, but the first is not zero, so skipping must check the content and not
    // just the length.
    std::istringstream is(std::string("\x05\0\0\0", 4));
    VmInput in(is, 28);
    EXPECT_THROW(in.SkipElementEnd(), Exception);
}

TEST(Stream, UnknownVersionsAreRefused) {
    std::istringstream is;
    std::ostringstream os;
    EXPECT_THROW(VmInput(is, 17), Exception);
    // Reading and writing accept different ranges: 13 can be read but not written.
    EXPECT_NO_THROW(VmInput(is, 13));
    EXPECT_THROW(VmOutput(os, 13), Exception);
    EXPECT_THROW(VmOutput(os, 29), Exception);
}

TEST(Stream, OldFlagBitsRoundTripEveryStoredBit) {
    const unsigned int stored[] = {0x1, 0x2, 0x4, 0x10, 0x1000, 0x4000, 0x8000, 0x10000000};
    unsigned int all = 0;
    for (unsigned int flag : stored) {
        EXPECT_EQ(ReadOldFlagBits(WriteOldFlagBits(flag)), flag) << std::hex << flag;
        all |= flag;
    }
    EXPECT_EQ(ReadOldFlagBits(WriteOldFlagBits(all)), all);
    // Eight flags fill all eight bits of the byte. As each flag also comes back alone, no two of
    // them share a bit.
    EXPECT_EQ(WriteOldFlagBits(all), 0xFF);
    // Bits without a place in the byte are dropped, not folded onto others.
    EXPECT_EQ(ReadOldFlagBits(WriteOldFlagBits(0x200 | 0x400000 | 0x8)), 0u);
}

// A buffer that takes a few bytes and then refuses more, as a full disk does.
class FullDisk : public std::streambuf {
public:
    explicit FullDisk(int room) : room_(room) {}

protected:
    // No put area is set up, so each byte arrives here singly and uses up one unit of room.
    int_type overflow(int_type c) override { return room_-- > 0 ? c : traits_type::eof(); }

private:
    int room_;
};

TEST(Stream, WriteFailureThrows) {
    FullDisk disk(5);
    std::ostream os(&disk);
    VmOutput out(os);
    // Takes four of the five bytes. The next write fails after one more byte, and the error names
    // offset 4, where that field began.
    out.WriteUInt32(1);
    try {
        out.WriteUInt32(2);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_WRITE");
        EXPECT_NE(e.Detail().find("offset 4"), std::string::npos) << e.Detail();
    }
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    // The braces make a temporary. With parentheses the statement would declare a new variable
    // called broken. An output refuses a stream that is already bad when it is built.
    EXPECT_THROW(VmOutput{broken}, Exception);
}

TEST(Stream, PositionCountsFromWhereTheStreamStood) {
    std::istringstream is(std::string("abc\0\x01\x02", 6));
    // Takes one byte before the input exists, so positions must start at 1 and not at 0.
    is.get();
    VmInput in(is);
    EXPECT_EQ(in.tellg(), 1);
    EXPECT_EQ(in.ReadBinaryString(), "bc");
    EXPECT_EQ(in.tellg(), 4);
    EXPECT_EQ(in.ReadUInt16(), 0x0201);
    EXPECT_EQ(in.tellg(), 6);
    EXPECT_TRUE(in.AtEnd());
}

TEST(Stream, TextOperations) {
    std::istringstream is("  12 red,green\r\n// note\n\n[color] x\n");
    VmInput in(is);
    std::string token;
    in.EatWhite();
    EXPECT_TRUE(in.Get(token));
    EXPECT_EQ(token, "12");
    in.EatWhite();
    // The token ends before the delimiter and leaves it in the stream, so Skip has to take the
    // comma. A second Skip finds another character and consumes nothing.
    EXPECT_TRUE(in.Get(token, ","));
    EXPECT_EQ(token, "red");
    EXPECT_TRUE(in.Skip(','));
    EXPECT_FALSE(in.Skip(','));
    EXPECT_TRUE(in.Get(token, ","));
    EXPECT_EQ(token, "green");
    // Testing for the line end does not consume it. The GetBuffer below returns the empty rest of
    // the line and takes the CR LF with it.
    EXPECT_TRUE(in.EndOfLine());
    std::string line;
    EXPECT_TRUE(in.GetBuffer(line));
    EXPECT_EQ(line, "");
    // Only looks ahead: the comment text is still there for GetBuffer.
    EXPECT_TRUE(in.Comment());
    EXPECT_TRUE(in.GetBuffer(line));
    EXPECT_EQ(line, "// note");
    EXPECT_FALSE(in.Comment());
    EXPECT_TRUE(in.GetBuffer(line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(in.GetBuffer(line));
    EXPECT_EQ(line, "[color] x");
    EXPECT_FALSE(in.GetBuffer(line));
}

TEST(Stream, RealsAreWrittenInFixedNotation) {
    std::ostringstream os;
    VmOutput out(os);
    // Two decimals are the default. Large values are written out in full, without an exponent.
    out << 2.5 << ' ';
    out.SetPrecision(3);
    out << 0.1 << ' ' << 1e20;
    EXPECT_EQ(os.str(), "2.50 0.100 100000000000000000000.000");
}

} // namespace

namespace {

// Reads fields of every kind and reports what it found, or the error with its key
// and detail: the same bytes must give the same answer over a stream and over
// memory.
std::string ReadAll(VmInput& in) {
    // Values read before a failure stay in the text, so two runs agree only if they fail at the
    // same field with the same message.
    std::string seen;
    try {
        seen += std::to_string(in.ReadUInt8()) + ",";
        seen += std::to_string(in.ReadUInt16()) + ",";
        seen += std::to_string(in.ReadUInt32()) + ",";
        seen += std::to_string(in.ReadDouble()) + ",";
        // The view is copied into the result at once, before the next read can touch the bytes it
        // points to.
        seen += std::string(in.ReadBinaryView()) + ",";
        seen += in.ReadBinaryString(4) + ",";
        seen += std::string(in.ReadBinaryView(40)) + ",";
        in.SkipBytes(3);
        seen += std::to_string(in.tellg()) + "," + std::to_string(in.Remaining()) + ",";
        in.SkipElementEnd();
        seen += in.AtEnd() ? "end" : "more";
    } catch (const Exception& e) {
        seen += e.Key() + ": " + e.Detail();
    }
    return seen;
}

TEST(Stream, InputOverMemoryReadsAsOverAStreamAtEveryCut) {
    std::ostringstream os;
    VmOutput out(os, VmVersion28);
    out.WriteUInt8(7);
    out.WriteUInt16(0xBEEF);
    out.WriteUInt32(123456789);
    out.WriteDouble(-2.25);
    out.WriteBinaryString("a string longer than the inline scan of short strings");
    out.WriteBinaryString("abc");
    out.WriteBinaryString("");
    out.WriteZeros(3);
    out.WriteElementEnd();
    const std::string whole = os.str();
    // The second string too long for its limit of 4.
    const std::string tooLong = whole.substr(0, 15) + std::string("x\0abcdefgh\0", 11);
    // In the second case the prefix is 1 + 2 + 4 + 8 = 15 bytes and the string x takes two more.
    // The overlong string therefore starts at offset 17, which is the offset the error must name.
    for (const std::string& bytes : {whole, tooLong}) {
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            const std::string part = bytes.substr(0, cut);
            std::istringstream is(part);
            VmInput overStream(is);
            VmInput overMemory(part.data(), part.size());
            EXPECT_EQ(ReadAll(overMemory), ReadAll(overStream)) << "cut at " << cut;
        }
    }
    VmInput all(whole.data(), whole.size());
    // Matching answers could both be the same error, so this run shows that the intact data is
    // read to its end.
    const std::string seen = ReadAll(all);
    EXPECT_EQ(seen.substr(0, 2), "7,") << seen;
    EXPECT_EQ(seen.substr(seen.size() - 3), "end") << seen;
    VmInput cut(tooLong.data(), tooLong.size());
    EXPECT_NE(ReadAll(cut).find("string longer than 4 characters at byte offset 17"),
              std::string::npos)
        << ReadAll(cut);
}

TEST(Stream, TextOperationsOverMemoryCountLines) {
    const std::string text = "  // note\nA B\r\n;x\n";
    VmInput in(text.data(), text.size());
    // The mark is recognised behind leading blanks, and further down a semicolon counts as a
    // comment too.
    EXPECT_TRUE(in.Comment());
    std::string line;
    EXPECT_TRUE(in.GetBuffer(line));
    std::string token;
    EXPECT_TRUE(in.Get(token));
    EXPECT_EQ(token, "A");
    EXPECT_TRUE(in.Skip(' '));
    // Counting starts at 1 and goes up as a line end is consumed, so reading parts of a line
    // leaves the number alone. Three consumed lines give 4 below.
    EXPECT_EQ(in.LineNumber(), 2);
    EXPECT_TRUE(in.GetBuffer(line));
    EXPECT_EQ(line, "B");
    EXPECT_TRUE(in.Comment());
    EXPECT_TRUE(in.GetBuffer(line));
    EXPECT_EQ(in.LineNumber(), 4);
    EXPECT_FALSE(in.GetBuffer(line));
}

// A buffered output gives the same bytes as a direct one, holds them until it is
// flushed, and still reports a write that fails.
TEST(Stream, BufferedOutputWritesTheSameBytes) {
    auto fill = [](VmOutput& out) {
        // Record lengths vary with i, so fields and strings meet the end of the 100-byte buffer at
        // many different places.
        for (int i = 0; i < 3000; ++i) {
            out.WriteUInt16(static_cast<std::uint16_t>(i));
            out.WriteDouble(i * 0.5);
            out.WriteBinaryString(std::string(static_cast<std::size_t>(i % 90), 'x'));
            out << i << ' ';
        }
    };
    std::ostringstream direct;
    {
        VmOutput out(direct);
        fill(out);
    }
    std::ostringstream buffered;
    VmOutput out(buffered, VmVersion28, 100);
    fill(out);
    // The last bytes are still held back here, yet tellp already counts them.
    EXPECT_LT(buffered.str().size(), direct.str().size());
    EXPECT_EQ(out.tellp(), static_cast<std::streamoff>(direct.str().size()));
    out.Flush();
    EXPECT_EQ(buffered.str(), direct.str());

    // A stream that takes nothing: the failure shows when the bytes are handed on.
    struct Refusing : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } refusing;
    std::ostream target(&refusing);
    // Two doubles fill the 16 bytes exactly. The refusal may show on the second write or, at the
    // latest, on the third, and the test accepts either.
    VmOutput failing(target, VmVersion28, 16);
    failing.WriteDouble(1.0);
    try {
        failing.WriteDouble(2.0);
        failing.WriteDouble(3.0);
        FAIL() << "no error from a refused write";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_WRITE");
    }
    EXPECT_TRUE(target.bad());
}

// A stream whose reads fail as those of a file stream on a directory do.
class FailingBuffer : public std::streambuf {
protected:
    // The default uflow and xsgetn of a stream buffer also end up here, so peeking, single bytes
    // and block reads all meet the error.
    int_type underflow() override {
        throw std::ios_base::failure("underflow error reading the file",
                                     std::error_code(EISDIR, std::generic_category()));
    }
};

TEST(Stream, ReadErrorsOfTheStreamAreExceptions) {
    FailingBuffer buffer;
    std::istream stream(&buffer);
    const std::function<void(VmInput&)> reads[] = {
        [](VmInput& in) { in.peek(); },
        [](VmInput& in) { in.get(); },
        [](VmInput& in) { in.ReadUInt32(); },
        [](VmInput& in) { in.ReadBinaryString(); },
        [](VmInput& in) {
            std::string line;
            in.GetBuffer(line);
        },
    };
    for (const auto& read : reads) {
        // Built outside the try block, so it must not throw even though an earlier read has
        // already failed on the same stream. Each new input counts from offset 0 again.
        VmInput in(stream);
        try {
            read(in);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_OPEN");
            EXPECT_NE(e.Detail().find("read failed at byte offset 0: Is a directory"),
                      std::string::npos)
                << e.Detail();
        }
    }
    // The same from a file stream opened on a directory.
    std::ifstream directory(TARN_SOURCE_DIR, std::ios::binary);
    // Some platforms refuse to open a directory as a file, and there is then nothing to check.
    if (directory) {
        VmInput in(directory);
        EXPECT_THROW(in.get(), Exception);
    }
}

} // namespace
