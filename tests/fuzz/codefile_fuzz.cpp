// The code file reader on arbitrary bytes: only Exception may come out. A text that
// reads must also write, and what was written must read again and write the same
// text: the writer loses nothing that the reader keeps.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/group.h"

namespace {

std::string WriteText(const RmCodeFile& file) {
    std::ostringstream os;
    VmOutput out(os, VmVersion28);
    file.Write(out);
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    RmCodeFile file;
    bool read = false;
    try {
        std::istringstream is(bytes);
        VmInput in(is, VmVersion18);
        file.Read(in);
        read = true;
    } catch (const Exception&) {
    }
    if (read) {
        std::string first = WriteText(file);
        RmCodeFile again;
        std::istringstream is(first);
        VmInput in(is, VmVersion18);
        again.Read(in); // must not throw: the writer's text is always readable
        if (WriteText(again) != first)
            std::abort();
    }
    // The same bytes as a group file.
    try {
        std::istringstream is(bytes);
        VmInput in(is);
        RmGroupList groups;
        groups.Read(in);
    } catch (const Exception&) {
    }
    return 0;
}
