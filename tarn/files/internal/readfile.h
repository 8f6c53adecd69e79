#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>

#include "platform/cairn/path.h"
#include "platform/fellbase/stream.h"

// The checks and the reading of a whole data file of one type, shared by the files
// that open themselves from a path or from bytes (what names the kind of file in the
// messages, "a section file").
namespace tarn::files {

// A header of another file type is refused, naming that type, before the reader
// reports the first field it cannot take. A header too short to tell is let through.
void CheckFileType(const char* header, std::size_t size, int type, const char* what);
// The same for a reader that takes a file of any of the types (the first names the
// kind in the message).
void CheckFileType(const char* header, std::size_t size, std::initializer_list<int> types,
                   const char* what);
// Bytes after the end of the file are most likely a second file appended to the
// first; loading only the first would hide that.
void CheckFileEnd(VmInput& in, const char* what);
// Opens the path once (a pipe or a FIFO can be read only from the front), checks the
// type of a regular file's header, reads it ahead in blocks through read and checks
// the end. Errors name the path.
void ReadFile(const cairn::Path& path, int type, const char* what,
              const std::function<void(VmInput&)>& read);
void ReadFile(const cairn::Path& path, std::initializer_list<int> types, const char* what,
              const std::function<void(VmInput&)>& read);
// The same over bytes in memory.
void ReadBytes(const char* data, std::size_t size, int type, const char* what,
               const std::function<void(VmInput&)>& read);
void ReadBytes(const char* data, std::size_t size, std::initializer_list<int> types,
               const char* what, const std::function<void(VmInput&)>& read);

} // namespace tarn::files
