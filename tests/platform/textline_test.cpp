#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"

namespace {

TEST(TextInput, CountsLinesThroughTheTextOperations) {
    std::istringstream is("first\r\n\n  third line\nlast");
    VmInput in(is);
    std::string text;
    EXPECT_EQ(in.LineNumber(), 1);
    ASSERT_TRUE(in.GetBuffer(text));
    EXPECT_EQ(text, "first");
    EXPECT_EQ(in.LineNumber(), 2);
    ASSERT_TRUE(in.GetBuffer(text));
    EXPECT_EQ(in.LineNumber(), 3);
    in.EatWhite();
    ASSERT_TRUE(in.Get(text));
    EXPECT_EQ(text, "third");
    EXPECT_EQ(in.LineNumber(), 3);
    ASSERT_TRUE(in.GetBuffer(text));
    EXPECT_EQ(in.LineNumber(), 4);
    try {
        in.FailLine("bad value");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
        EXPECT_EQ(e.Detail(), "bad value in line 4");
    }
    EXPECT_THROW(in.FailLine("earlier", 2), Exception);
    ASSERT_TRUE(in.GetBuffer(text));
    EXPECT_EQ(text, "last");
    EXPECT_FALSE(in.GetBuffer(text));
    EXPECT_EQ(in.LineNumber(), 4); // no line end after the last line
}

// A lone CR ends a line as LF and CR LF do: the old Mac line end.
TEST(TextInput, LoneCarriageReturnsEndLines) {
    std::istringstream is("one\rtwo\r\nthree\n\rfive");
    VmInput in(is);
    std::string text;
    const char* lines[] = {"one", "two", "three", "", "five"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(in.LineNumber(), i + 1);
        ASSERT_TRUE(in.GetBuffer(text));
        EXPECT_EQ(text, lines[i]);
    }
    EXPECT_FALSE(in.GetBuffer(text));
}

// A zero byte would cut a text short and endless input would grow one line without
// bound: both end in the format error naming the line.
TEST(TextInput, ZeroBytesAndOverlongLinesAreRefused) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char* detail;
    };
    const Case cases[] = {
        {"first\nsec\0ond\n"s, "a zero byte (NUL) in the text in line 2"},
        {"\0"s, "in line 1"},
        {"ok\r" + std::string(VmInput::MaxLineLength + 1, 'x'), "a line longer than"},
        {"ok\n" + std::string(VmInput::MaxLineLength + 1, ' '), "in line 2"},
    };
    for (const Case& c : cases) {
        std::istringstream is(c.text);
        VmInput in(is);
        try {
            std::string text;
            for (int i = 0; i < 3; ++i) {
                in.EatWhite();
                in.GetBuffer(text);
            }
            ADD_FAILURE() << c.detail;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
        }
    }
    // A line of the largest length is read.
    std::istringstream is(std::string(VmInput::MaxLineLength, 'y') + "\nz");
    VmInput in(is);
    std::string text;
    ASSERT_TRUE(in.GetBuffer(text));
    EXPECT_EQ(text.size(), VmInput::MaxLineLength);
}

} // namespace
