/*
 * Puts a stream buffer over a file descriptor, using its one block of memory either for reading or
 * for writing as the mode says. Reads refill the block through underflow, and writes collect in it
 * until sync, overflow or xsputn sends them on. Large transfers bypass the block. A failed read
 * throws, while a failed write leaves its errno in error_ and is reported by the return value.
 */
#include "platform/cairn/internal/fdbuffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace cairn {

// At least one byte is kept even for size 0: a read of zero bytes would look like the end of the
// file, and overflow needs room for its character.
FdBuffer::FdBuffer(int fd, Mode mode, std::size_t size)
    : fd_(fd), mode_(mode), buffer_(size ? size : 1) {
    if (mode_ == Write)
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    else
        setg(buffer_.data(), buffer_.data(), buffer_.data());
}

// Sends what is still buffered. The result is dropped here, so a caller who must know of a failure
// has to flush earlier.
FdBuffer::~FdBuffer() {
    if (mode_ == Write)
        sync();
}

std::size_t FdBuffer::ReadSome(char* data, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(fd_, data, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // A signal that interrupts the call is no error, and the read is repeated. A result of 0
        // means the end of the input.
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "read failed");
    }
}

FdBuffer::int_type FdBuffer::underflow() {
    if (mode_ != Read)
        return traits_type::eof();
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::size_t got = ReadSome(buffer_.data(), buffer_.size());
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return got ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

// Loops until count is reached or the input ends, so short reads are joined. With a block of 4096
// bytes, 100 of them unread, a request for 5000 copies the 100 and reads the other 4900 directly.
std::streamsize FdBuffer::xsgetn(char* data, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        const std::streamsize buffered = egptr() - gptr();
        if (buffered > 0) {
            const std::streamsize n = buffered < count - done ? buffered : count - done;
            std::memcpy(data + done, gptr(), static_cast<std::size_t>(n));
            gbump(static_cast<int>(n));
            done += n;
            continue;
        }
        // A large read goes straight into the caller's memory.
        if (count - done >= static_cast<std::streamsize>(buffer_.size())) {
            const std::size_t got = ReadSome(data + done, static_cast<std::size_t>(count - done));
            if (got == 0)
                break;
            done += static_cast<std::streamsize>(got);
            continue;
        }
        if (traits_type::eq_int_type(underflow(), traits_type::eof()))
            break;
    }
    return done;
}

// write may take only part of the bytes, so the loop goes on with the remainder.
bool FdBuffer::WriteAll(const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(fd_, data, count);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        data += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

int FdBuffer::sync() {
    if (mode_ != Write)
        return 0;
    // The count must be taken before setp resets the pointers; the bytes themselves stay in
    // buffer_ for WriteAll. The put area is empty afterwards even on failure, so nothing is sent
    // twice.
    const std::size_t used = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return WriteAll(buffer_.data(), used) ? 0 : -1;
}

FdBuffer::int_type FdBuffer::overflow(int_type c) {
    if (mode_ != Write || sync() != 0)
        return traits_type::eof();
    // Called with eof there is no character to store, only the flush; not_eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize FdBuffer::xsputn(const char* data, std::streamsize count) {
    if (mode_ != Write || count <= 0)
        return 0;
    const std::streamsize room = epptr() - pptr();
    if (count <= room) {
        std::memcpy(pptr(), data, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }
    // The buffered bytes go first to keep the order. With 2 bytes of room, 3 new ones flush the
    // block and are then written directly.
    if (sync() != 0 || !WriteAll(data, static_cast<std::size_t>(count)))
        return 0;
    return count;
}

} // namespace cairn
