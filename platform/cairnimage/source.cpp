/*
 * Gives the image decoders one way to read bytes from a file or from memory, with the checks they
 * share. The position is counted here for both kinds, and for a file it has to stay in step with
 * the C stream's own. Peek reads from the start and comes back, so Detect can pick a format
 * without disturbing a reader.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/cairnimage/internal/codec.h"
#include "platform/cairnimage/progress.h"
#include "platform/fellbase/exception.h"
#include "platform/owl/dib.h"
#include "tarn/base/constants.h"

namespace cairn::codec {

Source::Source(const Path& path) : name_(path.String()) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        throw Exception(tarn::key::FileOpen, name_ + ": " + std::strerror(errno));
    // A constructor that throws runs no destructor, so each failure from here on closes the file
    // itself first.
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        std::fclose(file_);
        file_ = nullptr;
        throw Exception(tarn::key::FileOpen, name_ + ": cannot be read as a file");
    }
    const long end = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    // ftell reports failure as -1, which must be caught while the value is signed; after the cast
    // it would be an enormous size.
    if (end < 0) {
        std::fclose(file_);
        file_ = nullptr;
        throw Exception(tarn::key::FileOpen, name_ + ": cannot be read as a file");
    }
    size_ = static_cast<std::uint64_t>(end);
}

// The bytes are not copied: the caller must keep them alive as long as this object reads them.
Source::Source(const std::uint8_t* data, std::size_t size)
    : data_(data), size_(size), name_("memory") {}

Source::~Source() {
    if (file_)
        std::fclose(file_);
}

std::size_t Source::Read(std::uint8_t* buffer, std::size_t count) {
    std::size_t got = 0;
    if (position_ < size_) {
        const std::uint64_t left = size_ - position_;
        // Held to what is left, or memcpy would run past the caller's memory: at position 90 of
        // 100, a request for 64 gives 10.
        const std::size_t want = count < left ? count : static_cast<std::size_t>(left);
        if (data_) {
            std::memcpy(buffer, data_ + position_, want);
            got = want;
        } else {
            got = std::fread(buffer, 1, want, file_);
        }
    }
    position_ += got;
    return got;
}

bool Source::Seek(std::uint64_t position) {
    if (position > size_)
        return false;
    // The cast cannot cut the position short, since size_ came from a long and the position is not
    // above it.
    if (file_ && std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0)
        return false;
    position_ = position;
    return true;
}

std::size_t Source::Peek(std::uint8_t* buffer, std::size_t count) {
    const std::uint64_t at = position_;
    Seek(0);
    const std::size_t got = Read(buffer, count);
    Seek(at);
    return got;
}

// The pointer belongs to this object for a file and to the caller for memory; the limit is applied
// to files alone.
const std::uint8_t* Source::All(std::uint64_t limit) {
    if (data_)
        return data_;
    if (size_ > limit)
        Fail("file of " + std::to_string(size_) + " bytes exceeds the limit of " +
             std::to_string(limit) + " bytes");
    if (held_.size() != size_) {
        held_.resize(static_cast<std::size_t>(size_));
        Seek(0);
        if (Read(held_.data(), held_.size()) != held_.size())
            Fail("cannot be read whole");
    }
    return held_.data();
}

void Source::Fail(const std::string& what) const {
    throw Exception(tarn::key::FileFormat, name_ + ": " + what);
}

Format Detect(Source& source) {
    std::uint8_t head[8] = {};
    const std::size_t n = source.Peek(head, sizeof head);
    if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Format::Png;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return Format::Jpeg;
    // II files store the low byte of the version number first and MM files store it last, hence
    // the two layouts.
    if (n >= 4 &&
        ((head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0) ||
         (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43))))
        return Format::Tiff;
    if (n >= 2 && head[0] == 'B' && head[1] == 'M')
        return Format::Bmp;
    return Format::None;
}

void CheckSize(const Source& source, std::int64_t width, std::int64_t height, int bits,
               std::uint64_t limit) {
    if (width <= 0 || height <= 0)
        source.Fail("image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels");
    const std::int64_t row = owl::TDib::RowBytes(width, bits);
    if (row < 0 || height > 0x7FFFFFFF ||
        static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(height) > limit)
        source.Fail("image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels at " + std::to_string(bits) + " bits exceeds the limit of " +
                    std::to_string(limit) + " bytes");
}

bool Step(Progress* progress, int row, int rows) {
    if (!progress || rows <= 0)
        return true;
    // A call every few rows is enough.
    if (row != rows && row % 64 != 0)
        return true;
    // Widened because row * 100 overflows an int above some 21 million rows. Row 64 of 1000
    // reports 6, and row 1000 reports 100. The caller has to act on false.
    return progress->Set(static_cast<int>(static_cast<std::int64_t>(row) * 100 / rows));
}

} // namespace cairn::codec
