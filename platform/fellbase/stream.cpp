#include "platform/fellbase/stream.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/fellbase/exception.h"

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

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

std::streamoff StartPosition(std::ios& stream) {
    std::streamoff at = stream.rdbuf() ? std::streamoff(stream.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in)) : -1;
    return at < 0 ? 0 : at;
}
}  // namespace

VmInput::VmInput(std::istream& in, VmFileVersion version)
    : buf_(in.rdbuf()), pos_(StartPosition(in)), version_(version) {
    if (!buf_)
        throw Exception("VA_ERROR_FILE_OPEN", "the input stream has no buffer");
    SetVersion(version);
}

void VmInput::SetVersion(VmFileVersion version) {
    if (!VmIsReadableVersion(version))
        throw Exception("VA_ERROR_FILE_FORMAT", "unknown file version " + std::to_string(version));
    version_ = version;
}

void VmInput::Fail(const std::string& what) {
    throw Exception("VA_ERROR_FILE_FORMAT", what + " at byte offset " + std::to_string(pos_));
}

void VmInput::FailLine(const std::string& what, int line) {
    throw Exception("VA_ERROR_FILE_FORMAT",
                    what + " in line " + std::to_string(line > 0 ? line : line_));
}

int VmInput::peek() {
    int c = buf_->sgetc();
    return c == kEof ? -1 : c & 0xFF;
}

int VmInput::get() {
    int c = buf_->sbumpc();
    if (c == kEof)
        return -1;
    ++pos_;
    if (c == '\n')
        ++line_;
    return c & 0xFF;
}

bool VmInput::AtEnd() { return peek() < 0; }

void VmInput::read(char* buffer, std::streamsize count) {
    if (count <= 0)
        return;
    std::streamsize got = buf_->sgetn(buffer, count);
    std::streamoff at = pos_;
    pos_ += got;
    if (got != count)
        throw Exception("VA_ERROR_FILE_FORMAT", "unexpected end of data reading " +
                                                    std::to_string(count) + " bytes at byte offset " +
                                                    std::to_string(at));
}

std::streamoff VmInput::tellg() { return pos_; }

std::streamoff VmInput::Remaining() {
    std::streamoff end = buf_->pubseekoff(0, std::ios::end, std::ios::in);
    buf_->pubseekpos(pos_, std::ios::in);
    return end < pos_ ? 0 : end - pos_;
}

std::uint8_t VmInput::ReadUInt8() {
    int c = buf_->sbumpc();
    if (c == kEof)
        Fail("unexpected end of data");
    ++pos_;
    return static_cast<std::uint8_t>(c);
}

