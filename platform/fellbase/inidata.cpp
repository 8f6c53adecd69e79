/*
 * Finds the folder and paths of the user's files, through one process-wide object built on the
 * first call of This.
 */
#include "platform/fellbase/inidata.h"

#include <cstdlib>
#include <filesystem>

VmIniData& VmIniData::This() {
    static VmIniData data;
    return data;
}

std::string VmIniData::GetUserDirectory() const {
    if (!userDirectory_.empty())
        return userDirectory_;
    // An empty variable counts as unset, so the result is never an empty string.
    const char* environment = std::getenv("TARN_USER_DIR");
    return environment && *environment ? std::string(environment) : std::string(".");
}

cairn::Path VmIniData::GetUserFile(const std::string& name) const {
    if (name.empty())
        return cairn::Path();
    const std::filesystem::path path(name);
    if (path.is_absolute())
        return cairn::Path(name);
    return cairn::Path((std::filesystem::path(GetUserDirectory()) / path).string());
}
