/*
 * Runs a caller's read function over data in memory or a file on disk, between two checks: the
 * type in the header before it, the end of the data after it. The overloads that take a single
 * type forward to those that take a list. For a path, the bytes pass from the descriptor through a
 * buffer and a stream into the VmInput that the read function gets.
 */
#include "tarn/files/internal/readfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <string>

#include "platform/cairn/internal/fdbuffer.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/files/file.h"

namespace tarn::files {

namespace {
// Bytes read ahead at a time.
constexpr std::size_t kReadWindow = 256 * 1024;

// Closes the descriptor when the reading is done, also when it throws.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

void CheckFileType(const char* header, std::size_t size, int type, const char* what) {
    // The braces select the list overload: for a braced int, C++ prefers an initializer_list
    // parameter to a plain int, so this does not call itself.
    CheckFileType(header, size, {type}, what);
}

void CheckFileType(const char* header, std::size_t size, std::initializer_list<int> types,
                   const char* what) {
    // Four bytes are compared, the zero after "VMF" included. Shorter or other data passes here
    // without an error and is left to the read function.
    if (size < 6 || std::memcmp(header, "VMF", 4) != 0)
        return;
    // Low byte first: 0x2C 0x01 gives 44 + 256 = 300. The casts keep bytes from 0x80 up from
    // turning negative where char is signed.
    const int found = static_cast<unsigned char>(header[4]) | static_cast<unsigned char>(header[5])
                                                                  << 8;
    for (int type : types)
        if (found == type)
            return;
    std::string name;
    RmFile::GetTypeName(static_cast<unsigned short>(found), name, true);
    throw Exception(tarn::key::FileFormat, "a file of type " + std::to_string(found) +
                                               (name.empty() ? "" : " (" + name + ")") + ", not " +
                                               what + ", at byte offset 4");
}

void CheckFileEnd(VmInput& in, const char* what) {
    if (!in.AtEnd())
        in.Fail(std::string("data after the end of ") + what);
}

void ReadBytes(const char* data, std::size_t size, int type, const char* what,
               const std::function<void(VmInput&)>& read) {
    ReadBytes(data, size, {type}, what, read);
}

void ReadBytes(const char* data, std::size_t size, std::initializer_list<int> types,
               const char* what, const std::function<void(VmInput&)>& read) {
    CheckFileType(data, size, types, what);
    VmInput in(data, size);
    read(in);
    CheckFileEnd(in, what);
}

void ReadFile(const cairn::Path& path, int type, const char* what,
              const std::function<void(VmInput&)>& read) {
    ReadFile(path, {type}, what, read);
}

void ReadFile(const cairn::Path& path, std::initializer_list<int> types, const char* what,
              const std::function<void(VmInput&)>& read) {
    Descriptor input{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st;
    if (input.fd < 0 || ::fstat(input.fd, &st) != 0)
        throw Exception(tarn::key::FileOpen, path.String() + ": " + std::strerror(errno));
    // Opening a directory read-only succeeds, so it has to be refused here.
    if (S_ISDIR(st.st_mode))
        throw Exception(tarn::key::FileOpen, path.String() + ": " + std::strerror(EISDIR));
    try {
        if (S_ISREG(st.st_mode)) {
            char header[6];
            // pread leaves the file position alone, so the stream below still starts at byte 0.
            const ssize_t got = ::pread(input.fd, header, sizeof header, 0);
            if (got > 0)
                CheckFileType(header, static_cast<std::size_t>(got), types, what);
        }
        cairn::FdBuffer buffer(input.fd, cairn::FdBuffer::Read);
        std::istream stream(&buffer);
        VmInput in(stream, VmVersionCurrent, kReadWindow);
        read(in);
        CheckFileEnd(in, what);
    } catch (const Exception& e) {
        // Keeps the key and puts the path in front; the throws above the try already name it.
        throw Exception(e.Key(), path.String() + ": " + e.Detail());
    }
}

} // namespace tarn::files
