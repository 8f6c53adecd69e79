#pragma once

#include <string>

#include "platform/cairn/path.h"
#include "platform/fellbase/element.h"
#include "tarn/base/export.h"

// The root of a data file: its path, its type code (the element type), the version
// it was read in and its modified mark.
//
// The file header is 12 bytes in every version: the signature "VMF" and a zero
// byte, the file type code (16-bit), the file version (16-bit) and the file's
// item flags (32-bit). The version is read first, so the header can be read before
// the reader knows the version; ReadFileHeader sets the stream to it.
class TARN_API VmFile : public VmElement {
public:
    static constexpr unsigned int HeaderBytes = 12;

    explicit VmFile(int type = 0) : VmElement(nullptr, type), id_(NewId()) {}
    // A copy is a file of its own: it gets a new identifier.
    VmFile(const VmFile& other)
        : VmElement(other), path_(other.path_), version_(other.version_), used_(other.used_),
          id_(NewId()) {}
    VmFile& operator=(const VmFile&) = delete;

    VmFile* AsFile() override { return this; }

    const cairn::Path& GetPath() const { return path_; }
    void SetPath(const cairn::Path& path) { path_ = path; }

    // Version of the last read (or save); the current version for a new file.
    VmFileVersion GetVersion() const { return version_; }
    void SetVersion(VmFileVersion version) { version_ = version; }

    bool IsModified() const { return modified_; }
    void SetModified(bool modified = true) { modified_ = modified; }

    // Whether the file takes part in walks over the open files. The argument asks
    // for strict use (the file is also visible).
    bool Used(bool strict) const { return used_ && (!strict || !HasItemFlag(FlagHidden)); }
    void SetUsed(bool used) { used_ = used; }

    // The identifier of this file object, unique in the process and never reused:
    // a holder that remembers it can later ask a file list whether the file still
    // exists without keeping a pointer that may dangle.
    int GetFileId() const { return id_; }

    static unsigned int HeaderSize(VmFileVersion) { return HeaderBytes; }
    virtual void WriteFileHeader(VmOutput& out) const;
    // Reads and checks the header: the signature, a readable version and this file's
    // type code; sets the stream's version.
    virtual void ReadFileHeader(VmInput& in);
    // Reads only the type code and version of a header (to find what a file is).
    static void PeekFileHeader(std::istream& in, int& type, VmFileVersion& version);

    // Writes the whole file (Write) to a temporary file beside the path and renames
    // it over the path only when everything was written; a failed save leaves the
    // file that was there untouched. Clears the modified mark.
    void Save(VmControl* control, VmFileVersion version);
    // Reads the whole file from its path.
    void Load(VmControl* control);
    // Whether Write puts the file's content into files of its own (a raster file
    // writes only its "crd" file beside the image) rather than into the stream. Save
    // then hands Write a stream that goes nowhere and never replaces the file at the
    // path, which is not the file's to write.
    virtual bool WritesOwnFiles() const { return false; }

    // How the file is drawn (the file kinds name the modes); 0 by default.
    virtual int GetDrawMode() const { return 0; }

    virtual unsigned int PointAmount() const { return 0; }
    virtual bool Empty() const { return true; }
    virtual void Clear() {}
    virtual unsigned int ClearSelected() { return 0; }

private:
    static int NewId();

    cairn::Path path_;
    VmFileVersion version_ = VmVersionCurrent;
    bool modified_ = false;
    bool used_ = true;
    int id_;
};
