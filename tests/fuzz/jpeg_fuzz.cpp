// The JPEG decoder alone on arbitrary bytes (codec_fuzz.h).
#include "codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::Decode(data, size, cairn::codec::QueryJpeg, cairn::codec::ReadJpeg);
}
