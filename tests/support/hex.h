#pragma once

#include <cstdio>
#include <string>

namespace tarn::test {

// The bytes of a record as upper-case hex pairs separated by blanks ("0B 00 41").
inline std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

} // namespace tarn::test
