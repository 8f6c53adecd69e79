#include "platform/cairn/replacefile.h"

#include "platform/cairn/internal/fdbuffer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

namespace cairn {

namespace {

// The names of the temporary files not yet committed, for RemovePending. A slot is
// free (0), being filled (1) or holds a name (2); only a slot that holds a name is
// read by the signal handler.
constexpr int kSlots = 32;
constexpr std::size_t kPathBytes = 4096;
struct Slot {
    std::atomic<int> state{0};
    char path[kPathBytes];
};
Slot g_slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

int Claim(const std::string& path) {
    if (path.size() >= kPathBytes)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_slots[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
            g_slots[i].state.store(2);
            return i;
        }
    }
    return -1;
}

void Release(int& slot) {
    if (slot >= 0)
        g_slots[slot].state.store(0);
    slot = -1;
}

// Characters of a name that no one can guess.
std::string RandomPart(std::size_t count) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[32];
    if (count > sizeof bytes)
        count = sizeof bytes;
    if (::getrandom(bytes, count, 0) != static_cast<ssize_t>(count)) {
        std::random_device device;
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<unsigned char>(device());
    }
    std::string part;
    for (std::size_t i = 0; i < count; ++i)
        part.push_back(kChars[bytes[i] % (sizeof kChars - 1)]);
    return part;
}

// The descriptor that a name of the system stands for: 1 for "/dev/stdout", n for
// "/dev/fd/n" or "/proc/self/fd/n"; -1 for any other path.
int NamedDescriptor(const std::string& path) {
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::size_t length = std::strlen(prefix);
        if (path.compare(0, length, prefix) != 0 || path.size() == length ||
            path.size() > length + 6)
            continue;
        int fd = 0;
        for (std::size_t i = length; i < path.size(); ++i) {
            if (path[i] < '0' || path[i] > '9')
                return -1;
            fd = fd * 10 + (path[i] - '0');
        }
        return fd;
    }
    return -1;
}

// Names under /dev and /proc are devices and views of the system, never files to be
// replaced; /dev/shm holds ordinary files.
bool SystemPath(const std::string& path) {
    return (path.compare(0, 5, "/dev/") == 0 && path.compare(0, 9, "/dev/shm/") != 0) ||
           path.compare(0, 6, "/proc/") == 0;
}

extern "C" void RemoveAndRaise(int signal) {
    ReplaceFile::RemovePending();
    // The handler was installed to run once: the signal now ends the process.
    ::raise(signal);
}

} // namespace

ReplaceFile::ReplaceFile(Path target) : target_(std::move(target)) {}

ReplaceFile::~ReplaceFile() {
    Discard();
}

bool ReplaceFile::Fail(const std::string& what, int error) {
    error_ = what;
    if (error != 0)
        error_ += std::string(": ") + std::strerror(error);
    Discard();
    return false;
}

bool ReplaceFile::Open() {
    Discard();
    error_.clear();
    if (target_.Empty())
        return Fail("the file has no path", 0);
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    const int named = NamedDescriptor(target_.String());
    if (named >= 0 || SystemPath(target_.String()) ||
        (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))) {
        // Written as it is: a descriptor of the process (/dev/stdout is whatever
        // standard output is, also a file opened for appending), a pipe, FIFO or
        // terminal cannot be replaced, and putting a file in the place of a name
        // under /dev or /proc would break it.
        const int fd = named >= 0 ? ::fcntl(named, F_DUPFD_CLOEXEC, 0)
                                  : ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return Fail("cannot be opened for writing", errno);
        fd_ = fd;
        direct_ = true;
        buffer_ = std::make_unique<FdBuffer>(fd_, FdBuffer::Write);
        stream_ = std::make_unique<std::ostream>(buffer_.get());
        return true;
    }
    if (exists && !S_ISREG(st.st_mode))
        return Fail(S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file", 0);
    // A new file gets the mode the umask leaves; one that replaces a file starts
    // private and takes that file's mode on Commit.
    const mode_t mode = exists ? 0600 : 0666;
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        Path candidate(target_.String() + ".tmp" + RandomPart(12));
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = candidate;
            slot_ = Claim(temporary_.String());
            buffer_ = std::make_unique<FdBuffer>(fd_, FdBuffer::Write);
            stream_ = std::make_unique<std::ostream>(buffer_.get());
            return true;
        }
        error = errno;
        if (error != EEXIST && error != EINTR)
            break;
    }
    return Fail("cannot be created", error);
}

void ReplaceFile::Close() {
    stream_.reset();
    buffer_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    direct_ = false;
}

bool ReplaceFile::Commit() {
    if (fd_ < 0)
        return Fail(error_.empty() ? "the file is not open" : error_, 0);
    stream_->flush();
    if (!*stream_ || buffer_->Error() != 0)
        return Fail("write failed", buffer_->Error());
    struct stat st;
    if (!direct_ && ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // Owner first: changing it may clear the set-id bits of the mode.
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0 && ::fchown(fd_, (uid_t)-1, st.st_gid) != 0) {
            // Another user's file rewritten by this one: it becomes this user's.
        }
        if (::fchmod(fd_, st.st_mode & 07777) != 0)
            return Fail("cannot take the mode of the file it replaces", errno);
    }
    stream_.reset();
    buffer_.reset();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return Fail("write failed", errno);
    if (direct_) {
        direct_ = false;
        return true;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return Fail("cannot be replaced", errno);
    Release(slot_);
    temporary_ = Path();
    return true;
}

void ReplaceFile::Discard() {
    Close();
    if (!temporary_.Empty())
        ::unlink(temporary_.c_str());
    Release(slot_);
    temporary_ = Path();
}

void ReplaceFile::RemovePending() noexcept {
    for (Slot& slot : g_slots)
        if (slot.state.load() == 2)
            ::unlink(slot.path);
}

void ReplaceFile::RemoveOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous;
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL)
            continue; // an ignored signal stays ignored, a host's handler stays
        struct sigaction action {};
        action.sa_handler = RemoveAndRaise;
        sigemptyset(&action.sa_mask);
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace cairn
