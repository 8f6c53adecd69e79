/*
 * Reads and writes delimited text with quoted cells. The reader pulls the stream through a fixed
 * buffer: Fill loads a chunk, GetLine cuts one physical line from it into line_, and ReadRow turns
 * one or more lines into cells. The constructor picks the delimiter and parses the header, whose
 * cell count each later row must match. Next then returns rows until the input ends, and format
 * errors are thrown with a line number. The writer builds a row in memory, quoting cells where
 * needed, and writes it in one call.
 */
#include "tarn/files/internal/csv.h"
#include "tarn/base/constants.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "platform/fellbase/exception.h"

namespace {
constexpr std::size_t kChunk = 1 << 16;

bool Blank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits a data line without quotes at the delimiter into the cells, reusing their
// strings (the line holds no line end). The same cells as the parse of ReadRow, a
// few times faster.
void SplitPlain(const std::string& line, char delimiter, std::vector<std::string>& cells) {
    const char* at = line.data();
    const char* end = at + line.size();
    std::size_t count = 0;
    for (;;) {
        // After a trailing delimiter the remaining length is 0 and memchr finds nothing, so "a,"
        // gives "a" and an empty cell.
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
    // Drops cells left over from a longer earlier row.
    cells.resize(count);
}
} // namespace

RmCsvReader::RmCsvReader(std::istream& in) : in_(in), buffer_(kChunk) {
    // The delimiter comes from the first non-blank line, counted outside quotes.
    bool found = false;
    while (GetLine()) {
        // A UTF-8 byte order mark would otherwise become part of the first header name and hide a
        // quote at its start.
        if (line_number_ == 1 && line_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line_.erase(0, 3);
        if (!Blank(line_)) {
            found = true;
            break;
        }
    }
    if (line_number_ == 0)
        throw Exception(tarn::key::FileFormat, "empty file");
    if (!found)
        Fail("no header row");
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : line_) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted)
            commas += c == ',', semicolons += c == ';', tabs += c == '\t';
    }
    // The most frequent candidate wins; a tie goes to the comma first, then to the semicolon.
    // "a;b,c;d" has two semicolons and one comma, so ";" is chosen, and a header with none of the
    // three gets ",".
    delimiter_ = semicolons > commas && semicolons >= tabs ? ';' : (tabs > commas ? '\t' : ',');
    // line_ still holds the header line, so ReadRow must parse it before another GetLine replaces
    // it.
    ReadRow(header_, true);
}

void RmCsvReader::Fail(const std::string& what) const {
    // Once a row has begun, errors name its first line, even if a quoted cell has carried the
    // reader further down.
    FailLine(rowLine_ ? rowLine_ : line_number_, what);
}

void RmCsvReader::FailLine(long long line, const std::string& what) const {
    throw Exception(tarn::key::FileFormat, "line " + std::to_string(line) + ": " + what);
}

bool RmCsvReader::Fill() {
    // Overwrites the buffer, so it may be called only when all bytes in it are used up.
    pos_ = end_ = 0;
    if (!in_)
        return false;
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    end_ = static_cast<std::size_t>(in_.gcount());
    // A short last read puts the stream in a failed state but still delivers bytes, so the count
    // decides here and the next call stops at the stream test.
    return end_ > 0;
}

bool RmCsvReader::GetLine() {
    line_.clear();
    lineEnd_ = "";
    if (pos_ == end_ && !Fill())
        return false;
    ++line_number_;
    for (;;) {
        const char* begin = buffer_.data() + pos_;
        const char* stop = buffer_.data() + end_;
        const char* at = begin;
        while (at != stop && *at != '\n' && *at != '\r' && *at != '\0')
            ++at;
        const auto length = static_cast<std::size_t>(at - begin);
        // Checked before appending, so line_ never grows past the limit, even when a line spans
        // many chunks.
        if (line_.size() + length > MaxRowLength)
            FailLine(line_number_, "a row longer than " + std::to_string(MaxRowLength) + " bytes");
        line_.append(begin, length);
        pos_ += length;
        if (at == stop) {
            // The input ended without a line end; what was gathered still counts as a line, with
            // lineEnd_ empty.
            if (!Fill())
                return true;
            continue;
        }
        if (*at == '\0')
            FailLine(line_number_, "a zero byte (NUL) in the text");
        ++pos_;
        if (*at == '\n') {
            lineEnd_ = "\n";
            return true;
        }
        // A "\r" ends the line alone or together with a "\n" after it.
        if ((pos_ < end_ || Fill()) && buffer_[pos_] == '\n') {
            // The "\n" may be the first byte of the next chunk, which is why Fill can run between
            // the two characters. Without this step the pair would count as two lines.
            ++pos_;
            lineEnd_ = "\r\n";
        } else {
            lineEnd_ = "\r";
        }
        return true;
    }
}

