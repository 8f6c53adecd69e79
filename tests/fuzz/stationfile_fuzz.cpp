// The observation file reader on arbitrary bytes: only Exception may come out. A
// file that reads is written in every version: what it writes must be exactly
// ItemSize bytes and must read back. Writing an older version may lose what that
// version cannot hold (flag bits, the length of attribute ids), but once written
// the file must come back as the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "tarn/stations/stationfile.h"

namespace {

std::string WriteChecked(const RmStationFile& file, VmFileVersion version) {
    std::ostringstream os;
    {
        VmOutput out(os, version);
        file.Write(out, nullptr);
    }
    std::string bytes = os.str();
    if (file.ItemSize(version) != bytes.size())
        std::abort();
    return bytes;
}

std::unique_ptr<RmStationFile> ReadChecked(const std::string& bytes) {
    try {
        return RmStationFile::FromBytes(bytes.data(), bytes.size());
    } catch (const Exception&) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<RmStationFile> file;
    try {
        file = RmStationFile::FromBytes(reinterpret_cast<const char*>(data), size);
    } catch (const Exception&) {
        return 0;
    }
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28}) {
        std::string first;
        try {
            first = WriteChecked(*file, version);
        } catch (const Exception&) {
            continue;
        }
        const std::string second = WriteChecked(*ReadChecked(first), version);
        if (WriteChecked(*ReadChecked(second), version) != second)
            std::abort();
    }
    return 0;
}
