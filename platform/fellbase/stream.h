#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/base/export.h"

// File versions of the binary element stream. 13 is read only; 18, 23 and 28 are
// written; 28 is current.
using VmFileVersion = int;
inline constexpr VmFileVersion VmVersion13 = 13;
inline constexpr VmFileVersion VmVersion18 = 18;
inline constexpr VmFileVersion VmVersion23 = 23;
inline constexpr VmFileVersion VmVersion28 = 28;
inline constexpr VmFileVersion VmVersionCurrent = VmVersion28;

TARN_API bool VmIsReadableVersion(int version);
TARN_API bool VmIsWritableVersion(int version);

// Element type codes written first in every record.
inline constexpr int VmTypeDrawData = tarn::element::DrawData;
inline constexpr int VmTypeAttrib = tarn::element::Attrib;

// Binary and text input over a std::istream (a file or memory), or over bytes in
// memory. Over a stream the input reads the stream's buffer from the stream's
// present position on; while it is in use nothing else should read the stream. Over
// bytes in memory the bytes must outlive the input, and offsets count from their
// first byte. Over a stream with a window the input reads the stream ahead in
// blocks of that size and parses them as it does bytes in memory: the fast way to
// read a whole file, in little memory; the stream then stands after what was read
// ahead, not after what was consumed.
//
// Every binary read checks that the bytes are there: a read past the end, a string
// without its zero byte or a size that cannot be right throws Exception
// "VA_ERROR_FILE_FORMAT" with a detail that names the byte offset. Nothing read
// from outside is trusted.
class TARN_API VmInput {
public:
    explicit VmInput(std::istream& in, VmFileVersion version = VmVersionCurrent);
    VmInput(const char* data, std::size_t size, VmFileVersion version = VmVersionCurrent);
    // Reads the stream ahead in blocks of window bytes (at least 64). Offsets count
    // from the stream's present position.
    VmInput(std::istream& in, VmFileVersion version, std::size_t window);
    VmInput(const VmInput&) = delete;
    VmInput& operator=(const VmInput&) = delete;

    VmFileVersion Version() const { return version_; }
    void SetVersion(VmFileVersion version);

    // std::istream style access.
    int peek() { // next byte as 0..255, or EOF (-1) at the end
        return cur_ != end_ ? static_cast<unsigned char>(*cur_) : PeekSlow();
    }
    int get();                                       // as peek, and consumes it
    void read(char* buffer, std::streamsize count) { // exactly count bytes or throws
        if (count > 0 && end_ - cur_ >= count) {
            std::memcpy(buffer, cur_, static_cast<std::size_t>(count));
            cur_ += count;
        } else {
            ReadSlow(buffer, count);
        }
    }
    std::streamoff tellg() const { return buf_ ? pos_ : base_ + (cur_ - begin_); }
    bool AtEnd() { return peek() < 0; } // no further byte
    // Bytes from the present position to the end; a bound for sizes and counts read.
    std::streamoff Remaining();

