#pragma once

#include <cstdint>

#include "tarn/base/export.h"

namespace cairn {

// Facts of the machine the library runs on.
class TARN_API Environment {
public:
    // Bytes of memory that can be had without swapping (the system's available
    // memory); 0 when the system does not tell.
    static std::uint64_t GetFreeMemory();
};

} // namespace cairn
