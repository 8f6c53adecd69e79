// The map file reader on arbitrary bytes: only Exception may come out. A file that
// reads must also write, in every version, exactly as many bytes as its ItemSize.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "tarn/files/mapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<RmMapFile> map;
    try {
        map = RmMapFile::FromBytes(reinterpret_cast<const char*>(data), size);
    } catch (const Exception&) {
        return 0;
    }
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28}) {
        std::ostringstream os;
        VmOutput out(os, version);
        map->Write(out, nullptr);
        std::string bytes = os.str();
        if (map->ItemSize(version) != bytes.size())
            std::abort();
    }
    return 0;
}
