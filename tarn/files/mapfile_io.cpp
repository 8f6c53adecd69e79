#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <string>

#include "platform/cairn/internal/fdbuffer.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"

namespace {
// Bytes read ahead at a time when a map file is opened.
constexpr std::size_t kReadWindow = 256 * 1024;
} // namespace

void RmMapFile::Write(VmOutput& out, VmControl* control) const {
    ResetNumbers();
    WriteFileHeader(out);
    points_->Write(out, control);
    lines_->Write(out, control);
    texts_->Write(out, control);
    marks_->Write(out, control);
    out.WriteElementEnd();
}

unsigned int RmMapFile::ItemSize(VmFileVersion version) const {
    return RmVectorFile::ItemSize(version) + texts_->ItemSize(version) + marks_->ItemSize(version);
}

unsigned int RmVectorFile::ItemSize(VmFileVersion version) const {
    return HeaderSize(version) + GetFilePoint().SizeAttribs(version) + points_->ItemSize(version) +
           lines_->ItemSize(version) + VmInput::ElementEndSize(version);
}

void RmMapFile::ReadLists(VmInput& in, VmControl* control) {
    ReadFileHeader(in);
    for (int next = in.peek(); next > 0; next = in.peek()) {
        switch (next) {
        case RmPointList::TypePointList:
            points_->Read(in, control);
            break;
        case TypeTexts:
            texts_->Read(in, control);
            break;
        case TypeMarks:
            marks_->Read(in, control);
            break;
        case RmLineList::TypeLineList:
            lines_->Read(in, control);
            break;
        default:
            // Stopping here would load part of the file and let it look whole.
            in.Fail("list type " + std::to_string(next) + " where 25, 26, 27 or 35 was expected");
        }
    }
    in.SkipElementEnd();
}

void RmMapFile::Read(VmInput& in, VmControl* control) {
    // Read into a fresh file and take its lists only when the stream was whole, so
    // that a bad file leaves this one as it was.
    RmMapFile fresh;
    fresh.ReadLists(in, control);
    SwapLists(fresh);
    std::swap(texts_, fresh.texts_);
    std::swap(marks_, fresh.marks_);
    texts_->SetParent(this);
    marks_->SetParent(this);
    GetFilePoint().SetAttributes(fresh.GetFilePoint());
    SetFlags(fresh.GetFlags());
    SetVersion(fresh.GetVersion());
    Invalidate();
}

namespace {

// A whole file ends with the map file: bytes after its end are most likely a second
// file appended to the first, and loading only the first would hide that.
void CheckEnd(VmInput& in) {
    if (!in.AtEnd())
        in.Fail("data after the end of the map file");
}

// The signature and type of a file that is not a map file, named before the reader
// reports the first field it cannot take.
void CheckType(const char* header, std::size_t size) {
    if (size < 6 || std::memcmp(header, "VMF", 4) != 0)
        return;
    const int type = static_cast<unsigned char>(header[4]) | static_cast<unsigned char>(header[5])
                                                                 << 8;
    if (type == RmFile::TypeVector)
        return;
    std::string name;
    RmFile::GetTypeName(static_cast<unsigned short>(type), name, true);
    throw Exception(tarn::key::FileFormat, "a file of type " + std::to_string(type) +
                                               (name.empty() ? "" : " (" + name + ")") +
                                               ", not a map file, at byte offset 4");
}

// Closes the descriptor when the reading is done, also when it throws.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string ErrorText(int error) {
    return std::strerror(error);
}

} // namespace

std::unique_ptr<RmMapFile> RmMapFile::FromBytes(const char* data, std::size_t size,
                                                VmControl* control) {
    CheckType(data, size);
    VmInput in(data, size);
    auto file = std::make_unique<RmMapFile>();
    file->Read(in, control);
    CheckEnd(in);
    file->SetModified(false);
    return file;
}

std::unique_ptr<RmMapFile> RmMapFile::Open(const cairn::Path& path, VmControl* control) {
    // Opened once and read from the front to the end: a pipe or a FIFO (a path such
    // as /dev/fd/63) can be read only so.
    Descriptor input{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st;
    if (input.fd < 0 || ::fstat(input.fd, &st) != 0)
        throw Exception(tarn::key::FileOpen, path.String() + ": " + ErrorText(errno));
    if (S_ISDIR(st.st_mode))
        throw Exception(tarn::key::FileOpen, path.String() + ": " + ErrorText(EISDIR));
    std::unique_ptr<RmMapFile> file;
    try {
        if (S_ISREG(st.st_mode)) {
            char header[6];
            const ssize_t got = ::pread(input.fd, header, sizeof header, 0);
            if (got > 0)
                CheckType(header, static_cast<std::size_t>(got));
        }
        // Read ahead in blocks rather than as one buffer of the whole file: a block
        // stays in the cache while it is parsed, the file's bytes need no memory
        // beside the objects made of them, and a pipe or a device is read only as
        // far as the reader accepts it.
        cairn::FdBuffer buffer(input.fd, cairn::FdBuffer::Read);
        std::istream stream(&buffer);
        VmInput in(stream, VmVersionCurrent, kReadWindow);
        file = std::make_unique<RmMapFile>();
        file->Read(in, control);
        CheckEnd(in);
        file->SetModified(false);
    } catch (const Exception& e) {
        throw Exception(e.Key(), path.String() + ": " + e.Detail());
    }
    file->SetModified(false);
    file->SetPath(path);
    return file;
}

void RmMapFile::SaveAs(const cairn::Path& path, VmFileVersion version, VmControl* control) {
    cairn::Path previous = GetPath();
    SetPath(path);
    try {
        Save(control, version);
    } catch (...) {
        SetPath(previous);
        throw;
    }
}
