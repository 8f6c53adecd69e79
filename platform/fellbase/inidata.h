#pragma once

#include <string>

#include "platform/cairn/path.h"
#include "platform/fellbase/project.h"
#include "tarn/base/export.h"

// The host's start-up settings that the library reads: whether recovery copies of
// open files are kept, and the directory they go to; the folder of the user's own
// files (result files, templates); the default number of decimals of numeric
// values; the project data. One object per process; the host fills it at start.
class TARN_API VmIniData {
public:
    static VmIniData& This();

    bool RecoveryFiles() const { return recoveryFiles_; }
    void SetRecoveryFiles(bool on) { recoveryFiles_ = on; }
    const std::string& GetRecoveryDirectory() const { return recoveryDirectory_; }
    void SetRecoveryDirectory(const std::string& directory) { recoveryDirectory_ = directory; }

    // The folder of the user's files; until the host sets one, the environment
    // variable TARN_USER_DIR, else the current folder.
    std::string GetUserDirectory() const;
    void SetUserDirectory(const std::string& directory) { userDirectory_ = directory; }
    // The path of a user file: an absolute name as it stands, a relative one in the
    // user's folder. An empty name gives an empty path.
    cairn::Path GetUserFile(const std::string& name) const;

    // Decimals of numeric values that name none themselves (macro values, reports).
    int GetDecimals() const { return decimals_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }

    VmProjectData& GetProjectData() { return projectData_; }
    const VmProjectData& GetProjectData() const { return projectData_; }

private:
    VmIniData() = default;

    bool recoveryFiles_ = false;
    std::string recoveryDirectory_;
    std::string userDirectory_;
    int decimals_ = 3;
    VmProjectData projectData_;
};
