// The image loader on arbitrary bytes: PNG, JPEG, TIFF and BMP decoding into a bitmap
// must end in the bitmap or in Exception, never a crash, a hang or more memory than
// the limit allows. A bitmap that comes out has the size the header promised.
#include <cstdint>
#include <cstdlib>

#include "platform/cairnimage/image.h"
#include "platform/fellbase/exception.h"
#include "platform/owl/dib.h"
#include "tarn/raster/imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cairn::Image::ConvertSettings settings;
    settings.maxBytes = 64u << 20; // enough for any fuzzed image that matters
    cairn::Image header;
    try {
        header.Query(data, size, settings);
    } catch (const Exception&) {
        return 0;
    }
    try {
        std::unique_ptr<owl::TDib> dib = ReadDib(data, size, settings, 10, nullptr);
        if (!dib || dib->Width() != header.Width() || dib->Height() != header.Height())
            std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
