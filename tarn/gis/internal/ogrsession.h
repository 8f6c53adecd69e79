#pragma once

#include <string>

// What the OGR export and import share. GDAL's own headers stay in the sources.

// Registers GDAL's drivers, once per process.
void RmOgrRegister();

// While it lives, GDAL's messages are kept instead of printed, so that the library
// says nothing on the host's standard error; the last error is at hand for the
// Exception that reports it. Per thread, as GDAL's error handlers are.
class RmOgrQuiet {
public:
    RmOgrQuiet();
    RmOgrQuiet(const RmOgrQuiet&) = delete;
    RmOgrQuiet& operator=(const RmOgrQuiet&) = delete;
    ~RmOgrQuiet();

    // GDAL's last error message, or the fallback when it gave none.
    static std::string LastError(const std::string& fallback);
};

// The name of the file that maps the field names of a format back to attribute ids:
// "<stem>_fields.csv" in the folder of the path.
std::string RmOgrFieldMapPath(const std::string& path);
