#pragma once

#include <cstdint>
#include <string>

#include "platform/cairn/datetime.h"
#include "tarn/base/export.h"

namespace cairn {

// A file path held as text, with the file operations the library needs.
class TARN_API Path {
public:
    Path() = default;
    Path(std::string text) : text_(std::move(text)) {}
    Path(const char* text) : text_(text ? text : "") {}

    const std::string& String() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool Empty() const { return text_.empty(); }

    bool Exists() const;
    // Name parts: "dir/site.tmf" has the directory "dir", the name "site.tmf", the
    // stem "site" and the extension "tmf" (without the dot).
    std::string GetDirectory() const;
    std::string GetName() const;
    std::string GetStem() const;
    std::string GetExtension() const;
    Path WithExtension(const std::string& extension) const;
    Path WithName(const std::string& name) const;
    Path Join(const std::string& name) const;

    // The recovery copy of this file in a directory: "<directory>/<name>.rec".
    Path RecoveryName(const std::string& directory) const;
    // A name beside this file that no file has yet, for writing before a rename.
    Path TemporaryName() const;
    // Whether both paths name one existing file (the same device and inode), also
    // through links.
    bool SameFile(const Path& other) const;

    bool Copy(const Path& target) const;
    bool Delete() const;
    // Renames this file over the target, replacing it.
    bool Rename(const Path& target) const;
    std::int64_t GetFileSize() const; // -1 when the file does not exist
    // The time of the last change of the file, in local time; a new DateTime (the
    // "no date" value) when the file does not exist.
    tool::DateTime GetDateTime() const;

    bool operator==(const Path& other) const { return text_ == other.text_; }

private:
    std::string text_;
};

} // namespace cairn
