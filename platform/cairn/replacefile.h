#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/cairn/path.h"
#include "tarn/base/export.h"

namespace cairn {

class FdBuffer;

// A new file written beside its target and renamed over it only when it is whole,
// so that a failed or interrupted write never leaves the target half written.
//
// The temporary file is created in the target's folder under a name with random
// characters, exclusively and without following a link (O_CREAT | O_EXCL |
// O_NOFOLLOW), so that nobody who can write in the folder can make the writer open
// a file of their choosing; a name that is taken is retried with new characters.
// Commit gives it the mode of the file it replaces (and its owner and group where
// the process may set them), so rewriting a private file keeps it private.
//
// A target that cannot be replaced is written directly, and what was written stays:
// a descriptor of the process ("/dev/stdout", "/dev/fd/3": the open descriptor
// itself), a pipe, FIFO or character device, or any other name under /dev (but
// /dev/shm) and /proc. A directory or another kind of file is refused.
//
// The object owns the temporary file: unless committed, the destructor removes it.
// Until then its name is also kept where RemovePending finds it, so that a signal
// handler can remove it.
class TARN_API ReplaceFile {
public:
    explicit ReplaceFile(Path target);
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;
    ~ReplaceFile();

    // Creates the temporary file; false (with Error) when it cannot be created.
    bool Open();
    // The stream to write to, valid after a successful Open.
    std::ostream& Stream() { return *stream_; }
    const Path& Target() const { return target_; }
    const Path& Temporary() const { return temporary_; }

    // Writes what is buffered, gives the file the target's mode and renames it over
    // the target. False (with Error) when any of it failed; the temporary file is
    // then removed and the target is as it was.
    bool Commit();
    // Removes the temporary file.
    void Discard();
    // What failed, such as "cannot be created: Permission denied".
    const std::string& Error() const { return error_; }

    // Removes the temporary files of this process that are not committed yet. Only
    // async-signal-safe calls: meant for a signal handler.
    static void RemovePending() noexcept;
    // Installs handlers of SIGINT, SIGTERM and SIGHUP that call RemovePending and
    // then end the process by the same signal. For programs; a library host that
    // has its own handlers calls RemovePending from them instead.
    static void RemoveOnSignals();

private:
    bool Fail(const std::string& what, int error);
    void Close();

    Path target_;
    Path temporary_;
    int fd_ = -1;
    // Writing the target itself: a pipe, FIFO or character device.
    bool direct_ = false;
    // The slot of the name for RemovePending; -1 when it has none.
    int slot_ = -1;
    std::unique_ptr<FdBuffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    std::string error_;
};

} // namespace cairn