std::uint16_t VmInput::ReadUInt16() {
    unsigned char b[2];
    read(reinterpret_cast<char*>(b), 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t VmInput::ReadUInt32() {
    unsigned char b[4];
    read(reinterpret_cast<char*>(b), 4);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

float VmInput::ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }

double VmInput::ReadDouble() {
    unsigned char b[8];
    read(reinterpret_cast<char*>(b), 8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[i];
    return std::bit_cast<double>(v);
}

void VmInput::SkipBytes(std::streamsize count) {
    char buffer[256];
    while (count > 0) {
        std::streamsize n = count < 256 ? count : 256;
        read(buffer, n);
        count -= n;
    }
}

std::string VmInput::ReadBinaryString(std::size_t maxLength) {
    std::string text;
    ReadBinaryString(text, maxLength);
    return text;
}

void VmInput::ReadBinaryString(std::string& text, std::size_t maxLength) {
    text.clear();
    const std::streamoff start = pos_;
    for (;;) {
        int c = buf_->sbumpc();
        if (c == kEof)
            throw Exception("VA_ERROR_FILE_FORMAT",
                            "string without its zero byte at byte offset " + std::to_string(start));
        ++pos_;
        if (c == 0)
            return;
        if (text.size() >= maxLength)
            throw Exception("VA_ERROR_FILE_FORMAT", "string longer than " +
                                                        std::to_string(maxLength) +
                                                        " characters at byte offset " +
                                                        std::to_string(start));
        text.push_back(static_cast<char>(c));
    }
}

unsigned int VmInput::ElementEndSize(VmFileVersion version) {
    return version <= VmVersion18 ? 6u : 4u;
}

void VmInput::SkipElementEnd() {
    if (peek() != 0)
        Fail("element end expected");
    SkipBytes(ElementEndSize(version_));
}

// Text input ----------------------------------------------------------------

bool VmInput::Get(std::string& token, const char* delimiters) {
    token.clear();
    for (;;) {
        int c = peek();
        if (c < 0 || c == '\n' || c == '\r' || (c != 0 && std::strchr(delimiters, c)))
            break;
        token.push_back(static_cast<char>(get()));
    }
    return !token.empty();
}

bool VmInput::GetBuffer(std::string& line) {
    line.clear();
    if (peek() < 0)
        return false;
    for (;;) {
        int c = get();
        if (c < 0 || c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool VmInput::Skip(char c) {
    if (peek() == static_cast<unsigned char>(c)) {
        get();
        return true;
    }
    return false;
}

void VmInput::EatWhite() {
    while (peek() == ' ' || peek() == '\t')
        get();
}

bool VmInput::EndOfLine() {
    int c = peek();
    return c < 0 || c == '\n' || c == '\r';
}

bool VmInput::Comment() {
    EatWhite();
    int c = peek();
    if (c == ';')
        return true;
    if (c != '/')
        return false;
    buf_->sbumpc();
    bool comment = buf_->sgetc() == '/';
    buf_->sungetc();
    return comment;
}

// ---------------------------------------------------------------------------
// VmOutput

VmOutput::VmOutput(std::ostream& out, VmFileVersion version)
    : out_(out), buf_(out.rdbuf()), pos_(StartPosition(out)), version_(version) {
    if (!buf_ || !out)
        throw Exception("VA_ERROR_FILE_WRITE", "the output stream is not usable");
    SetVersion(version);
}

void VmOutput::SetVersion(VmFileVersion version) {
    if (!VmIsWritableVersion(version))
        throw Exception("VA_ERROR_FILE_FORMAT",
                        "file version " + std::to_string(version) + " cannot be written");
    version_ = version;
}

void VmOutput::Failed() {
    out_.setstate(std::ios::badbit);
    throw Exception("VA_ERROR_FILE_WRITE", "writing failed at byte offset " + std::to_string(pos_));
}

void VmOutput::write(const char* data, std::streamsize count) {
    if (count <= 0)
        return;
    if (buf_->sputn(data, count) != count)
        Failed();
    pos_ += count;
}

void VmOutput::put(char c) {
    if (buf_->sputc(c) == kEof)
        Failed();
    ++pos_;
}

std::streamoff VmOutput::tellp() { return pos_; }

void VmOutput::WriteUInt8(std::uint8_t value) { put(static_cast<char>(value)); }

void VmOutput::WriteUInt16(std::uint16_t value) {
    char b[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    write(b, 2);
}

void VmOutput::WriteUInt32(std::uint32_t value) {
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    write(b, 4);
}

void VmOutput::WriteFloat(float value) { WriteUInt32(std::bit_cast<std::uint32_t>(value)); }

void VmOutput::WriteDouble(double value) {
    std::uint64_t v = std::bit_cast<std::uint64_t>(value);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    write(b, 8);
}

void VmOutput::WriteZeros(std::streamsize count) {
    static const char zeros[64] = {};
    while (count > 0) {
        std::streamsize n = count < 64 ? count : 64;
        write(zeros, n);
        count -= n;
    }
}

void VmOutput::WriteBinaryString(const std::string& text) {
    write(text.data(), static_cast<std::streamsize>(text.size()));
    put('\0');
}

void VmOutput::WriteElementEnd() { WriteZeros(VmInput::ElementEndSize(version_)); }

VmOutput& VmOutput::operator<<(const std::string& text) {
    write(text.data(), static_cast<std::streamsize>(text.size()));
    return *this;
}

VmOutput& VmOutput::operator<<(const char* text) { return *this << std::string(text); }

VmOutput& VmOutput::operator<<(char c) {
    put(c);
    return *this;
}

VmOutput& VmOutput::operator<<(int value) { return *this << std::to_string(value); }
VmOutput& VmOutput::operator<<(unsigned int value) { return *this << std::to_string(value); }
VmOutput& VmOutput::operator<<(long value) { return *this << std::to_string(value); }
VmOutput& VmOutput::operator<<(unsigned long value) { return *this << std::to_string(value); }

VmOutput& VmOutput::operator<<(double value) {
    char buffer[64];
    int decimals = precision_ < 0 ? 0 : (precision_ > 20 ? 20 : precision_);
    int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (n < 0 || n >= static_cast<int>(sizeof buffer))
        n = std::snprintf(buffer, sizeof buffer, "%.*g", 17, value);
    return *this << std::string(buffer, static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------------------
// One-byte flags of versions 13 and 18

namespace {
constexpr unsigned int kOldFlagBits[8] = {0x1, 0x2, 0x4, 0x4000, 0x10, 0x1000, 0x8000, 0x10000000};
}

std::uint8_t WriteOldFlagBits(unsigned int flags) {
    std::uint8_t bits = 0;
    for (int i = 0; i < 8; ++i)
        if (flags & kOldFlagBits[i])
            bits |= static_cast<std::uint8_t>(1u << i);
    return bits;
}

unsigned int ReadOldFlagBits(std::uint8_t bits) {
    unsigned int flags = 0;
    for (int i = 0; i < 8; ++i)
        if (bits & (1u << i))
            flags |= kOldFlagBits[i];
    return flags;
}
