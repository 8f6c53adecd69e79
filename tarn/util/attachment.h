#pragma once

#include <string>

#include "platform/cairn/path.h"
#include "tarn/base/export.h"

class VmFile;
class VmProject;

// Finds the file named by an attachment attribute (a photo, a document). A name
// with any of the characters < > " | ? * is refused without a look-up. An absolute
// name is taken as it stands; a relative one is tried in the folder of the data
// file, the project's directory and the given folder, in that order, and out is the
// first that exists. file and project may be null, folder empty. False when nothing
// exists (out then holds the last path tried, or the name).
TARN_API bool GetAttachment(cairn::Path& out, const std::string& name, const VmFile* file,
                            const VmProject* project, const cairn::Path& folder);
// Attachments found by the data alone; this build knows none.
TARN_API bool GetAutoAttachment(cairn::Path& out, const std::string& name, const VmFile* file,
                                const VmProject* project, const cairn::Path& folder);
