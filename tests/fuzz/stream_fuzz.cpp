// The element stream's readers and the file header on arbitrary bytes: only
// Exception may come out.
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"

namespace {
class Probe : public VmFile {
public:
    void Read(VmInput& in, VmControl*) override {
        ReadFileHeader(in);
        while (!in.AtEnd()) {
            // The input itself picks the next reader: a byte of 9 gives 9 % 6 = 3, the binary
            // string. Values read are dropped, since only the way a reader ends matters here.
            switch (in.ReadUInt8() % 6) {
            case 0:
                in.ReadUInt16();
                break;
            case 1:
                in.ReadUInt32();
                break;
            case 2:
                in.ReadDouble();
                break;
            case 3:
                in.ReadBinaryString(64);
                break;
            case 4:
                in.SkipElementEnd();
                break;
            // Remainder 5 lands here, so all six remainders lead to a reader.
            default: {
                std::string line;
                in.GetBuffer(line);
            }
            }
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream is(std::string(reinterpret_cast<const char*>(data), size));
    VmInput in(is);
    Probe file;
    // An Exception ends this input quietly; one of an unrelated type escapes the handler and stops
    // the run.
    try {
        file.Read(in, nullptr);
    } catch (const Exception&) {
    }
    return 0;
}
