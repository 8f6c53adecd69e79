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

} // namespace
