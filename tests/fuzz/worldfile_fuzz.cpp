// The world file reader ("tfw", "jgw") alone (georef_fuzz.h).
#include "georef_fuzz.h"
#include "platform/cairnimage/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::Georeference(data, size, [](VmInput& in) {
        return cairn::Image::ReadMathArea(in, "tfw", fuzz::kWidth, fuzz::kHeight);
    });
}
