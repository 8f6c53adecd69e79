/*
 * Reads and writes versioned binary and text data on top of standard stream buffers. VmInput works
 * in one of three modes: directly on a stream buffer (buf_), on memory given by the caller, or
 * through a window_ that Refill loads from source_; the last two share the pointers begin_, cur_
 * and end_. Methods branch on buf_, and in direct mode each consumed byte must also be added to
 * pos_. VmOutput gathers bytes in an optional buffer_ and passes them on in order. Failures on
 * both sides surface as Exception, with a byte offset or a line number.
 */
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/fellbase/exception.h"

// Refuses to compile for a platform with mixed byte order, where native equals neither value.
static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

// Version 13 can be read but not written; any writable version is readable too.
bool VmIsReadableVersion(int version) {
    return version == VmVersion13 || VmIsWritableVersion(version);
}

bool VmIsWritableVersion(int version) {
    return version == VmVersion18 || version == VmVersion23 || version == VmVersion28;
}

// ---------------------------------------------------------------------------
// VmInput

namespace {
constexpr int kEof = std::char_traits<char>::eof();

// Yields 0 for a stream that cannot tell its position, so offsets then count from where the work
// began. The null test is needed because constructors call this in their initializer lists, before
// they check the buffer themselves.
std::streamoff StartPosition(std::ios& stream) {
    std::streamoff at =
        stream.rdbuf() ? std::streamoff(stream.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in))
                       : -1;
    return at < 0 ? 0 : at;
}
} // namespace

VmInput::VmInput(std::istream& in, VmFileVersion version)
    : buf_(in.rdbuf()), pos_(StartPosition(in)), version_(version) {
    if (!buf_)
        throw Exception(tarn::key::FileOpen, "the input stream has no buffer");
    SetVersion(version);
}

// Only the pointers are kept, so the memory must outlive this object. Null data makes an empty
// input whatever the size.
VmInput::VmInput(const char* data, std::size_t size, VmFileVersion version)
    : begin_(data), cur_(data), end_(data ? data + size : data), version_(version) {
    SetVersion(version);
}

// The window reads ahead, so the stream's own position runs past the bytes handed out; nobody else
// should read from the stream meanwhile.
VmInput::VmInput(std::istream& in, VmFileVersion version, std::size_t window)
    : source_(in.rdbuf()), base_(StartPosition(in)), version_(version) {
    if (!source_)
        throw Exception(tarn::key::FileOpen, "the input stream has no buffer");
    SetVersion(version);
    window_.resize(window < 64 ? 64 : window);
    // All three pointers start equal, which marks the window as empty; the source is first read
    // when bytes are asked for.
    begin_ = cur_ = end_ = window_.data();
}

// Makes at least need bytes available from cur_, keeping the unread ones. The bytes may move, so
// pointers and views into the window do not survive a call. At the end of the source it returns
// false, but what was left stays readable. Memory input gets false even if enough bytes remain, so
// callers compare the pointers first.
bool VmInput::Refill(std::size_t need) {
    if (!source_)
        return false;
    std::size_t left = static_cast<std::size_t>(end_ - cur_);
    if (left >= need)
        return true;
    // Adds the bytes already consumed before begin_ moves up, so that base_ plus the distance from
    // begin_ to cur_ stays the offset in the source.
    base_ += cur_ - begin_;
    if (need > window_.size()) {
        // Growth at least doubles the window: needing 65 bytes in a window of 64 gives 128.
        std::vector<char> larger(std::max(need, 2 * window_.size()));
        std::memcpy(larger.data(), cur_, left);
        window_.swap(larger);
    } else if (left > 0) {
        // Source and target can overlap here, which memcpy does not allow.
        std::memmove(window_.data(), cur_, left);
    }
    begin_ = cur_ = window_.data();
    end_ = cur_ + left;
    while (left < need) {
        std::streamsize got = 0;
        try {
            got = source_->sgetn(window_.data() + left,
                                 static_cast<std::streamsize>(window_.size() - left));
        } catch (const std::system_error& e) {
            throw Exception(tarn::key::FileOpen,
                            "read failed at byte offset " +
                                std::to_string(base_ + static_cast<std::streamoff>(left)) + ": " +
                                e.code().message());
        }
        if (got <= 0)
            break;
        left += static_cast<std::size_t>(got);
        // Moved on after every piece, so the pointers stay valid if a later sgetn throws.
        end_ = cur_ + left;
    }
    return left >= need;
}

