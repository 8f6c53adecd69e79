/*
 * Checks that RmCsvReader splits text into rows by the delimiter it finds in the header, that it
 * refuses bad input with the line named, and that it reads back what RmCsvWriter writes. ReadAll
 * drives the reader for these tests and returns the header as row 0, followed by the data rows.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "tarn/files/internal/csv.h"

namespace {

using namespace std::string_literals;
using Rows = std::vector<std::vector<std::string>>;

Rows ReadAll(const std::string& text, char* delimiter = nullptr) {
    std::istringstream in(text);
    RmCsvReader reader(in);
    // The delimiter is known as soon as the reader exists, before any call to Next.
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
    // Only the header's delimiter splits: under ";" the cells "1,5" and "a,b" stay whole. Blank
    // lines give no row, a delimiter at the line end gives an empty last cell, and a UTF-8 byte
    // order mark does not become part of the first name.
    const Case cases[] = {
        {"X,Y\n1,2\n", ',', {{"X", "Y"}, {"1", "2"}}},
        {"X;Y;note\r\n1,5;2;a,b\r\n", ';', {{"X", "Y", "note"}, {"1,5", "2", "a,b"}}},
        {"X\tY\n1\t2\n\n3\t\n", '\t', {{"X", "Y"}, {"1", "2"}, {"3", ""}}},
        {"\xEF\xBB\xBFX,code\n1,\"A, B\"\n", ',', {{"X", "code"}, {"1", "A, B"}}},
        {"X,note\n1,\"say \"\"hi\"\"\"\n", ',', {{"X", "note"}, {"1", "say \"hi\""}}},
        {"X,note\n1,\"two\nlines\"\n2,x\n", ',', {{"X", "note"}, {"1", "two\nlines"}, {"2", "x"}}},
        {"X\n7", ',', {{"X"}, {"7"}}},
        // A lone CR ends a line as "\n" and "\r\n" do; inside quotes it is text.
        {"X,Y\r1,2\r\r3,4", ',', {{"X", "Y"}, {"1", "2"}, {"3", "4"}}},
        {"X,note\r1,\"a\rb\"\r2,\"c\r\nd\"\n",
         ',',
         {{"X", "note"}, {"1", "a\rb"}, {"2", "c\r\nd"}}},
        // Header names lose the blanks around them, cells keep theirs.
        {"X, Y ,\tZ\n1, 2 ,3\n", ',', {{"X", "Y", "Z"}, {"1", " 2 ", "3"}}},
        {"\" X \" , Y\n1,2\n", ',', {{" X ", "Y"}, {"1", "2"}}},
    };
    for (const Case& c : cases) {
        char delimiter = 0;
        EXPECT_EQ(ReadAll(c.text, &delimiter), c.rows) << c.text;
        EXPECT_EQ(delimiter, c.delimiter) << c.text;
    }
}

TEST(Csv, BadRowsNameTheirLine) {
    struct Case {
        // A std::string, since a const char* would end at the zero byte that some cases contain.
        std::string text;
        const char* line;
    };
    const Case cases[] = {
        {"X,Y\n1,2\n\n1,2,3\n", "line 4:"},
        {"X,Y\n1\n", "line 2:"},
        {"X,Y\n1,\"open\n2,3\n", "line 2:"},
        {"", "empty file"},
        {"\n  \n", "no header"},
        // A zero byte would cut the text short: refused, in a cell or the header.
        {"X,Y\n1,2\n3,\0"
         "4\n"s,
         "line 3: a zero byte"},
        {"X,\0Y\n1,2\n"s, "line 1: a zero byte"},
        {"X,Y\n1,\"a\nb\0\"\n"s, "line 3: a zero byte"},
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

// Input without line ends (a device that never ends, a corrupted file) is cut off at
// the row limit rather than read into memory whole.
TEST(Csv, RowsLongerThanTheLimitAreRefused) {
    struct Case {
        std::string text;
        const char* detail;
    };
    const std::string lots(RmCsvReader::MaxRowLength + 1, 'x');
    // The last case spreads its row over many short lines within quotes: the limit holds for the
    // row, not the line, and the error names the line where the row starts.
    const Case cases[] = {
        {lots, "line 1: a row longer than"},
        {"X\n" + lots + "\n", "line 2: a row longer than"},
        {"X\n\"" + std::string(RmCsvReader::MaxRowLength / 2, '\n') +
             std::string(RmCsvReader::MaxRowLength / 2, 'y') + "\"\n",
         "line 2: a row longer than"},
    };
    for (const Case& c : cases) {
        try {
            ReadAll(c.text);
            ADD_FAILURE() << c.detail;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
        }
    }
    // Just under the limit is a row like any other.
    const std::string wide = "X\n" + std::string(RmCsvReader::MaxRowLength, '7') + "\n";
    // The cell has exactly MaxRowLength characters, so the line end does not count towards the
    // limit; one more character, as in lots, is refused.
    EXPECT_EQ(ReadAll(wide).at(1).at(0).size(), RmCsvReader::MaxRowLength);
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
    // The first 30 characters are the header and the first data row: plain cells stay bare, a
    // delimiter or quote brings quotes around the cell, and inner quotes are doubled.
    EXPECT_EQ(out.str().substr(0, 30), "X,note,code\n1.5,\"a,b\",\"\"\"q\"\"\"\n");
    // Reading back also covers the padded cell, the line break within a cell and the leading empty
    // cells.
    EXPECT_EQ(ReadAll(out.str()), rows);
}

} // namespace
