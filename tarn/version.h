#pragma once

namespace tarn {
// Version of the library, "major.minor.patch".
const char* Version();
} // namespace tarn