    // Little-endian integers and IEEE doubles.
    std::uint8_t ReadUInt8() {
        if (cur_ != end_)
            return static_cast<unsigned char>(*cur_++);
        return static_cast<std::uint8_t>(ReadSmallSlow(1));
    }
    std::int8_t ReadInt8() { return static_cast<std::int8_t>(ReadUInt8()); }
    std::uint16_t ReadUInt16() {
        return static_cast<std::uint16_t>(end_ - cur_ >= 2 ? Take(2) : ReadSmallSlow(2));
    }
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }
    std::uint32_t ReadUInt32() {
        return static_cast<std::uint32_t>(end_ - cur_ >= 4 ? Take(4) : ReadSmallSlow(4));
    }
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
    float ReadFloat();
    double ReadDouble() {
        return std::bit_cast<double>(end_ - cur_ >= 8 ? Take(8) : ReadSmallSlow(8));
    }
    void SkipBytes(std::streamsize count);

    // Characters up to a zero byte (consumed, not stored). A string longer than
    // maxLength, or one that the stream ends inside, is a format error.
    std::string ReadBinaryString(std::size_t maxLength = std::string::npos);
    void ReadBinaryString(std::string& text, std::size_t maxLength = std::string::npos);
    // The same without a copy: the view is valid until the next read of this input.
    std::string_view ReadBinaryView(std::size_t maxLength = std::string::npos) {
        // Most strings of a survey are a few characters: a loop over them costs less
        // than the call of memchr.
        const char* stop = end_ - cur_ > kShortString ? cur_ + kShortString : end_;
        for (const char* at = cur_; at != stop; ++at) {
            if (*at == 0) {
                const std::size_t length = static_cast<std::size_t>(at - cur_);
                if (length > maxLength)
                    break;
                std::string_view text(cur_, length);
                cur_ = at + 1;
                return text;
            }
        }
        return ReadBinaryViewSlow(maxLength);
    }

    // The end marker of a list or a file: 6 bytes in versions 13 and 18, 4 bytes
    // later; its first byte is 0.
    void SkipElementEnd();
    static unsigned int ElementEndSize(VmFileVersion version);

    // Throws the format error at the present offset.
    [[noreturn]] void Fail(const std::string& what);

    // Text input, for the sectioned text files. A line ends at "\n", "\r\n" or a
    // lone "\r"; blanks are " " and "\t". The text operations refuse a zero byte
    // and a line longer than MaxLineLength bytes with the format error naming the
    // line, so input without line ends (a device, a corrupted file) cannot grow a
    // line without bound.
    // Get: characters up to one of the delimiters or the end of the line; the
    // delimiter is left in the stream. Returns false when nothing was taken.
    bool Get(std::string& token, const char* delimiters = " \t");
    // GetBuffer: the rest of the line without its end; the end is consumed.
    // Returns false at the end of the stream.
    bool GetBuffer(std::string& line);
    // Skip: consumes the next character when it is c; returns whether it was.
    bool Skip(char c);
    void EatWhite();
    // At a line end or the end of the stream (does not consume).
    bool EndOfLine();
    // True when the line from here is a comment ("//" or ";" after blanks).
    bool Comment();

    static constexpr std::size_t MaxLineLength = std::size_t{1} << 20;

    // Number of the line that the next character belongs to, counting from 1: every
    // line end consumed through get() (and so through the text operations) moves it
    // on.
    int LineNumber() const { return line_; }
    // Throws the format error naming a line (0: the present one), for the text files.
    [[noreturn]] void FailLine(const std::string& what, int line = 0);

private:
    static constexpr std::ptrdiff_t kShortString = 24;

    // The stream buffer's reads; a read error of the stream (std::system_error, of
    // which std::ios_base::failure is one) becomes Exception "VA_ERROR_FILE_OPEN".
    int BufGetc();
    int BufBumpc();
    std::streamsize BufGetn(char* buffer, std::streamsize count);
    [[noreturn]] void ReadFailed(const std::system_error& error) const;
    int PeekSlow();
    // With a window: moves the unread bytes to its front and reads the stream on
    // until at least need bytes are there (the window grows for more than it holds);
    // false at the end of the stream first, and always false without a window.
    bool Refill(std::size_t need);
    // get() for the text operations: a zero byte or an overlong line is an error.
    int GetText();
    std::string_view ReadBinaryViewSlow(std::size_t maxLength);
    void ReadSlow(char* buffer, std::streamsize count);
    // An integer of 1, 2, 4 or 8 bytes from the stream, or the format error.
    std::uint64_t ReadSmallSlow(int count);
    // Little-endian integer of count bytes from memory; the caller has checked that
    // they are there.
    std::uint64_t Take(int count) {
        std::uint64_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(cur_[i]);
        cur_ += count;
        return value;
    }

    // Over memory the bytes are [begin_, end_) and cur_ is the position; over a
    // stream the three are null and every read takes the slow way. With a window
    // they lie in the window, and base_ is the offset of begin_. The stream's
    // buffer is read directly: a survey file is millions of small fields, and going
    // through the istream for each would cost a sentry per byte. The position is
    // counted here for the same reason.
    const char* begin_ = nullptr;
    const char* cur_ = nullptr;
    const char* end_ = nullptr;
    std::streambuf* buf_ = nullptr;
    std::streamoff pos_ = 0;
    std::streambuf* source_ = nullptr; // the stream read ahead into the window
    std::vector<char> window_;
    std::streamoff base_ = 0;
    VmFileVersion version_;
    int line_ = 1;
    // Bytes consumed of the present line.
    std::size_t column_ = 0;
    // The text of ReadBinaryView over a stream.
    std::string view_;
};

// Binary and text output over a std::ostream. Write errors (a full disk, a closed
// stream) throw Exception "VA_ERROR_FILE_WRITE".
//
// Given a buffer size, the output gathers that many bytes before it hands them to
// the stream (a file of millions of small fields would otherwise cost a stream call
// for each). Then Flush (or Stream) passes on what is gathered; the destructor
// flushes too, but can only mark the stream bad on a failure, not throw.
class TARN_API VmOutput {
public:
    explicit VmOutput(std::ostream& out, VmFileVersion version = VmVersionCurrent);
    VmOutput(std::ostream& out, VmFileVersion version, std::size_t bufferSize);
    VmOutput(const VmOutput&) = delete;
    VmOutput& operator=(const VmOutput&) = delete;
    ~VmOutput();

