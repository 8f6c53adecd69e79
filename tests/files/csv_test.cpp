#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "tarn/files/internal/csv.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows ReadAll(const std::string& text, char* delimiter = nullptr) {
    std::istringstream in(text);
    RmCsvReader reader(in);
    if (delimiter)
        *delimiter = reader.Delimiter();
    Rows rows{reader.Header()};
    std::vector<std::string> cells;
    while (reader.Next(cells))
        rows.push_back(cells);
    return rows;
}

TEST(Csv, ReadsRowsWithTheDelimiterOfTheHeader) {
    struct Case {
        const char* text;
        char delimiter;
        Rows rows;
    };
    const Case cases[] = {
        {"X,Y\n1,2\n", ',', {{"X", "Y"}, {"1", "2"}}},
        {"X;Y;note\r\n1,5;2;a,b\r\n", ';', {{"X", "Y", "note"}, {"1,5", "2", "a,b"}}},
        {"X\tY\n1\t2\n\n3\t\n", '\t', {{"X", "Y"}, {"1", "2"}, {"3", ""}}},
        {"\xEF\xBB\xBFX,code\n1,\"A, B\"\n", ',', {{"X", "code"}, {"1", "A, B"}}},
        {"X,note\n1,\"say \"\"hi\"\"\"\n", ',', {{"X", "note"}, {"1", "say \"hi\""}}},
        {"X,note\n1,\"two\nlines\"\n2,x\n", ',', {{"X", "note"}, {"1", "two\nlines"}, {"2", "x"}}},
        {"X\n7", ',', {{"X"}, {"7"}}},
    };
    for (const Case& c : cases) {
        char delimiter = 0;
        EXPECT_EQ(ReadAll(c.text, &delimiter), c.rows) << c.text;
        EXPECT_EQ(delimiter, c.delimiter) << c.text;
    }
}

TEST(Csv, BadRowsNameTheirLine) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"X,Y\n1,2\n\n1,2,3\n", "line 4:"},
        {"X,Y\n1\n", "line 2:"},
        {"X,Y\n1,\"open\n2,3\n", "line 2:"},
        {"", "empty file"},
        {"\n  \n", "no header"},
    };
    for (const Case& c : cases) {
        try {
            ReadAll(c.text);
            FAIL() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
            EXPECT_NE(e.Detail().find(c.line), std::string::npos) << e.Detail();
        }
    }
}

TEST(Csv, WriterQuotesWhatTheReaderWouldSplit) {
    const Rows rows = {{"X", "note", "code"},
                       {"1.5", "a,b", "\"q\""},
                       {"2", " padded ", "two\nlines"},
                       {"", "", "plain"}};
    std::ostringstream out;
    RmCsvWriter writer(out);
    for (const auto& row : rows)
        writer.Row(row);
    EXPECT_EQ(out.str().substr(0, 30), "X,note,code\n1.5,\"a,b\",\"\"\"q\"\"\"\n");
    EXPECT_EQ(ReadAll(out.str()), rows);
}

} // namespace
