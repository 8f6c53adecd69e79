/*
 * Exercises the text helpers for trimming, cutting, deleting, replacing and picking numbered
 * items, mostly through tables of input and expected output. The helpers write into a string
 * passed by reference, so several tests check the returned value and the changed string
 * separately. Out-of-range positions, negative counts and empty texts are ordinary input here with
 * a defined result.
 */
#include "platform/fellbase/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StrCheck, CleansByTheOptions) {
    struct Case {
        std::string text;
        unsigned int options;
        std::string expected;
    };
    // Option 4 trims blanks and tabs at both ends, 64 strips leading zeros, and 68 does both,
    // trimming first: " 0012 " becomes "0012", then "12". With 64 alone the blank in front of "
    // 007" shields its zeros. A text of zeros only keeps one, and the blank uncovered in "00 1"
    // stays because trimming is not repeated.
    const Case cases[] = {
        {" 12 ", 4, "12"},    {"\t a b \t", 4, "a b"}, {"   ", 4, ""},      {" 0012 ", 68, "12"},
        {"0000", 68, "0"},    {"0", 68, "0"},          {"", 68, ""},        {"0A", 64, "A"},
        {" 007", 64, " 007"}, {"1002", 68, "1002"},    {" 12 ", 0, " 12 "}, {"0012", 4, "0012"},
        {"  0 ", 68, "0"},    {"00 1", 68, " 1"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(V_StrCheck(text, c.options), c.expected) << '"' << c.text << "\" " << c.options;
    }
}

TEST(StrCopyTo, CutsAtTheEndOfTheText) {
    struct Case {
        int start, count;
        std::string expected;
    };
    const std::string text = "09100100010001";
    // Positions count from 0 and the text has 14 characters, so start 11 with count 4 yields only
    // the three that are left. A negative start is not moved to 0; it gives an empty result.
    const Case cases[] = {{0, 3, "091"}, {3, 3, "001"}, {11, 4, "001"}, {12, 4, "01"}, {14, 1, ""},
                          {20, 4, ""},   {-1, 3, ""},   {2, -1, ""},    {0, 0, ""}};
    for (const Case& c : cases) {
        // Starting from a filled string shows that old content is cleared even when nothing is
        // copied.
        std::string part = "stale";
        EXPECT_EQ(V_StrCopyTo(part, text, c.start, c.count), c.expected)
            << c.start << " " << c.count;
    }
}

TEST(StrDel, DeletesWhatThereIs) {
    struct Case {
        std::string text;
        int position, count;
        std::string expected;
    };
    const Case cases[] = {{"1234ABC", 0, 4, "ABC"}, {"AB", 1, 9, "A"},   {"AB", 2, 1, "AB"},
                          {"AB", -1, 1, "AB"},      {"AB", 0, -2, "AB"}, {"abc", 1, 1, "ac"}};
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(V_StrDel(text, c.position, c.count), c.expected) << c.text;
    }
}

TEST(StrReplace, NeverScansInsertedText) {
    std::string text = "A-B-A";
    EXPECT_EQ(V_StrReplace(text, "A", "xAx"), 2);
    EXPECT_EQ(text, "xAx-B-xAx");
    text = "aaa";
    // The scan takes the first two letters, writes "a" and goes on behind it. The one letter left
    // is no match; rescanning the result would have shrunk it to "a".
    EXPECT_EQ(V_StrReplace(text, "aa", "a"), 1);
    EXPECT_EQ(text, "aa");
    text = "abc";
    EXPECT_EQ(V_StrReplace(text, "", "z"), 0);
    EXPECT_EQ(text, "abc");

    // The letters in one walk: a part holding a later letter is not rewritten.
    const std::string parts[] = {"B1", "A2", "C"};
    text = "A-B/C.A";
    // The letter at index i of the set takes parts[i]. The count is 4 because C counts too,
    // although its part is the same letter.
    EXPECT_EQ(V_StrReplace(text, "ABC", parts), 4);
    EXPECT_EQ(text, "B1-A2/C.B1");
}

TEST(StrGet, TakesNumberedItems) {
    struct Case {
        std::string text;
        int number;
        char separator;
        bool found;
        std::string expected;
    };
    // Items count from 1, and a text with n separators has n + 1 items, so an empty text still has
    // one empty item. The literal with \x1f is split because a following digit would be read as
    // part of the hex escape.
    const Case cases[] = {
        {"a,b,,d", 1, ',', true, "a"},
        {"a,b,,d", 2, ',', true, "b"},
        {"a,b,,d", 3, ',', true, ""},
        {"a,b,,d", 4, ',', true, "d"},
        {"a,b,,d", 5, ',', false, ""},
        {"a,b", 0, ',', false, ""},
        {"", 1, ',', true, ""},
        {"", 2, ',', false, ""},
        {"x;y", 2, ';', true, "y"},
        {"1\x1f"
         "2\x1f"
         "3",
         3, '\x1f', true, "3"},
        {"a,", 2, ',', true, ""},
    };
    for (const Case& c : cases) {
        std::string item = "stale";
        EXPECT_EQ(V_StrGet(item, c.text, c.number, c.separator), c.found) << c.text << c.number;
        EXPECT_EQ(item, c.expected) << c.text << " " << c.number;
    }
}

TEST(StrHelpers, KeepLongTextsWhole) {
    // Texts beyond the old 511-character buffers are kept whole.
    std::string text(2000, '7');
    text = "   " + text + "   ";
    V_StrCheck(text, 4);
    EXPECT_EQ(text.size(), 2000u);
    std::string format(1000, 'A');
    const std::string parts[] = {"xy"};
    EXPECT_EQ(V_StrReplace(format, "A", parts), 1000);
    EXPECT_EQ(format.size(), 2000u);
    std::string item;
    EXPECT_TRUE(V_StrGet(item, std::string(600, 'q') + ",r", 1, ','));
    EXPECT_EQ(item.size(), 600u);
}

} // namespace
