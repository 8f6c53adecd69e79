/*
 * Moves a data file between its path and memory, with a fixed header ahead of the content. Save
 * and Load open the streams and hand them to the virtual Write and Read, which deal with the
 * content. Save changes the version and the modified mark only once the writing has succeeded, and
 * failures leave as Exception.
 */
#include "platform/fellbase/file.h"

#include "tarn/base/constants.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/cairn/replacefile.h"
#include "platform/fellbase/exception.h"

namespace {
constexpr char kSignature[4] = {'V', 'M', 'F', '\0'};
}

void VmFile::WriteFileHeader(VmOutput& out) const {
    out.write(kSignature, 4);
    out.WriteUInt16(static_cast<std::uint16_t>(GetType()));
    out.WriteUInt16(static_cast<std::uint16_t>(out.Version()));
    // The selected bit is masked out, so flags of 0x10001000 are stored as 0x00001000.
    out.WriteUInt32(GetFlags() & ~FlagSelected);
}

void VmFile::ReadFileHeader(VmInput& in) {
    char signature[4];
    in.read(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0)
        throw Exception(tarn::key::FileFormat, "not a data file (no file signature at byte 0)");
    int type = in.ReadUInt16();
    int version = in.ReadUInt16();
    if (!VmIsReadableVersion(version))
        throw Exception(tarn::key::FileFormat,
                        "unknown file version " + std::to_string(version) + " at byte offset 6");
    // A file constructed with type 0 accepts every type code, and its own type stays 0 afterwards.
    if (GetType() != 0 && type != GetType())
        throw Exception(tarn::key::FileFormat, "file type " + std::to_string(type) + " where " +
                                                   std::to_string(GetType()) +
                                                   " was expected, at byte offset 4");
    SetFlags(in.ReadUInt32());
    in.SetVersion(version);
    version_ = version;
}

void VmFile::PeekFileHeader(std::istream& in, int& type, VmFileVersion& version) {
    auto start = in.tellg();
    VmInput input(in);
    char signature[4];
    input.read(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0)
        throw Exception(tarn::key::FileFormat, "not a data file (no file signature at byte 0)");
    type = input.ReadUInt16();
    version = input.ReadUInt16();
    // seekg does nothing while the fail bit is set, as after a short read, so the state is cleared
    // before going back to the start position.
    in.clear();
    in.seekg(start);
}

void VmFile::Save(VmControl* control, VmFileVersion version) {
    if (!VmIsWritableVersion(version))
        throw Exception(tarn::key::FileFormat,
                        "file version " + std::to_string(version) + " cannot be written");
    if (path_.Empty())
        throw Exception(tarn::key::FileWrite, "the file has no path");
    if (WritesOwnFiles()) {
        std::ostringstream nowhere;
        VmOutput out(nowhere, version);
        Write(out, control);
        version_ = version;
        modified_ = false;
        return;
    }
    cairn::ReplaceFile file(path_);
    if (!file.Open())
        throw Exception(tarn::key::FileWrite, path_.String() + ": " + file.Error());
    {
        VmOutput out(file.Stream(), version, 64 * 1024);
        Write(out, control);
        // Flush passes on what is still buffered, and the scope ends the VmOutput before Commit
        // puts the new file in place.
        out.Flush();
    }
    if (!file.Commit())
        throw Exception(tarn::key::FileWrite, path_.String() + ": " + file.Error());
    // Reached only after a successful Commit; an exception earlier keeps the old version and
    // modified mark.
    version_ = version;
    modified_ = false;
}

void VmFile::Load(VmControl* control) {
    std::ifstream stream(path_.String(), std::ios::binary);
    if (!stream)
        throw Exception(tarn::key::FileOpen, path_.String());
    // The current version is provisional here: ReadFileHeader replaces it with the one found in
    // the file.
    VmInput in(stream, VmVersionCurrent, 256 * 1024);
    Read(in, control);
    modified_ = false;
}

// The atomic increment gives files created on different threads different numbers, starting at 1.
int VmFile::NewId() {
    static std::atomic<int> last{0};
    return ++last;
}
