// The "ers" header reader alone (georef_fuzz.h).
#include "georef_fuzz.h"
#include "platform/cairnimage/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // All the bytes are header text here, since the reader and the image size are fixed.
    return fuzz::Georeference(data, size, [](VmInput& in) {
        return cairn::Image::ReadMathArea(in, "ers", fuzz::kWidth, fuzz::kHeight);
    });
}