bool RmCsvReader::Next(std::vector<std::string>& cells) {
    return ReadRow(cells, false);
}

// Parses one row starting with line_ (already read for the header); further
// physical lines are taken while a quote is open.
bool RmCsvReader::ReadRow(std::vector<std::string>& cells, bool header) {
    if (!header) {
        do {
            if (!GetLine())
                return false;
        } while (Blank(line_));
    }
    rowLine_ = line_number_;
    // The header takes the slow path even without quotes, because only finish trims the blanks
    // around names.
    if (!header && line_.find('"') == std::string::npos) {
        SplitPlain(line_, delimiter_, cells);
        if (cells.size() != header_.size())
            Fail(std::to_string(cells.size()) + " cells where the header has " +
                 std::to_string(header_.size()));
        return true;
    }
    cells.clear();
    std::string cell;
    bool quoted = false;
    // Whether the cell held a quoted part, and its length when the quote closed: a
    // header name loses the blanks around it, not those inside quotes.
    bool hadQuote = false;
    std::size_t quoteEnd = 0;
    // GetLine limits one physical line only; this sum limits a row that a quoted cell spreads over
    // several.
    std::size_t rowBytes = line_.size();
    auto finish = [&] {
        if (header) {
            // Trimming stops at the end of the quoted part: a header cell of " a " in quotes keeps
            // both blanks, while the same text without quotes becomes "a".
            std::size_t keep = hadQuote ? quoteEnd : 0;
            std::size_t last = cell.size();
            while (last > keep && IsBlank(cell[last - 1]))
                --last;
            cell.erase(last);
            if (!hadQuote) {
                std::size_t first = 0;
                while (first < cell.size() && IsBlank(cell[first]))
                    ++first;
                cell.erase(0, first);
            }
        }
        cells.push_back(std::move(cell));
        // A moved-from string has no specified content, so it is cleared before the next cell.
        cell.clear();
        hadQuote = false;
        quoteEnd = 0;
    };
    std::size_t i = 0;
    for (;;) {
        if (i >= line_.size()) {
            if (quoted) {
                // The quoted field goes on over the line end, which is part of it.
                const std::string end = lineEnd_;
                // Replaces line_ and lineEnd_, hence the copy of the line end above; the open cell
                // and its state carry over.
                if (!GetLine())
                    Fail("a quote is not closed");
                rowBytes += end.size() + line_.size();
                if (rowBytes > MaxRowLength)
                    Fail("a row longer than " + std::to_string(MaxRowLength) + " bytes");
                cell += end.empty() ? std::string("\n") : end;
                i = 0;
                continue;
            }
            break;
        }
        char c = line_[i++];
        if (quoted) {
            if (c == '"') {
                // Two quotes inside a quoted cell stand for one, so "a""b" reads as a"b; a single
                // one closes the cell.
                if (i < line_.size() && line_[i] == '"') {
                    cell.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                    quoteEnd = cell.size();
                }
            } else {
                cell.push_back(c);
            }
        } else if (c == '"' && (cell.empty() || Blank(cell))) {
            // Blanks before an opening quote are dropped. A quote after other text does not open
            // anything and is kept as a character, as in 5".
            cell.clear();
            quoted = true;
            hadQuote = true;
        } else if (c == delimiter_) {
            finish();
        } else {
            cell.push_back(c);
        }
    }
    // No delimiter follows the last cell, so it is closed here.
    finish();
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
        // Blanks at either end are quoted too, since the reader trims unquoted header names. A
        // cell holding the writer's delimiter, a quote or a line end would otherwise be split or
        // misread.
        bool quote = cell.find_first_of(std::string("\"\r\n") + delimiter_) != std::string::npos ||
                     (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ' ||
                                        cell.front() == '\t' || cell.back() == '\t'));
        if (!quote) {
            buffer_ += cell;
            continue;
        }
        buffer_.push_back('"');
        for (char c : cell) {
            // Doubles each inner quote, the form that ReadRow turns back into one.
            if (c == '"')
                buffer_.push_back('"');
            buffer_.push_back(c);
        }
        buffer_.push_back('"');
    }
    buffer_.push_back('\n');
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}
