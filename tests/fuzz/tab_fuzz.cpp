// The ".tab" control point reader and its Helmert fit (georef_fuzz.h).
#include "georef_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::Georeference(data, size, [](VmInput& in) {
        return tarn::raster::ReadTab(in, fuzz::kWidth, fuzz::kHeight);
    });
}
