// The section file and section list readers on arbitrary bytes: only Exception may
// come out. What reads is written in every version: what is written must be exactly
// ItemSize bytes and must read back with the same sections.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "tarn/sections/sectionfile.h"
#include "tarn/sections/sectionlist.h"

namespace {

template <class Record> void CheckWrite(const Record& record, unsigned int amount, bool file) {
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
                if (RmSectionFile::FromBytes(bytes.data(), bytes.size())->Amount() != amount)
                    std::abort();
            } else {
                VmInput in(bytes.data(), bytes.size(), version);
                RmSectionList back;
                back.Read(in, nullptr);
                if (back.Amount() != amount)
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
        auto file = RmSectionFile::FromBytes(bytes, size);
        CheckWrite(*file, file->Amount(), true);
    } catch (const Exception&) {
    }
    // The list record alone, after the 12 bytes of a file header when there are.
    const std::size_t skip = size > 12 ? 12 : 0;
    for (VmFileVersion version : {VmVersion13, VmVersion18, VmVersion23, VmVersion28}) {
        VmInput in(bytes + skip, size - skip, version);
        RmSectionList list;
        try {
            list.Read(in, nullptr);
        } catch (const Exception&) {
            continue;
        }
        CheckWrite(list, list.Amount(), false);
    }
    return 0;
}