void VmInput::SetVersion(VmFileVersion version) {
    if (!VmIsReadableVersion(version))
        throw Exception(tarn::key::FileFormat, "unknown file version " + std::to_string(version));
    version_ = version;
}

void VmInput::Fail(const std::string& what) {
    throw Exception(tarn::key::FileFormat, what + " at byte offset " + std::to_string(tellg()));
}

void VmInput::FailLine(const std::string& what, int line) {
    throw Exception(tarn::key::FileFormat,
                    what + " in line " + std::to_string(line > 0 ? line : line_));
}

void VmInput::ReadFailed(const std::system_error& error) const {
    throw Exception(tarn::key::FileOpen, "read failed at byte offset " + std::to_string(tellg()) +
                                             ": " + error.code().message());
}

// This and the next two wrappers turn a std::system_error from the stream buffer, which includes
// std::ios_base::failure, into the Exception callers expect.
int VmInput::BufGetc() {
    try {
        return buf_->sgetc();
    } catch (const std::system_error& e) {
        ReadFailed(e);
    }
}

int VmInput::BufBumpc() {
    try {
        return buf_->sbumpc();
    } catch (const std::system_error& e) {
        ReadFailed(e);
    }
}

std::streamsize VmInput::BufGetn(char* buffer, std::streamsize count) {
    try {
        return buf_->sgetn(buffer, count);
    } catch (const std::system_error& e) {
        ReadFailed(e);
    }
}

// Returns the next byte as 0 to 255, or -1 at the end, without consuming it or touching the line
// count.
int VmInput::PeekSlow() {
    if (!buf_)
        return Refill(1) ? static_cast<unsigned char>(*cur_) : -1;
    int c = BufGetc();
    return c == kEof ? -1 : c & 0xFF;
}

int VmInput::get() {
    int c;
    if (!buf_) {
        if (cur_ == end_ && !Refill(1))
            return -1;
        c = static_cast<unsigned char>(*cur_++);
    } else {
        c = BufBumpc();
        if (c == kEof)
            return -1;
        ++pos_;
        c &= 0xFF;
    }
    // A "\r\n" pair counts as one line end, at its '\n'; a lone '\r' counts by itself, also as the
    // last byte. c is already a copy, because peek may refill the window and move the bytes.
    if (c == '\n' || (c == '\r' && peek() != '\n')) {
        ++line_;
        column_ = 0;
    } else {
        ++column_;
    }
    return c;
}

// Adds the checks for text to get: no zero bytes and a bounded line length. The -1 at the end of
// input passes through.
int VmInput::GetText() {
    int c = get();
    if (c == 0)
        FailLine("a zero byte (NUL) in the text");
    if (column_ > MaxLineLength)
        FailLine("a line longer than " + std::to_string(MaxLineLength) + " bytes");
    return c;
}

void VmInput::ReadSlow(char* buffer, std::streamsize count) {
    if (count <= 0)
        return;
    // Taken before any byte is consumed, so the error names the start of the read and not the
    // point where data ran out.
    const std::streamoff at = tellg();
    std::streamsize got;
    if (!buf_) {
        got = 0;
        for (;;) {
            // Copies what the window holds, then refills, so a read larger than the window needs
            // no larger window. With 64 bytes per window, 150 come as 64, 64 and 22 if the window
            // starts full. The pointers are read afresh each round because Refill resets them.
            std::streamsize take = end_ - cur_;
            if (take > count - got)
                take = count - got;
            if (take > 0)
                std::memcpy(buffer + got, cur_, static_cast<std::size_t>(take));
            cur_ += take;
            got += take;
            if (got == count || !Refill(1))
                break;
        }
    } else {
        got = BufGetn(buffer, count);
        pos_ += got;
    }
    if (got != count)
        throw Exception(tarn::key::FileFormat, "unexpected end of data reading " +
                                                   std::to_string(count) +
                                                   " bytes at byte offset " + std::to_string(at));
}

