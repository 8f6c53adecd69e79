// The georeference readers on arbitrary text: "crd", world files, "ers", "tab", "ini"
// and "att". The first byte picks the reader and the image size; only Exception may
// come out, and an area that comes out is either empty or ordered.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cairnimage/image.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "tarn/raster/internal/georef.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int pick = data[0] % 6;
    const int width = 1 + (data[0] >> 3) * 37, height = 1 + (data[0] >> 4) * 53;
    VmInput in(reinterpret_cast<const char*>(data + 1), size - 1);
    tool::Box box;
    try {
        switch (pick) {
        case 0:
            box = cairn::Image::ReadMathArea(in, "crd", width, height);
            break;
        case 1:
            box = cairn::Image::ReadMathArea(in, "tfw", width, height);
            break;
        case 2:
            box = cairn::Image::ReadMathArea(in, "ers", width, height);
            break;
        case 3:
            box = tarn::raster::ReadTab(in, width, height);
            break;
        case 4:
            box = tarn::raster::ReadIni(in);
            break;
        default:
            box = tarn::raster::ReadAtt(in, width, height);
            break;
        }
    } catch (const Exception&) {
        return 0;
    }
    if (!box.Empty() && (box.minX > box.maxX || box.minY > box.maxY))
        std::abort();
    (void)tarn::raster::HasExtent(box);
    return 0;
}
