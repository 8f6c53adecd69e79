#pragma once

#include <string>

#include "tarn/base/export.h"

// The host's start-up settings that the library reads: whether recovery copies of
// open files are kept, and the directory they go to. One object per process; the
// host fills it at start.
class TARN_API VmIniData {
public:
    static VmIniData& This();

    bool RecoveryFiles() const { return recoveryFiles_; }
    void SetRecoveryFiles(bool on) { recoveryFiles_ = on; }
    const std::string& GetRecoveryDirectory() const { return recoveryDirectory_; }
    void SetRecoveryDirectory(const std::string& directory) { recoveryDirectory_ = directory; }

private:
    VmIniData() = default;

    bool recoveryFiles_ = false;
    std::string recoveryDirectory_;
};
