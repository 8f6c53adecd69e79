// Rows without quotes take a faster split than quoted ones: both must give the same
// cells. Each row is read once as it stands and once with a quoted cell in front,
// which sends it through the parse of quoted rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tarn/files/internal/csv.h"

namespace {

std::vector<std::string> Row(const std::string& header, const std::string& line) {
    std::istringstream in(header + "\n" + line + "\n");
    RmCsvReader reader(in);
    std::vector<std::string> cells = {"left over", "from", "before", "and", "more"};
    EXPECT_TRUE(reader.Next(cells)) << line;
    return cells;
}

TEST(CsvSplit, RowsWithoutQuotesSplitAsQuotedOnes) {
    struct Case {
        std::string header, line;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"A,B,C", "1,2,3", {"1", "2", "3"}},
        {"A,B,C", ",,", {"", "", ""}},
        {"A,B,C", " 1 ,\t2, 3\r", {" 1 ", "\t2", " 3"}},
        {"A,B", "x,\r", {"x", ""}},
        {"A;B;C", "1,5;2;3", {"1,5", "2", "3"}},
        {"A\tB", "a b\tc", {"a b", "c"}},
        {"A", "a long cell that is longer than the short string of the library", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected = c.cells;
        if (expected.empty())
            expected = {c.line};
        EXPECT_EQ(Row(c.header, c.line), expected) << c.line;
        const char delimiter = c.header.find(';') != std::string::npos    ? ';'
                               : c.header.find('\t') != std::string::npos ? '\t'
                                                                          : ',';
        std::vector<std::string> quoted =
            Row(std::string("Q") + delimiter + c.header, std::string("\"q\"") + delimiter + c.line);
        ASSERT_FALSE(quoted.empty());
        EXPECT_EQ(quoted.front(), "q");
        quoted.erase(quoted.begin());
        EXPECT_EQ(quoted, expected) << c.line;
    }
}

TEST(CsvSplit, AWrongCellCountIsRefused) {
    std::istringstream in("A,B\n1,2\n1,2,3\n");
    RmCsvReader reader(in);
    std::vector<std::string> cells;
    EXPECT_TRUE(reader.Next(cells));
    EXPECT_ANY_THROW(reader.Next(cells));
}

} // namespace