    // Hands the gathered bytes to the stream; throws VA_ERROR_FILE_WRITE on failure.
    void Flush();

    VmFileVersion Version() const { return version_; }
    void SetVersion(VmFileVersion version);

    void write(const char* data, std::streamsize count) {
        if (count > 0 && static_cast<std::size_t>(count) <= buffer_.size() - used_) {
            char* to = buffer_.data() + used_;
            // The short ids and values of a survey: two moves of a fixed size that
            // overlap cost less than a call of memcpy.
            if (count >= 8 && count <= 16) {
                std::uint64_t head, tail;
                std::memcpy(&head, data, 8);
                std::memcpy(&tail, data + count - 8, 8);
                std::memcpy(to, &head, 8);
                std::memcpy(to + count - 8, &tail, 8);
            } else if (count >= 4 && count < 8) {
                std::uint32_t head, tail;
                std::memcpy(&head, data, 4);
                std::memcpy(&tail, data + count - 4, 4);
                std::memcpy(to, &head, 4);
                std::memcpy(to + count - 4, &tail, 4);
            } else {
                std::memcpy(to, data, static_cast<std::size_t>(count));
            }
            used_ += static_cast<std::size_t>(count);
            pos_ += count;
        } else {
            WriteSlow(data, count);
        }
    }
    void put(char c) {
        if (used_ < buffer_.size()) {
            buffer_[used_++] = c;
            ++pos_;
        } else {
            PutSlow(c);
        }
    }
    std::streamoff tellp() const { return pos_; }

    void WriteUInt8(std::uint8_t value) { put(static_cast<char>(value)); }
    void WriteInt8(std::int8_t value) { WriteUInt8(static_cast<std::uint8_t>(value)); }
    void WriteUInt16(std::uint16_t value) { WriteLittle(value, 2); }
    void WriteInt16(std::int16_t value) { WriteUInt16(static_cast<std::uint16_t>(value)); }
    void WriteUInt32(std::uint32_t value) { WriteLittle(value, 4); }
    void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
    void WriteFloat(float value) { WriteUInt32(std::bit_cast<std::uint32_t>(value)); }
    void WriteDouble(double value) { WriteLittle(std::bit_cast<std::uint64_t>(value), 8); }
    void WriteZeros(std::streamsize count);

    // The characters and one zero byte.
    void WriteBinaryString(const std::string& text);
    void WriteElementEnd();

    // Text output; reals go out in fixed notation with the given decimals.
    VmOutput& operator<<(const std::string& text);
    VmOutput& operator<<(const char* text);
    VmOutput& operator<<(char c);
    VmOutput& operator<<(int value);
    VmOutput& operator<<(unsigned int value);
    VmOutput& operator<<(long value);
    VmOutput& operator<<(unsigned long value);
    VmOutput& operator<<(double value);
    void SetPrecision(int decimals) { precision_ = decimals; }
    int Precision() const { return precision_; }
    void EndLine() { put('\n'); }

    // Flushes first, so that what the stream holds is whole.
    std::ostream& Stream() {
        Flush();
        return out_;
    }

private:
    [[noreturn]] void Failed();
    void WriteSlow(const char* data, std::streamsize count);
    void PutSlow(char c);
    void WriteLittle(std::uint64_t value, int count) {
        char bytes[8];
        for (int i = 0; i < count; ++i)
            bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        write(bytes, count);
    }

    std::ostream& out_;
    std::streambuf* buf_;
    std::streamoff pos_;
    // Empty without a buffer: every write then goes to the stream at once.
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    VmFileVersion version_;
    int precision_ = 2;
};

// Versions 13 and 18 pack the flag bits of a record into one byte. The mapping,
// from byte bit to flag bit:
//   bit 0 -> 0x0001 X given        bit 4 -> 0x0010 arc sense
//   bit 1 -> 0x0002 Y given        bit 5 -> 0x1000 hidden / gap
//   bit 2 -> 0x0004 Z given        bit 6 -> 0x8000 arc centre
//   bit 3 -> 0x4000 enumeration    bit 7 -> 0x10000000 selected
// Other flag bits are not stored in these versions.
TARN_API std::uint8_t WriteOldFlagBits(unsigned int flags);
TARN_API unsigned int ReadOldFlagBits(std::uint8_t bits);
