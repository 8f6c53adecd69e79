#pragma once
// One georeference reader on arbitrary text, for an image of 400 x 300 pixels. Only
// Exception may come out, and an area that comes out is either empty or ordered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/cairn/box.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "tarn/raster/internal/georef.h"

namespace fuzz {

constexpr int kWidth = 400, kHeight = 300;

template <class Reader> int Georeference(const std::uint8_t* data, std::size_t size, Reader read) {
    VmInput in(reinterpret_cast<const char*>(data), size);
    tool::Box box;
    try {
        box = read(in);
    } catch (const Exception&) {
        return 0;
    }
    if (!box.Empty() && (box.minX > box.maxX || box.minY > box.maxY))
        std::abort();
    (void)tarn::raster::HasExtent(box);
    return 0;
}

} // namespace fuzz
