#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// Delimited text of surveyed points: the first row names the columns, the
// delimiter (comma, semicolon or tab) is the one of those three that occurs most
// often outside quotes in the first row (comma on a tie). A field may be quoted
// with '"'; inside quotes the delimiter and line ends are text and '""' is one
// quote. A UTF-8 byte order mark in front of the first row is skipped; a line ends
// at "\n", "\r\n" or a lone "\r"; blank lines are skipped. The names of the header
// row lose the blanks around them (blanks inside quotes stay).
//
// A row with another number of cells than the header, a quote that is never
// closed, a zero byte or a row longer than MaxRowLength throws Exception
// "VA_ERROR_FILE_FORMAT" with the line number.
class RmCsvReader {
public:
    // Bytes of one row, over all its lines: far more than any survey row, and a
    // bound on what endless input without line ends can take.
    static constexpr std::size_t MaxRowLength = std::size_t{1} << 20;

    explicit RmCsvReader(std::istream& in);

    char Delimiter() const { return delimiter_; }
    const std::vector<std::string>& Header() const { return header_; }
    // The next row; false at the end of the text.
    bool Next(std::vector<std::string>& cells);
    // The line on which the last row (or the header) began, from 1.
    long long LineNumber() const { return rowLine_; }

private:
    // The next physical line into line_, without its end (kept in lineEnd_); false
    // at the end of the text.
    bool GetLine();
    bool Fill();
    bool ReadRow(std::vector<std::string>& cells, bool header);
    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void FailLine(long long line, const std::string& what) const;

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    char delimiter_ = ',';
    std::vector<std::string> header_;
    std::string line_;
    const char* lineEnd_ = "";
    long long line_number_ = 0;
    long long rowLine_ = 0;
};

// Writes rows with a delimiter; a cell that holds the delimiter, a quote, a line
// end or blanks at either end is quoted.
class RmCsvWriter {
public:
    explicit RmCsvWriter(std::ostream& out, char delimiter = ',')
        : out_(out), delimiter_(delimiter) {}
    void Row(const std::vector<std::string>& cells);

private:
    std::ostream& out_;
    char delimiter_;
    std::string buffer_;
};
