#include "tarn/files/internal/csv.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "platform/fellbase/exception.h"

namespace {
bool Blank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// Splits a line without quotes at the delimiter into the cells, reusing their
// strings; a "\r" at the very end (of a "\r\n" line end) is not part of the last
// cell. The same cells as the parse of ReadRow, a few times faster.
void SplitPlain(const std::string& line, char delimiter, std::vector<std::string>& cells) {
    const char* at = line.data();
    const char* end = at + line.size();
    if (at != end && end[-1] == '\r')
        --end;
    std::size_t count = 0;
    for (;;) {
        const char* stop = static_cast<const char*>(
            std::memchr(at, delimiter, static_cast<std::size_t>(end - at)));
        const char* cellEnd = stop ? stop : end;
        if (count < cells.size())
            cells[count].assign(at, cellEnd);
        else
            cells.emplace_back(at, cellEnd);
        ++count;
        if (!stop)
            break;
        at = stop + 1;
    }
    cells.resize(count);
}
} // namespace

RmCsvReader::RmCsvReader(std::istream& in) : in_(in) {
    // The delimiter comes from the first non-blank line, counted outside quotes.
    while (std::getline(in_, line_)) {
        ++line_number_;
        if (line_number_ == 1 && line_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line_.erase(0, 3);
        if (!Blank(line_))
            break;
    }
    if (line_number_ == 0)
        throw Exception("VA_ERROR_FILE_FORMAT", "empty file");
    if (Blank(line_))
        Fail("no header row");
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : line_) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted)
            commas += c == ',', semicolons += c == ';', tabs += c == '\t';
    }
    delimiter_ = semicolons > commas && semicolons >= tabs ? ';' : (tabs > commas ? '\t' : ',');
    ReadRow(header_, true);
}

void RmCsvReader::Fail(const std::string& what) const {
    throw Exception("VA_ERROR_FILE_FORMAT",
                    "line " + std::to_string(rowLine_ ? rowLine_ : line_number_) + ": " + what);
}

bool RmCsvReader::Next(std::vector<std::string>& cells) {
    return ReadRow(cells, false);
}

// Parses one row starting with line_ (already read for the header); further
// physical lines are taken while a quote is open.
bool RmCsvReader::ReadRow(std::vector<std::string>& cells, bool header) {
    if (!header) {
        do {
            if (!std::getline(in_, line_))
                return false;
            ++line_number_;
        } while (Blank(line_));
    }
    rowLine_ = line_number_;
    if (line_.find('"') == std::string::npos) {
        SplitPlain(line_, delimiter_, cells);
        if (!header && cells.size() != header_.size())
            Fail(std::to_string(cells.size()) + " cells where the header has " +
                 std::to_string(header_.size()));
        return true;
    }
    cells.clear();
    std::string cell;
    bool quoted = false;
    std::size_t i = 0;
    for (;;) {
        if (i >= line_.size()) {
            if (quoted) {
                // The quoted field goes on over the line end.
                if (!std::getline(in_, line_)) {
                    Fail("a quote is not closed");
                }
                ++line_number_;
                cell.push_back('\n');
                i = 0;
                continue;
            }
            break;
        }
        char c = line_[i++];
        if (quoted) {
            if (c == '"') {
                if (i < line_.size() && line_[i] == '"') {
                    cell.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell.push_back(c);
            }
        } else if (c == '"' &&
                   (cell.empty() || cell.find_first_not_of(" \t") == std::string::npos)) {
            cell.clear();
            quoted = true;
        } else if (c == delimiter_) {
            cells.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\r' && i == line_.size()) {
            // "\r\n" line end
        } else {
            cell.push_back(c);
        }
    }
    cells.push_back(std::move(cell));
    if (!header && cells.size() != header_.size())
        Fail(std::to_string(cells.size()) + " cells where the header has " +
             std::to_string(header_.size()));
    return true;
}

void RmCsvWriter::Row(const std::vector<std::string>& cells) {
    buffer_.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            buffer_.push_back(delimiter_);
        const std::string& cell = cells[i];
        bool quote = cell.find_first_of(std::string("\"\r\n") + delimiter_) != std::string::npos ||
                     (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ' ||
                                        cell.front() == '\t' || cell.back() == '\t'));
        if (!quote) {
            buffer_ += cell;
            continue;
        }
        buffer_.push_back('"');
        for (char c : cell) {
            if (c == '"')
                buffer_.push_back('"');
            buffer_.push_back(c);
        }
        buffer_.push_back('"');
    }
    buffer_.push_back('\n');
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}
