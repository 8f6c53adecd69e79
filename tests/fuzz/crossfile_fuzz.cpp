// The cross-section file and cross-section list readers on arbitrary bytes: only
// Exception may come out. What reads is written in every version: what is written
// must be exactly ItemSize bytes and must read back with the same points.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"

namespace {

template <class Record> void CheckWrite(const Record& record, unsigned int crosses, bool file) {
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28}) {
        std::ostringstream os;
        try {
            VmOutput out(os, version);
            record.Write(out, nullptr);
        } catch (const Exception&) {
            continue;
        }
        const std::string bytes = os.str();
        if (record.ItemSize(version) != bytes.size())
            std::abort();
        try {
            if (file) {
                auto back = RmCrossFile::FromBytes(bytes.data(), bytes.size());
                if (back->GetCrossList()->CrossAmount() != crosses)
                    std::abort();
            } else {
                VmInput in(bytes.data(), bytes.size(), version);
                RmCrossList back;
                back.Read(in, nullptr);
                if (back.CrossAmount() != crosses)
                    std::abort();
            }
        } catch (const Exception&) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    try {
        auto file = RmCrossFile::FromBytes(bytes, size);
        CheckWrite(*file, file->GetCrossList()->CrossAmount(), true);
    } catch (const Exception&) {
    }
    // The list record alone, after the 12 bytes of a file header when there are.
    const std::size_t skip = size > 12 ? 12 : 0;
    for (VmFileVersion version : {VmVersion13, VmVersion18, VmVersion23, VmVersion28}) {
        VmInput in(bytes + skip, size - skip, version);
        RmCrossList list;
        try {
            list.Read(in, nullptr);
        } catch (const Exception&) {
            continue;
        }
        CheckWrite(list, list.CrossAmount(), false);
    }
    return 0;
}
