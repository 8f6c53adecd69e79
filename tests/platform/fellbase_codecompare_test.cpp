/*
 * Fixes the order CodeCompare gives to codes that mix numbers and letters, first by default, then
 * with its option bits, and last as the predicate of a sort. Only the sign of its result is relied
 * on.
 */
#include "platform/fellbase/codecompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(CodeCompare, CodeOrderPutsNumbersByValueBeforeTexts) {
    const std::vector<std::string> ordered = {
        "2", "12", "012", "12.0", "12A", "12B", "12.5", "13", "99999999999999999999",
        "",  "A",  "B12", "a"};
    // The list is strictly ascending, so comparing each pair both ways also proves that swapping
    // the arguments flips the sign, and that only equal strings give 0. The twenty-digit entry
    // does not fit a 64-bit integer.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        for (std::size_t j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(Sign(CodeCompare(ordered[i], ordered[j])), (i > j) - (i < j))
                << '"' << ordered[i] << "\" vs \"" << ordered[j] << '"';
}

TEST(CodeCompare, OptionsChangeTheOrder) {
    struct Case {
        const char* a;
        const char* b;
        unsigned options;
        int sign;
    };
    // With CodeCompareNumber, 1e2 counts as 100 and beats 99, but A10 and A9 are no numbers and
    // compare as text, where 1 comes before 9.
    const Case cases[] = {
        {"12", "012", CodeCompareSameValue, 0},
        {"12", "12.00", CodeCompareSameValue, 0},
        {"12A", "012A", CodeCompareSameValue, 0},
        {"12A", "012B", CodeCompareSameValue, -1},
        {"12", "012", 0, -1},
        {"9", "10", CodeCompareText, 1},
        {"9", "9", CodeCompareText, 0},
        {"-5", "3", CodeCompareNumber, -1},
        {"-5", "3", CodeCompareNumber | CodeCompareAbsolute, 1},
        {"2.50", "2.5", CodeCompareNumber, 0},
        {"1e2", "99", CodeCompareNumber, 1},
        {"X", "-1", CodeCompareNumber, 1},
        {"B", "A", CodeCompareNumber, 1},
        {"A10", "A9", CodeCompareNumber, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sign(CodeCompare(c.a, c.b, c.options)), c.sign)
            << c.a << " vs " << c.b << " options " << c.options;
}

TEST(CodeCompare, SortsLikeAStrictWeakOrder) {
    // The two equal entries compare as 0, so neither is less than the other, as std::sort
    // requires.
    std::vector<std::string> codes = {"10", "A", "2", "1.5", "01", "1", "B", "1A", "10"};
    std::sort(codes.begin(), codes.end(),
              [](const std::string& a, const std::string& b) { return CodeCompare(a, b) < 0; });
    const std::vector<std::string> expected = {"1", "01", "1A", "1.5", "2", "10", "10", "A", "B"};
    EXPECT_EQ(codes, expected);
}

} // namespace
