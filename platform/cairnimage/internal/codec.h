#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"

namespace cairn {
class Progress;
}

// The image decoders behind cairn::Image. Each decoder answers Query (the size,
// depth, flags and palette, without pixels) and Read (the pixels into rows of a
// given stride, in the row and byte order its Info flags say). Every failure is
// Exception "VA_ERROR_FILE_FORMAT" naming the file and what is wrong; a cancel is
// "VA_ERROR_CANCEL".
namespace cairn::codec {

// The bytes of an image file: from memory or from an open file.
class Source {
public:
    // Opens the file; Exception "VA_ERROR_FILE_OPEN" when it cannot be read.
    explicit Source(const Path& path);
    Source(const std::uint8_t* data, std::size_t size);
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source();

    // Up to count bytes; fewer only at the end.
    std::size_t Read(std::uint8_t* buffer, std::size_t count);
    bool Seek(std::uint64_t position);
    std::uint64_t Tell() const { return position_; }
    std::uint64_t Size() const { return size_; }
    // The name for messages: the path, or "memory".
    const std::string& Name() const { return name_; }
    // The first bytes (up to count) without moving.
    std::size_t Peek(std::uint8_t* buffer, std::size_t count);
    // The whole content (a file is read into memory, at most limit bytes).
    const std::uint8_t* All(std::uint64_t limit);

    [[noreturn]] void Fail(const std::string& what) const;

private:
    std::FILE* file_ = nullptr;
    const std::uint8_t* data_ = nullptr;
    std::vector<std::uint8_t> held_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::string name_;
};

enum class Format { None, Png, Jpeg, Tiff, Bmp };

// The format by the first bytes of the file.
Format Detect(Source& source);

struct Info {
    int width = 0;
    int height = 0;
    int depth = 0;          // cairn::Image::Depth
    unsigned int flags = 0; // cairn::Image::Flag...
    int orientation = 1;
    std::vector<std::uint32_t> palette; // 0xAABBGGRR
    // The placement the file carries itself (GeoTIFF tags), east-north; empty when none.
    tool::Box area;
};

// The reader's limit checked before any allocation: width × height × bytes per pixel
// (rows padded to 4 bytes) within limit.
void CheckSize(const Source& source, std::int64_t width, std::int64_t height, int bits,
               std::uint64_t limit);

// Reports progress (0..100); throws Exception "VA_ERROR_CANCEL" when it asks to stop.
// Returns false instead of throwing for callers inside C code that must unwind
// themselves.
bool Step(Progress* progress, int row, int rows);

void QueryPng(Source& source, Info& info, std::uint64_t limit);
void ReadPng(Source& source, const Info& info, std::uint8_t* data, std::size_t stride,
             std::uint64_t limit, Progress* progress);
void QueryJpeg(Source& source, Info& info, std::uint64_t limit);
void ReadJpeg(Source& source, const Info& info, std::uint8_t* data, std::size_t stride,
              std::uint64_t limit, Progress* progress);
void QueryTiff(Source& source, Info& info, std::uint64_t limit);
void ReadTiff(Source& source, const Info& info, std::uint8_t* data, std::size_t stride,
              std::uint64_t limit, Progress* progress);
void QueryBmp(Source& source, Info& info, std::uint64_t limit);
void ReadBmp(Source& source, const Info& info, std::uint8_t* data, std::size_t stride,
             std::uint64_t limit, Progress* progress);

} // namespace cairn::codec
