// The line list reader on arbitrary bytes, in every readable version: only
// Exception may come out. A list that reads must write in every version with
// ItemSize equal to the bytes written, and what was written must read again.
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "tarn/lines/linelist.h"

namespace {
void CheckWrite(const RmLineList& list) {
    for (VmFileVersion v : {VmVersion18, VmVersion23, VmVersion28}) {
        std::ostringstream os;
        try {
            VmOutput out(os, v);
            list.Write(out, nullptr);
        } catch (const Exception&) {
            continue;
        }
        const std::string bytes = os.str();
        if (list.ItemSize(v) != bytes.size())
            __builtin_trap();
        std::istringstream is(bytes);
        VmInput in(is, v);
        RmLineList back(nullptr);
        try {
            back.Read(in, nullptr);
        } catch (const Exception&) {
            __builtin_trap();
        }
        if (back.Amount() != list.Amount())
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (VmFileVersion v : {VmVersion13, VmVersion18, VmVersion23, VmVersion28}) {
        std::istringstream is(bytes);
        VmInput in(is, v);
        RmLineList list(nullptr);
        try {
            list.Read(in, nullptr);
        } catch (const Exception&) {
            continue;
        }
        CheckWrite(list);
    }
    return 0;
}
