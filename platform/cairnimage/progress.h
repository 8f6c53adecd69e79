#pragma once

#include "tarn/base/export.h"

namespace cairn {

// Told how far a long piece of work (reading an image) has come; answers whether to
// go on.
class TARN_API Progress {
public:
    Progress() = default;
    Progress(const Progress&) = default;
    Progress& operator=(const Progress&) = default;
    virtual ~Progress() = default;

    // The work is percent (0 to 100) done; false asks it to stop.
    virtual bool Set(int percent) = 0;
};

} // namespace cairn
