#pragma once
// One image decoder on arbitrary bytes: Query, then Read into rows of the size Query
// promised. Only Exception may come out: no crash, no hang, no allocation beyond the
// limit, no write outside the rows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cairnimage/image.h"
#include "platform/cairnimage/internal/codec.h"
#include "platform/fellbase/exception.h"

namespace fuzz {

using QueryFn = void (*)(cairn::codec::Source&, cairn::codec::Info&, std::uint64_t);
using ReadFn = void (*)(cairn::codec::Source&, const cairn::codec::Info&, std::uint8_t*,
                        std::size_t, std::uint64_t, cairn::Progress*);

inline int Decode(const std::uint8_t* data, std::size_t size, QueryFn query, ReadFn read) {
    constexpr std::uint64_t limit = 16u << 20; // keeps each run quick
    try {
        cairn::codec::Info info;
        {
            cairn::codec::Source source(data, size);
            query(source, info, limit);
        }
        // Read sees the size and depth alone, as cairn::Image hands them on.
        cairn::codec::Info size_only;
        size_only.width = info.width;
        size_only.height = info.height;
        size_only.depth = info.depth;
        const std::size_t stride =
            cairn::Image::StrideOf(info.width, info.depth, cairn::Image::OptionPad4);
        std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(info.height));
        cairn::codec::Source source(data, size);
        read(source, size_only, rows.data(), stride, limit, nullptr);
    } catch (const Exception&) {
    }
    return 0;
}

} // namespace fuzz
