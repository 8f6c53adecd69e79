#include <fstream>
#include <memory>
#include <string>

#include "platform/fellbase/exception.h"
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

std::unique_ptr<RmMapFile> RmMapFile::FromBytes(const char* data, std::size_t size,
                                                VmControl* control) {
    VmInput in(data, size);
    auto file = std::make_unique<RmMapFile>();
    file->Read(in, control);
    file->SetModified(false);
    return file;
}

std::unique_ptr<RmMapFile> RmMapFile::Open(const cairn::Path& path, VmControl* control) {
    std::ifstream stream(path.String(), std::ios::binary);
    if (!stream)
        throw Exception("VA_ERROR_FILE_OPEN", path.String());
    // Read ahead in blocks rather than as one buffer of the whole file: the block
    // stays in the cache while it is parsed, and the memory of the file's bytes is
    // not needed beside the objects made of them.
    VmInput in(stream, VmVersionCurrent, kReadWindow);
    auto file = std::make_unique<RmMapFile>();
    try {
        file->Read(in, control);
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
