// Input that reads a stream ahead into a window: the same answers as over the
// bytes in memory, whatever window boundary a field, a string or a line crosses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"

namespace {

// Mirrors the field order written by Fields and collects values, positions and any error in one
// text, so that two inputs can be compared with a single string comparison.
std::string ReadFields(VmInput& in) {
    std::string seen;
    try {
        for (int round = 0; round < 3; ++round) {
            seen += std::to_string(in.ReadUInt8()) + ",";
            seen += std::to_string(in.ReadUInt16()) + ",";
            seen += std::to_string(in.ReadUInt32()) + ",";
            seen += std::to_string(in.ReadDouble()) + ",";
            seen += std::string(in.ReadBinaryView()) + ",";
            seen += in.ReadBinaryString(4) + ",";
            char block[70];
            // Takes the 69 characters and their closing zero as one raw block of 70 bytes, more
            // than the smallest windows hold. A short read has to throw, or the line below would
            // use an unfilled block.
            in.read(block, sizeof block);
            seen += std::string(block, 3) + ",";
            // Peeking must not move the position, even when it has to fetch the next window. The
            // byte seen is the z of the string read next.
            seen += std::to_string(in.peek()) + "@" + std::to_string(in.tellg()) + ",";
            seen += std::string(in.ReadBinaryView(200)) + ",";
        }
        in.SkipBytes(3);
        seen += std::to_string(in.tellg()) + "," + std::to_string(in.Remaining()) + ",";
        in.SkipElementEnd();
        seen += in.AtEnd() ? "end" : "more";
    } catch (const Exception& e) {
        seen += e.Key() + ": " + e.Detail();
    }
    return seen;
}

std::string Fields() {
    std::ostringstream os;
    VmOutput out(os, VmVersion28);
    for (int round = 0; round < 3; ++round) {
        out.WriteUInt8(static_cast<std::uint8_t>(7 + round));
        out.WriteUInt16(0xBEEF);
        out.WriteUInt32(123456789);
        out.WriteDouble(-2.25 * round);
        // Longer than the smallest windows: the window grows for it.
        out.WriteBinaryString(
            std::string(static_cast<std::size_t>(90 + 40 * round), static_cast<char>('a' + round)));
        out.WriteBinaryString("abc");
        out.WriteBinaryString(std::string(69, 'r'));
        out.WriteBinaryString("z");
    }
    out.WriteZeros(3);
    out.WriteElementEnd();
    return os.str();
}

TEST(StreamWindow, ReadsAsOverMemoryAtEveryCutAndWindow) {
    const std::string whole = Fields();
    // Strings of 90, 130 and 170 characters outgrow the windows of 64, 65 and 100 bytes, while
    // 4096 holds all the data at once.
    for (std::size_t window : {64u, 65u, 100u, 4096u}) {
        // Single steps cover the fixed-size fields of the first round, which end at byte 15, and
        // the start of the first string. Steps of 7 then keep the run short.
        for (std::size_t cut = 0; cut <= whole.size(); cut += (cut < 40 ? 1 : 7)) {
            const std::string part = whole.substr(0, cut);
            std::istringstream is(part);
            VmInput windowed(is, VmVersion28, window);
            VmInput memory(part.data(), part.size(), VmVersion28);
            EXPECT_EQ(ReadFields(windowed), ReadFields(memory))
                << "window " << window << ", cut at " << cut;
        }
    }
    VmInput all(whole.data(), whole.size(), VmVersion28);
    // Shows that reader and writer agree on the layout. Without it, the comparisons above could
    // pass on two identical errors.
    const std::string seen = ReadFields(all);
    EXPECT_EQ(seen.substr(seen.size() - 3), "end") << seen;
}

TEST(StreamWindow, TextLinesAcrossTheWindow) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += (i % 3 == 0 ? "  // comment " : "KEY value ") + std::to_string(i) +
                (i % 2 ? "\r\n" : "\n");
    // Turns each comment line into a # and each other line into token=rest, then adds the final
    // line number, so a line end lost or counted twice at a window edge changes the text.
    auto lines = [](VmInput& in) {
        std::string seen, line, token;
        while (!in.AtEnd()) {
            if (in.Comment()) {
                in.GetBuffer(line);
                seen += "#";
                continue;
            }
            in.Get(token);
            in.EatWhite();
            in.GetBuffer(line);
            seen += token + "=" + line + ";";
        }
        return seen + std::to_string(in.LineNumber());
    };
    std::istringstream is(text);
    // The window holds only a few lines, so its edge falls inside tokens, comments and line ends.
    // CR LF and plain LF alternate in the text.
    VmInput windowed(is, VmVersion18, 64);
    VmInput memory(text.data(), text.size(), VmVersion18);
    const std::string expected = lines(memory);
    EXPECT_EQ(expected.substr(0, 20), "#KEY=value 1;KEY=val");
    EXPECT_EQ(lines(windowed), expected);
}

TEST(StreamWindow, OffsetsCountFromWhereTheStreamStood) {
    std::istringstream is(std::string("skip") + std::string("\x05\x00\x00\x00", 4));
    is.seekg(4);
    VmInput in(is, VmVersion28, 64);
    EXPECT_EQ(in.tellg(), 4);
    EXPECT_EQ(in.ReadUInt32(), 5u);
    // The input may have read further ahead, but tellg reports the bytes handed out: 4 skipped and
    // 4 read.
    EXPECT_EQ(in.tellg(), 8);
    try {
        in.ReadUInt8();
        FAIL() << "read past the end";
    } catch (const Exception& e) {
        EXPECT_NE(e.Detail().find("byte offset 8"), std::string::npos) << e.Detail();
    }
}

// A stream that fails to read (here a folder opened as a file) gives the library's
// error, not the stream's exception.
TEST(StreamWindow, AReadErrorIsAnException) {
    // Opening a directory may succeed and fail only at the first read, which is the case wanted
    // here.
    std::ifstream folder(TARN_SOURCE_DIR, std::ios::binary);
    if (!folder)
        GTEST_SKIP() << "a folder cannot be opened as a file here";
    VmInput in(folder, VmVersion28, 64);
    try {
        in.ReadUInt32();
        FAIL() << "read a folder";
    } catch (const Exception& e) {
        // A stream library that reports the failure as an end of data gives the
        // format error instead.
        EXPECT_TRUE(e.Key() == "VA_ERROR_FILE_OPEN" || e.Key() == "VA_ERROR_FILE_FORMAT")
            << e.Key();
    }
}

} // namespace
