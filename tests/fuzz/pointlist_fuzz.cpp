// The point list reader on arbitrary bytes, in every readable version: only
// Exception may come out. A list that reads must write again with ItemSize equal
// to the bytes written.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "tarn/model/pointlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (VmFileVersion version : {VmVersion13, VmVersion18, VmVersion23, VmVersion28}) {
        std::istringstream is(bytes);
        VmInput in(is, version);
        RmPointList list;
        try {
            list.Read(in, nullptr);
        } catch (const Exception&) {
            continue;
        }
        for (VmFileVersion written : {VmVersion18, VmVersion23, VmVersion28}) {
            std::ostringstream os;
            VmOutput out(os, written);
            list.Write(out, nullptr);
            if (list.ItemSize(written) != os.str().size())
                std::abort();
        }
    }
    return 0;
}
