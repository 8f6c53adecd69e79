/*
 * Finds the MemAvailable line in /proc/meminfo and turns its KiB into bytes; a missing file, line
 * or number gives 0.
 */
#include "platform/cairnimage/environment.h"

#include <fstream>
#include <sstream>
#include <string>

namespace cairn {

std::uint64_t Environment::GetFreeMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) == 0) {
            // The prefix is 13 characters long.
            std::istringstream fields(line.substr(13));
            std::uint64_t kib = 0;
            fields >> kib;
            return kib * 1024;
        }
    }
    return 0;
}

} // namespace cairn
