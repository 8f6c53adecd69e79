/*
 * Registers GDAL's drivers once per process and silences its error output for a scope, while
 * LastError can still fetch the message.
 */
#include "tarn/gis/internal/ogrsession.h"

#include <cpl_error.h>
#include <gdal.h>

#include <filesystem>
#include <mutex>

void RmOgrRegister() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

RmOgrQuiet::RmOgrQuiet() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Clears what earlier calls left, so LastError does not report it.
    CPLErrorReset();
}

RmOgrQuiet::~RmOgrQuiet() {
    CPLPopErrorHandler();
}

std::string RmOgrQuiet::LastError(const std::string& fallback) {
    const char* message = CPLGetLastErrorMsg();
    if (!message || !*message)
        return fallback;
    return fallback.empty() ? std::string(message) : fallback + ": " + message;
}

// "d/site.shp" gives "d/site_fields.csv".
std::string RmOgrFieldMapPath(const std::string& path) {
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "_fields.csv")).string();
}
