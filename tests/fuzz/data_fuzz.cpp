// A point's data record read from arbitrary bytes: the first byte picks the file
// version, the rest is the record. Only Exception may come out, and whatever was
// read must write back in every version with the size that SizeData gives.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "tarn/model/data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const VmFileVersion versions[] = {VmVersion13, VmVersion18, VmVersion23, VmVersion28};
    const VmFileVersion version = versions[data[0] % 4];
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    RmData record;
    try {
        VmInput in(stream, version);
        record.ReadData(in);
        record.ReadAttribs(in);
    } catch (const Exception&) {
    }
    for (VmFileVersion out : {VmVersion18, VmVersion23, VmVersion28}) {
        std::ostringstream written;
        VmOutput output(written, out);
        record.WriteData(output, RmData::MaskAllFields);
        if (written.str().size() != record.SizeData(out, RmData::MaskAllFields))
            std::abort();
    }
    return 0;
}
