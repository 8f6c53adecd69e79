/*
 * Checks how a sort text becomes a list of keys and how points are ordered by them. Set reads a
 * text without a comma as a short form of single characters, and one with a comma as a list of
 * field names with prefixes. The flags of a key determine its compare options. Comparing two
 * points goes through the keys in order and ends with the point numbers when they all tie.
 */
#include "tarn/base/constants.h"
#include "tarn/util/sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "tarn/model/point.h"

namespace {

// Keys written as "id:flags:name" items separated by blanks.
std::string Keys(const RmSort& sort) {
    std::string text;
    for (const RmKey& key : sort.Keys()) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(key.sortId) + ":" + std::to_string(key.flags) + ":" + key.name;
    }
    return text;
}

// In the short form a prefix reaches only the next character, and characters that name no key are
// skipped. "HEIGHT" yields INDEX from its I, and in "#-T1" the minus stands before the T, so the 1
// keeps flags 0.
TEST(Sort, KeyTexts) {
    // The flag bits are 1 for -, 2 for #, 4 for $ and 8 for |, which also sets 2, hence 10 for
    // "|Z,". In a list a minus after # is no longer a prefix: "#-$T6" becomes flag 2 and the name
    // "-$T6". Other names get id 13; case and blanks count, and empty items are skipped.
    const struct {
        const char* text;
        const char* keys;
    } cases[] = {
        {"", ""},
        {"6", "6:0:T6"},
        {"-", ""},
        {"1-", "1:0:T1"},
        {"-3X", "3:1:T3 7:0:X"},
        {"xy", "7:0:X 8:0:Y"},
        {"-iZ", "12:1:INDEX 9:0:Z"},
        {"-Q2", "2:0:T2"},
        {"HEIGHT", "12:0:INDEX"},
        {"x,y", "13:0:x 13:0:y"},
        {"T1, T2", "1:0:T1 13:0: T2"},
        // Without a comma these are short forms: only the "1" and the "Z" make keys.
        {"#-T1", "1:0:T1"},
        {"|Z", "9:0:Z"},
        {"#-T1,", "13:2:-T1"},
        {"T3,-#T4,HEIGHT", "3:0:T3 4:3:T4 13:0:HEIGHT"},
        {"HEIGHT,", "13:0:HEIGHT"},
        {",,Z,,", "9:0:Z"},
        {"-$#|Z,A,B,INDEX,X,Y", "9:15:Z 10:0:A 11:0:B 12:0:INDEX 7:0:X 8:0:Y"},
        {"|Z,$T5,#-$T6", "9:10:Z 5:4:T5 13:2:-$T6"},
        {"T7,t1", "13:0:T7 13:0:t1"},
    };
    for (const auto& c : cases) {
        RmSort sort;
        const int n = sort.Set(c.text);
        EXPECT_EQ(Keys(sort), c.keys) << '"' << c.text << '"';
        EXPECT_EQ(n, sort.Amount());
    }
}

TEST(Sort, TokenOfPrefixesOnlyIsRefused) {
    const struct {
        const char* text;
        const char* kept;
        const char* token;
    } cases[] = {
        {"-,T1", "", "\"-\""}, {"X,-$#|,Y", "7:0:X", "\"-$#|\""}, {"Z,#", "9:0:Z", "\"#\""}};
    for (const auto& c : cases) {
        RmSort sort;
        // Keys set beforehand show that a failing Set still discards the old ones and keeps those
        // read before the bad token.
        sort.Set("T1,T2");
        try {
            sort.Set(c.text);
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_SORT") << c.text;
            EXPECT_NE(e.Detail().find(c.token), std::string::npos) << e.Detail();
        }
        EXPECT_EQ(Keys(sort), c.kept) << c.text;
    }
}

TEST(Sort, KeyCompareOptions) {
    RmSort sort;
    sort.Set("T1,$T1,#T1,|T1,-$#|T1");
    std::vector<unsigned int> options;
    for (const RmKey& key : sort.Keys())
        options.push_back(key.CompareOptions());
    // The minus adds no option, as it concerns only the direction. | brings the 0x100 of # along
    // with its own 0x4, so all prefixes together give 0x124.
    EXPECT_EQ(options, (std::vector<unsigned int>{0, 0x20, 0x100, 0x104, 0x124}));
}

RmListPoint Point(std::int32_t number, double x, double y, double z) {
    RmListPoint p(VmCoord(x, y, z), RmListPoint::TypeListPoint);
    p.SetNumber(number);
    return p;
}

TEST(Sort, ComparePoints) {
    RmListPoint a = Point(1, 1, 5, -5);
    RmListPoint b = Point(2, 2, 5, 3);
    a.SetString(tarn::field::T3, "12");
    b.SetString(tarn::field::T3, "9");
    a.SetString(tarn::field::T4, "10");
    b.SetString(tarn::field::T4, "9");
    a.SetString("HEIGHT", "3");
    // Values compare as numbers by default (10 after 9), as text with $ ("10" before "9") and by
    // magnitude with | (5 after 3). A point without HEIGHT sorts after one that has it, and a
    // minus reverses that too. Y ties, so the numbers decide, and "-Y" does not reverse them.
    const struct {
        const char* text;
        int expected; // sign of a against b
    } cases[] = {
        {"", -1},        {"3", 1},          {"-3", -1}, {"X", -1},    {"-X", 1},   {"YX", -1},
        {"Z", -1},       {"|Z,", 1},        {"T4,", 1}, {"$T4,", -1}, {"#T4,", 1}, {"HEIGHT,", -1},
        {"-HEIGHT,", 1}, {"A,B,INDEX", -1}, {"Y", -1},  {"-Y", -1},
    };
    for (const auto& c : cases) {
        RmSort sort;
        sort.Set(c.text);
        const int order = a.Compare(&b, sort);
        EXPECT_EQ((order > 0) - (order < 0), c.expected) << c.text;
        // Swapping the points must flip the sign, or sorting with this order would be
        // inconsistent.
        const int back = b.Compare(&a, sort);
        EXPECT_EQ((back > 0) - (back < 0), -c.expected) << c.text;
    }
    // Equal keys fall back to the running numbers, compared unsigned.
    RmListPoint c = Point(-1, 1, 5, -5);
    RmSort none;
    // Read as unsigned, -1 is 4294967295 and so comes after 1.
    EXPECT_GT(c.Compare(&a, none), 0);
    EXPECT_EQ(a.Compare(&a, none), 0);
}

} // namespace
