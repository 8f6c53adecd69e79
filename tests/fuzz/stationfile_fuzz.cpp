// The observation file reader on arbitrary bytes: only Exception may come out. A
// file that reads is written in every version: what it writes must be exactly
// ItemSize bytes and must read back into a file that writes the same bytes.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "tarn/stations/stationfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<RmStationFile> file;
    try {
        file = RmStationFile::FromBytes(reinterpret_cast<const char*>(data), size);
    } catch (const Exception&) {
        return 0;
    }
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28}) {
        std::ostringstream os;
        try {
            VmOutput out(os, version);
            file->Write(out, nullptr);
        } catch (const Exception&) {
            continue;
        }
        std::string bytes = os.str();
        if (file->ItemSize(version) != bytes.size())
            std::abort();
        std::unique_ptr<RmStationFile> back;
        try {
            back = RmStationFile::FromBytes(bytes.data(), bytes.size());
        } catch (const Exception&) {
            std::abort();
        }
        std::ostringstream again;
        {
            VmOutput out(again, version);
            back->Write(out, nullptr);
        }
        if (again.str() != bytes)
            std::abort();
    }
    return 0;
}
