/*
 * Tries candidate paths on disk in a fixed order, storing each in out before testing it, so the
 * first hit is already the result.
 */
#include "tarn/util/attachment.h"

#include <filesystem>

#include "platform/fellbase/file.h"
#include "platform/fellbase/project.h"

bool GetAttachment(cairn::Path& out, const std::string& name, const VmFile* file,
                   const VmProject* project, const cairn::Path& folder) {
    // A refused name leaves out as the caller passed it.
    if (name.empty() || name.find_first_of("<>\"|?*") != std::string::npos)
        return false;
    out = cairn::Path(name);
    if (std::filesystem::path(name).is_absolute())
        return out.Exists();
    auto tryIn = [&](const std::string& directory) {
        out = cairn::Path((std::filesystem::path(directory) / name).string());
        return out.Exists();
    };
    if (file && !file->GetPath().Empty() && tryIn(file->GetPath().GetDirectory()))
        return true;
    // An empty directory would join to the bare name, which resolves against the process's current
    // directory, so it is skipped.
    if (project && !project->GetField(VmProject::Directory).empty() &&
        tryIn(project->GetField(VmProject::Directory)))
        return true;
    return !folder.Empty() && tryIn(folder.String());
}

bool GetAutoAttachment(cairn::Path&, const std::string&, const VmFile*, const VmProject*,
                       const cairn::Path&) {
    return false;
}
