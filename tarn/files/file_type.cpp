/*
 * Reads a file's type code from its first six bytes, without loading it.
 */
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tarn/files/file.h"

int RmFile::HeaderType(const cairn::Path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.String(), error))
        return 0;
    std::ifstream in(path.String(), std::ios::binary);
    char header[6] = {};
    if (!in.read(header, sizeof header) || std::string(header, 3) != "VMF")
        return 0;
    // The low byte comes first: bytes 129 and 0 give 129. The unsigned casts keep values above 127
    // from turning negative.
    return static_cast<unsigned char>(header[4]) | static_cast<unsigned char>(header[5]) << 8;
}
