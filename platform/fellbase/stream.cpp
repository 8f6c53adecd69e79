#include "platform/fellbase/stream.h"

#include <bit>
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

VmInput::VmInput(std::istream& in, VmFileVersion version) : in_(in), version_(version) {
    SetVersion(version);
}

void VmInput::SetVersion(VmFileVersion version) {
    if (!VmIsReadableVersion(version))
        throw Exception("VA_ERROR_FILE_FORMAT", "unknown file version " + std::to_string(version));
    version_ = version;
}

void VmInput::Fail(const std::string& what) {
    in_.clear();
    std::streamoff at = in_.tellg();
    throw Exception("VA_ERROR_FILE_FORMAT",
                    what + " at byte offset " + std::to_string(at < 0 ? 0 : at));
}

void VmInput::FailLine(const std::string& what, int line) {
    throw Exception("VA_ERROR_FILE_FORMAT",
                    what + " in line " + std::to_string(line > 0 ? line : line_));
}

int VmInput::peek() {
    int c = in_.peek();
    if (c == std::char_traits<char>::eof()) {
        in_.clear(in_.rdstate() & ~std::ios::failbit);
        return -1;
    }
    return c & 0xFF;
}

int VmInput::get() {
    int c = in_.get();
    if (c == std::char_traits<char>::eof()) {
        in_.clear(in_.rdstate() & ~std::ios::failbit);
        return -1;
    }
    if (c == '\n')
        ++line_;
    return c & 0xFF;
}

bool VmInput::AtEnd() { return peek() < 0; }

void VmInput::read(char* buffer, std::streamsize count) {
    if (count <= 0)
        return;
    std::streamoff at = in_.tellg();
    in_.read(buffer, count);
    if (in_.gcount() != count) {
        in_.clear();
        throw Exception("VA_ERROR_FILE_FORMAT",
                        "unexpected end of data reading " + std::to_string(count) +
                            " bytes at byte offset " + std::to_string(at < 0 ? 0 : at));
    }
}

std::streamoff VmInput::tellg() {
    std::streamoff at = in_.tellg();
    return at;
}

std::streamoff VmInput::Remaining() {
    std::streampos here = in_.tellg();
    if (here < 0)
        return 0;
    in_.seekg(0, std::ios::end);
    std::streampos end = in_.tellg();
    in_.seekg(here);
    return end < here ? 0 : std::streamoff(end - here);
}

std::uint8_t VmInput::ReadUInt8() {
    int c = get();
    if (c < 0)
        Fail("unexpected end of data");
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
    std::streamoff start = in_.tellg();
    for (;;) {
        int c = in_.get();
        if (c == std::char_traits<char>::eof()) {
            in_.clear();
            throw Exception("VA_ERROR_FILE_FORMAT",
                            "string without its zero byte at byte offset " +
                                std::to_string(start < 0 ? 0 : start));
        }
        if (c == 0)
            return;
        if (text.size() >= maxLength) {
            in_.clear();
            throw Exception("VA_ERROR_FILE_FORMAT",
                            "string longer than " + std::to_string(maxLength) +
                                " characters at byte offset " +
                                std::to_string(start < 0 ? 0 : start));
        }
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
    get();
    bool comment = peek() == '/';
    in_.unget();
    return comment;
}

// ---------------------------------------------------------------------------
// VmOutput

VmOutput::VmOutput(std::ostream& out, VmFileVersion version) : out_(out), version_(version) {
    SetVersion(version);
}

void VmOutput::SetVersion(VmFileVersion version) {
    if (!VmIsWritableVersion(version))
        throw Exception("VA_ERROR_FILE_FORMAT",
                        "file version " + std::to_string(version) + " cannot be written");
    version_ = version;
}

void VmOutput::Check() {
    if (!out_)
        throw Exception("VA_ERROR_FILE_WRITE", "the output stream failed");
}

void VmOutput::write(const char* data, std::streamsize count) {
    out_.write(data, count);
    Check();
}

void VmOutput::put(char c) {
    out_.put(c);
    Check();
}

std::streamoff VmOutput::tellp() { return out_.tellp(); }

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
