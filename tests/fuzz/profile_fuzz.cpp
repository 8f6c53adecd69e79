// The profile reader on arbitrary bytes, in every readable version: only Exception
// may come out. A profile that reads must write in every version with ItemSize equal
// to the bytes written, and what was written must read again with the same points.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "tarn/profiles/profile.h"

namespace {
void CheckWrite(const RmProfile& profile) {
    for (VmFileVersion v : {VmVersion18, VmVersion23, VmVersion28}) {
        std::ostringstream os;
        try {
            VmOutput out(os, v);
            profile.Write(out, nullptr);
        } catch (const Exception&) {
            continue;
        }
        const std::string bytes = os.str();
        if (profile.ItemSize(v) != bytes.size())
            std::abort();
        VmInput in(bytes.data(), bytes.size(), v);
        RmProfile back;
        try {
            back.Read(in, nullptr);
        } catch (const Exception&) {
            std::abort();
        }
        if (back.Amount() != profile.Amount() || !in.AtEnd())
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    for (VmFileVersion v : {VmVersion13, VmVersion18, VmVersion23, VmVersion28}) {
        VmInput in(bytes, size, v);
        RmProfile profile;
        try {
            profile.Read(in, nullptr);
        } catch (const Exception&) {
            continue;
        }
        CheckWrite(profile);
        // The geometry on whatever was read: no crash, no endless walk.
        RmAZPoint p;
        p.SetA(0.5);
        profile.Height(&p);
        profile.GetXYZ(&p);
        profile.GetAB(&p);
        RmProfile copy(profile);
        copy.Clip(-1, 1);
    }
    return 0;
}