// Reads an unsigned value of count bytes, 1 to 8, lowest byte first. Meant for when the bytes at
// hand are too few: memory input asked for one byte fails here without looking at its pointers.
std::uint64_t VmInput::ReadSmallSlow(int count) {
    if (!buf_ && Refill(static_cast<std::size_t>(count)))
        return Take(count);
    if (count == 1) {
        int c = buf_ ? BufBumpc() : kEof;
        if (c == kEof)
            Fail("unexpected end of data");
        ++pos_;
        return static_cast<std::uint8_t>(c);
    }
    unsigned char b[8];
    ReadSlow(reinterpret_cast<char*>(b), count);
    // Goes from the last byte to the first: 01 02 becomes 0x02, then 0x0201, on any platform.
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | b[i];
    return value;
}

// Counts the unread bytes by seeking to the end and back.
std::streamoff VmInput::Remaining() {
    if (source_) {
        const std::streamoff here = source_->pubseekoff(0, std::ios::cur, std::ios::in);
        const std::streamoff end = source_->pubseekoff(0, std::ios::end, std::ios::in);
        // A source that cannot seek has an unknown length; the largest value keeps a caller's size
        // check from refusing valid data.
        if (here < 0 || end < 0)
            return std::numeric_limits<std::streamoff>::max();
        source_->pubseekpos(here, std::ios::in);
        // The source already stands behind the window, so the window's unread bytes are added: 10
        // unread, position 64 and end 100 give 46.
        return (end_ - cur_) + (end > here ? end - here : 0);
    }
    if (!buf_)
        return end_ - cur_;
    std::streamoff end = buf_->pubseekoff(0, std::ios::end, std::ios::in);
    // pos_ is the place to return to, so it must match the bytes consumed from buf_ exactly.
    buf_->pubseekpos(pos_, std::ios::in);
    return end < pos_ ? 0 : end - pos_;
}

float VmInput::ReadFloat() {
    return std::bit_cast<float>(ReadUInt32());
}

void VmInput::SkipBytes(std::streamsize count) {
    // The short way is for bytes already in memory. Otherwise the bytes are read and dropped in
    // pieces, 600 as 256, 256 and 88, which also works where the source cannot seek.
    if (count > 0 && end_ - cur_ >= count) {
        cur_ += count;
        return;
    }
    char buffer[256];
    while (count > 0) {
        std::streamsize n = count < 256 ? count : 256;
        read(buffer, n);
        count -= n;
    }
}

std::string VmInput::ReadBinaryString(std::size_t maxLength) {
    // The copy matters: the view may point into the window or view_, which later reads overwrite.
    return std::string(ReadBinaryView(maxLength));
}

void VmInput::ReadBinaryString(std::string& text, std::size_t maxLength) {
    text.assign(ReadBinaryView(maxLength));
}

// Returns the characters up to a zero byte, which is consumed but not part of the result. The view
// points into the input memory, the window or view_; for the latter two it holds only until the
// next read.
std::string_view VmInput::ReadBinaryViewSlow(std::size_t maxLength) {
    const std::streamoff start = tellg();
    if (!buf_) {
        std::size_t searched = 0;
        for (;;) {
            const std::size_t available = static_cast<std::size_t>(end_ - cur_);
            // The zero byte may come at most maxLength characters on.
            const std::size_t look = maxLength < available ? maxLength + 1 : available;
            // With maxLength 3 the zero may be the fourth byte, so four are searched. The test
            // against searched also keeps memchr away from an empty input's null pointer.
            const char* zero =
                look > searched
                    ? static_cast<const char*>(std::memchr(cur_ + searched, 0, look - searched))
                    : nullptr;
            if (zero) {
                std::string_view text(cur_, static_cast<std::size_t>(zero - cur_));
                cur_ = zero + 1;
                return text;
            }
            if (maxLength < available)
                throw Exception(tarn::key::FileFormat,
                                "string longer than " + std::to_string(maxLength) +
                                    " characters at byte offset " + std::to_string(start));
            // These bytes hold no zero, so the next round starts behind them. The count is
            // relative to cur_ and stays right when Refill moves the bytes.
            searched = available;
            // A window grows for a long string; memory keeps to the string's length.
            if (!Refill(available + 1))
                throw Exception(tarn::key::FileFormat,
                                "string without its zero byte at byte offset " +
                                    std::to_string(start));
        }
    }
    view_.clear();
    for (;;) {
        int c = BufBumpc();
        if (c == kEof)
            throw Exception(tarn::key::FileFormat,
                            "string without its zero byte at byte offset " + std::to_string(start));
        ++pos_;
        // Tested before the length, so a string of exactly maxLength characters is accepted.
        if (c == 0)
            return view_;
        if (view_.size() >= maxLength)
            throw Exception(tarn::key::FileFormat,
                            "string longer than " + std::to_string(maxLength) +
                                " characters at byte offset " + std::to_string(start));
        view_.push_back(static_cast<char>(c));
    }
}

