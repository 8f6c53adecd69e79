// The map file reader on arbitrary bytes: only Exception may come out. A file that
// reads is written in every version: the writer may refuse it with an Exception,
// but what it writes must be exactly ItemSize bytes and must read back.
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
        try {
            VmOutput out(os, version);
            map->Write(out, nullptr);
        } catch (const Exception&) {
            continue;
        }
        std::string bytes = os.str();
        if (map->ItemSize(version) != bytes.size())
            std::abort();
        try {
            RmMapFile::FromBytes(bytes.data(), bytes.size());
        } catch (const Exception&) {
            std::abort();
        }
    }
    return 0;
}
