#pragma once

#include "tarn/base/export.h"

namespace tarn {
// Version of the library, "major.minor.patch".
TARN_API const char* Version();
} // namespace tarn