// Used for both reading and writing, so the two sides agree on the size.
unsigned int VmInput::ElementEndSize(VmFileVersion version) {
    return version <= VmVersion18 ? 6u : 4u;
}

void VmInput::SkipElementEnd() {
    // Only the first byte is checked for zero; the rest are skipped unseen. The end of data, where
    // peek gives -1, fails here as well.
    if (peek() != 0)
        Fail("element end expected");
    SkipBytes(ElementEndSize(version_));
}

// Text input ----------------------------------------------------------------

bool VmInput::Get(std::string& token, const char* delimiters) {
    token.clear();
    for (;;) {
        int c = peek();
        // strchr would find a zero byte as the terminator of delimiters; leaving it out sends the
        // byte to GetText, which reports it. The delimiter or line end stays unread for the
        // caller.
        if (c < 0 || c == '\n' || c == '\r' || (c != 0 && std::strchr(delimiters, c)))
            break;
        token.push_back(static_cast<char>(GetText()));
    }
    return !token.empty();
}

// False means that the input was already at its end. An empty line gives true with an empty text,
// and a last line without a line end is still returned.
bool VmInput::GetBuffer(std::string& line) {
    line.clear();
    if (peek() < 0)
        return false;
    for (;;) {
        int c = GetText();
        if (c < 0 || c == '\n')
            break;
        if (c == '\r') {
            if (peek() == '\n')
                get();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return true;
}

bool VmInput::Skip(char c) {
    // peek gives 0 to 255, so a char that may be signed has to be converted before comparing.
    if (peek() == static_cast<unsigned char>(c)) {
        GetText();
        return true;
    }
    return false;
}

void VmInput::EatWhite() {
    while (peek() == ' ' || peek() == '\t')
        GetText();
}

bool VmInput::EndOfLine() {
    int c = peek();
    return c < 0 || c == '\n' || c == '\r';
}

// Tells whether ";" or "//" comes next. Leading blanks are consumed, the mark itself is not.
bool VmInput::Comment() {
    EatWhite();
    int c = peek();
    if (c == ';')
        return true;
    if (c != '/')
        return false;
    if (!buf_)
        return (end_ - cur_ >= 2 || Refill(2)) && cur_[1] == '/';
    // Looking two bytes ahead means taking the '/' and putting it back, so pos_ stays as it is.
    BufBumpc();
    bool comment = BufGetc() == '/';
    buf_->sungetc();
    return comment;
}

// ---------------------------------------------------------------------------
// VmOutput

VmOutput::VmOutput(std::ostream& out, VmFileVersion version)
    : out_(out), buf_(out.rdbuf()), pos_(StartPosition(out)), version_(version) {
    if (!buf_ || !out)
        throw Exception(tarn::key::FileWrite, "the output stream is not usable");
    SetVersion(version);
}

void VmOutput::SetVersion(VmFileVersion version) {
    if (!VmIsWritableVersion(version))
        throw Exception(tarn::key::FileFormat,
                        "file version " + std::to_string(version) + " cannot be written");
    version_ = version;
}

VmOutput::VmOutput(std::ostream& out, VmFileVersion version, std::size_t bufferSize)
    : VmOutput(out, version) {
    // A size of 0 leaves buffer_ empty, which makes each write go straight to the stream buffer.
    buffer_.resize(bufferSize);
}

// Sends out what is still buffered, so the stream must outlive this object. Call Flush beforehand
// to get a failure as an exception, since one leaving a destructor would end the program.
VmOutput::~VmOutput() {
    try {
        Flush();
    } catch (const Exception&) {
        // Failed has marked the stream bad; a caller checking it sees the failure.
    }
}

void VmOutput::Failed() {
    out_.setstate(std::ios::badbit);
    // pos_ includes bytes that were only buffered, so the offset can lie behind the byte that
    // really failed.
    throw Exception(tarn::key::FileWrite, "writing failed at byte offset " + std::to_string(pos_));
}

void VmOutput::Flush() {
    if (used_ == 0)
        return;
    const auto count = static_cast<std::streamsize>(used_);
    // Cleared before writing, so that after a failure the destructor does not send the same bytes
    // again.
    used_ = 0;
    if (buf_->sputn(buffer_.data(), count) != count)
        Failed();
}

void VmOutput::WriteSlow(const char* data, std::streamsize count) {
    if (count <= 0)
        return;
    if (buffer_.empty()) {
        if (buf_->sputn(data, count) != count)
            Failed();
        pos_ += count;
        return;
    }
    // Earlier bytes must leave first to keep the order. Then, with a buffer of 100, 30 bytes are
    // stored, while 100 or more go directly to the stream buffer.
    Flush();
    if (static_cast<std::size_t>(count) < buffer_.size()) {
        std::memcpy(buffer_.data(), data, static_cast<std::size_t>(count));
        used_ = static_cast<std::size_t>(count);
    } else if (buf_->sputn(data, count) != count) {
        Failed();
    }
    pos_ += count;
}

void VmOutput::PutSlow(char c) {
    Flush();
    if (!buffer_.empty()) {
        buffer_[used_++] = c;
    } else if (buf_->sputc(c) == kEof) {
        Failed();
    }
    ++pos_;
}

void VmOutput::WriteZeros(std::streamsize count) {
    static const char zeros[64] = {};
    while (count > 0) {
        std::streamsize n = count < 64 ? count : 64;
        write(zeros, n);
        count -= n;
    }
}

// Reading stops at the first zero byte, so the text must not contain one.
void VmOutput::WriteBinaryString(const std::string& text) {
    write(text.data(), static_cast<std::streamsize>(text.size()));
    put('\0');
}

void VmOutput::WriteElementEnd() {
    WriteZeros(VmInput::ElementEndSize(version_));
}

VmOutput& VmOutput::operator<<(const std::string& text) {
    write(text.data(), static_cast<std::streamsize>(text.size()));
    return *this;
}

VmOutput& VmOutput::operator<<(const char* text) {
    return *this << std::string(text);
}

VmOutput& VmOutput::operator<<(char c) {
    put(c);
    return *this;
}

VmOutput& VmOutput::operator<<(int value) {
    return *this << std::to_string(value);
}
VmOutput& VmOutput::operator<<(unsigned int value) {
    return *this << std::to_string(value);
}
VmOutput& VmOutput::operator<<(long value) {
    return *this << std::to_string(value);
}
VmOutput& VmOutput::operator<<(unsigned long value) {
    return *this << std::to_string(value);
}

VmOutput& VmOutput::operator<<(double value) {
    char buffer[64];
    // Limits the digits after the point to 0 to 20.
    int decimals = precision_ < 0 ? 0 : (precision_ > 20 ? 20 : precision_);
    int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    // A count that reaches the buffer size means the text was cut: 1e70 with 3 decimals needs over
    // 70 characters. The form with 17 significant digits always fits and keeps the exact value.
    if (n < 0 || n >= static_cast<int>(sizeof buffer))
        n = std::snprintf(buffer, sizeof buffer, "%.*g", 17, value);
    return *this << std::string(buffer, static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------------------
// One-byte flags of versions 13 and 18

namespace {
// Bit i of the stored byte stands for the mask at place i, so the order belongs to the file format
// and must not change.
constexpr unsigned int kOldFlagBits[8] = {0x1, 0x2, 0x4, 0x4000, 0x10, 0x1000, 0x8000, 0x10000000};
}

// Flags 0x4001 match places 0 and 3 and give the byte 0x09. Flags outside the table are dropped.
std::uint8_t WriteOldFlagBits(unsigned int flags) {
    std::uint8_t bits = 0;
    for (int i = 0; i < 8; ++i)
        if (flags & kOldFlagBits[i])
            bits |= static_cast<std::uint8_t>(1u << i);
    return bits;
}

// The reverse mapping: 0x09 gives 0x4001 again, and each of the 256 byte values is accepted.
unsigned int ReadOldFlagBits(std::uint8_t bits) {
    unsigned int flags = 0;
    for (int i = 0; i < 8; ++i)
        if (bits & (1u << i))
            flags |= kOldFlagBits[i];
    return flags;
}
