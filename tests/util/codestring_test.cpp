/*
 * Checks the text helpers for codes written as space:code: splitting, testing, joining and
 * comparing them, filling a template, and the zero test. Tables of literal cases drive most of the
 * tests, and their failure messages print the inputs so that the failing row can be found. The
 * tests share no objects, so their order does not matter.
 */
#include "tarn/util/codestring.h"

#include <gtest/gtest.h>

// ":12" and "123" both give an empty space; HasSpace tells them apart because it reports the
// colon, not the text before it.
TEST(CodeString, SplitsAtTheFirstColon) {
    struct Case {
        const char* s;
        const char* space;
        const char* code;
        bool hasSpace;
    };
    const Case cases[] = {
        {"A:123", "A", "123", true}, {"123", "", "123", false}, {"A:B:1", "A", "B:1", true},
        {":12", "", "12", true},     {"A:", "A", "", true},     {"", "", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSpace(c.s), c.space) << c.s;
        EXPECT_EQ(GetCode(c.s), c.code) << c.s;
        EXPECT_EQ(HasSpace(c.s), c.hasSpace) << c.s;
    }
}

TEST(CodeString, HasSpaceAndHasCode) {
    struct Case {
        const char* s;
        const char* arg;
        bool space;
        bool code;
    };
    // An empty argument asks for an empty space, which both "12" and ":12" have. The code is
    // compared with the part after the colon, so "A:12" does not have the code "A:12".
    const Case cases[] = {
        {"12", "", true, false},    {"12", "12", false, true},   {"A:12", "B", false, false},
        {"A:12", "A", true, false}, {"A:12", "12", false, true}, {"A:12", "A:12", false, false},
        {":12", "", true, false},   {"a:12", "A", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasSpace(c.s, c.arg), c.space) << c.s << " " << c.arg;
        EXPECT_EQ(HasCode(c.s, c.arg), c.code) << c.s << " " << c.arg;
    }
}

TEST(CodeString, SpaceCodeJoins) {
    std::string out = "old";
    // An empty space drops the colon too, and the old content of the output is replaced.
    EXPECT_EQ(SpaceCode(out, "", "12"), "12");
    EXPECT_EQ(SpaceCode(out, "A", "12"), "A:12");
    // The output may be one of the inputs.
    out = "B";
    EXPECT_EQ(SpaceCode(out, out, "7"), "B:7");
    out = "7";
    EXPECT_EQ(SpaceCode(out, "B", out), "B:7");
}

TEST(CodeString, WildCodeFillsTheTemplate) {
    struct Case {
        const char* pattern;
        const char* code;
        const char* result;
    };
    // Inserted text is not scanned again: "a*b" filled with "%s*" stays "a%s*b". A % without an s
    // after it is kept, so "%%s" with "1" gives "%1".
    const Case cases[] = {
        {"T%s", "12", "T12"}, {"*-*", "7", "7-7"}, {"%s*", "1", "11"}, {"none", "1", "none"},
        {"%", "1", "%"},      {"%%s", "1", "%1"},  {"*", "*", "*"},    {"a*b", "%s*", "a%s*b"},
        {"%s", "%s", "%s"},   {"*", "", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.pattern;
        EXPECT_EQ(WildCode(s, c.code), c.result) << c.pattern << " " << c.code;
        EXPECT_EQ(s, c.result);
    }
}

TEST(CodeString, CompareSpace) {
    struct Case {
        const char* s;
        const char* space;
        const char* code;
        bool equal;
    };
    // "*" accepts any space, even none. An empty space compares the whole text with the code, so
    // "A:12" equals "A:12" but not "12".
    const Case cases[] = {
        {"A:12", "*", "12", true},  {"A:12", "B", "12", false}, {"12", "", "12", true},
        {"12", "A", "12", false},   {"12", "*", "12", true},    {"A:12", "A", "12", true},
        {"A:12", "A", "13", false}, {"A:12", "", "A:12", true}, {"A:12", "*", "B:12", false},
        {"12", "", "13", false},    {"A:12", "", "12", false},  {"a:12", "A", "12", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareSpace(c.s, c.space, c.code), c.equal)
            << c.s << " " << c.space << " " << c.code;
}

TEST(CodeString, IsZero) {
    EXPECT_TRUE(IsZero(""));
    EXPECT_TRUE(IsZero("0"));
    // The test is on the text, not the number: "00" and "0.0" do not count.
    EXPECT_FALSE(IsZero("00"));
    EXPECT_FALSE(IsZero("0.0"));
    EXPECT_FALSE(IsZero(" 0"));
}
