// Reading, writing and sizing observation files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <string>

#include "platform/cairn/internal/fdbuffer.h"
#include "platform/fellbase/exception.h"
#include "tarn/stations/stationfile.h"

namespace {

// Bytes read ahead at a time when a file is opened.
constexpr std::size_t kReadWindow = 256 * 1024;

// Bytes after the end of the file are most likely a second file appended to the
// first, and loading only the first would hide that.
void CheckEnd(VmInput& in) {
    if (!in.AtEnd())
        in.Fail("data after the end of the observation file");
}

// The signature and type of a file that is not an observation file, named before the
// reader reports the first field it cannot take.
void CheckType(const char* header, std::size_t size) {
    if (size < 6 || std::memcmp(header, "VMF", 4) != 0)
        return;
    const int type =
        static_cast<unsigned char>(header[4]) | (static_cast<unsigned char>(header[5]) << 8);
    if (type == RmStationFile::TypeStationFile)
        return;
    std::string name;
    RmFile::GetTypeName(static_cast<unsigned short>(type), name, true);
    throw Exception(tarn::key::FileFormat, "a file of type " + std::to_string(type) +
                                               (name.empty() ? "" : " (" + name + ")") +
                                               ", not an observation file, at byte offset 4");
}

// Closes the descriptor when the reading is done, also when it throws.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

unsigned int RmStationFile::ItemSize(VmFileVersion version) const {
    return HeaderSize(version) + GetFilePoint().SizeAttribs(version) +
           stations_->ItemSize(version) + points_->ItemSize(version) +
           VmInput::ElementEndSize(version);
}

void RmStationFile::Write(VmOutput& out, VmControl* control) const {
    ResetNumbers();
    WriteFileHeader(out);
    stations_->Write(out, control);
    points_->Write(out, control);
    out.WriteElementEnd();
}

void RmStationFile::ReadLists(VmInput& in, VmControl* control) {
    ReadFileHeader(in);
    if (in.Version() == VmVersion13)
        throw Exception(tarn::key::FileFormat,
                        "observation files of version 13 are not read, at byte offset 6");
    while (in.peek() != 0) {
        const int next = in.peek();
        if (next < 0)
            in.Fail("end of the stream before the end of the observation file");
        switch (next) {
        case RmPointList::TypePointList:
            points_->Read(in, control);
            break;
        case RmStationList::TypeStationList:
            stations_->Read(in, control);
            break;
        default:
            // Stopping here would load part of the file and let it look whole.
            in.Fail("list type " + std::to_string(next) + " where 25 or 55 was expected");
        }
    }
    in.SkipElementEnd();
}

void RmStationFile::Read(VmInput& in, VmControl* control) {
    // Read into a fresh file and take its lists only when the stream was whole, so
    // that a bad file leaves this one as it was.
    RmStationFile fresh;
    fresh.ReadLists(in, control);
    std::swap(stations_, fresh.stations_);
    std::swap(points_, fresh.points_);
    stations_->SetParent(this);
    points_->SetParent(this);
    GetFilePoint().SetAttributes(fresh.GetFilePoint());
    SetFlags(fresh.GetFlags());
    SetVersion(fresh.GetVersion());
    Invalidate();
}

std::unique_ptr<RmStationFile> RmStationFile::FromBytes(const char* data, std::size_t size,
                                                        VmControl* control) {
    CheckType(data, size);
    VmInput in(data, size);
    auto file = std::make_unique<RmStationFile>();
    file->Read(in, control);
    CheckEnd(in);
    file->SetModified(false);
    return file;
}

std::unique_ptr<RmStationFile> RmStationFile::Open(const cairn::Path& path, VmControl* control) {
    // Opened once and read from the front to the end, so that a pipe can be read.
    Descriptor input{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st;
    if (input.fd < 0 || ::fstat(input.fd, &st) != 0)
        throw Exception(tarn::key::FileOpen, path.String() + ": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw Exception(tarn::key::FileOpen, path.String() + ": " + std::strerror(EISDIR));
    std::unique_ptr<RmStationFile> file;
    try {
        if (S_ISREG(st.st_mode)) {
            char header[6];
            const ssize_t got = ::pread(input.fd, header, sizeof header, 0);
            if (got > 0)
                CheckType(header, static_cast<std::size_t>(got));
        }
        cairn::FdBuffer buffer(input.fd, cairn::FdBuffer::Read);
        std::istream stream(&buffer);
        VmInput in(stream, VmVersionCurrent, kReadWindow);
        file = std::make_unique<RmStationFile>();
        file->Read(in, control);
        CheckEnd(in);
    } catch (const Exception& e) {
        throw Exception(e.Key(), path.String() + ": " + e.Detail());
    }
    file->SetModified(false);
    file->SetPath(path);
    return file;
}

void RmStationFile::SaveAs(const cairn::Path& path, VmFileVersion version, VmControl* control) {
    cairn::Path previous = GetPath();
    SetPath(path);
    try {
        Save(control, version);
    } catch (...) {
        SetPath(previous);
        throw;
    }
}
