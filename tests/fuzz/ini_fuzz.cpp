// The "ini" corner reader alone (georef_fuzz.h).
#include "georef_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::Georeference(data, size, [](VmInput& in) { return tarn::raster::ReadIni(in); });
}
