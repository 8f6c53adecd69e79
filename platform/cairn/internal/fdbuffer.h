#pragma once

#include <streambuf>
#include <vector>

namespace cairn {

// A stream buffer over an open POSIX file descriptor, for reading or for writing
// (not both). It reads and writes with read(2) and write(2) only, so it works the
// same on regular files, pipes, FIFOs and devices, and never seeks. The buffer does
// not own the descriptor.
//
// A read error is thrown as std::system_error (a short read is not an error); a
// write error makes overflow and sync fail, which sets the stream's badbit, and
// keeps the error number in Error().
class FdBuffer : public std::streambuf {
public:
    enum Mode { Read, Write };

    FdBuffer(int fd, Mode mode, std::size_t size = 64 * 1024);
    FdBuffer(const FdBuffer&) = delete;
    FdBuffer& operator=(const FdBuffer&) = delete;
    // Writes what is left; a failure is then only seen in Error().
    ~FdBuffer() override;

    int Fd() const { return fd_; }
    // The error number of the last failed write; 0 when none failed.
    int Error() const { return error_; }

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    // Writes the bytes out, retrying after interrupts and short writes.
    bool WriteAll(const char* data, std::size_t count);
    // One read of at most count bytes; 0 at the end.
    std::size_t ReadSome(char* data, std::size_t count);

    int fd_;
    Mode mode_;
    std::vector<char> buffer_;
    int error_ = 0;
};

} // namespace cairn
