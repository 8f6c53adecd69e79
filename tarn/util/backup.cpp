/*
 * Ages a file's copies through a chain of slots from minute to month, each slot's out-copy feeding
 * the in-copy of the next. UpdateBackups walks kPeriods, passes on what is old enough, and finally
 * copies the live file into the minute slot. Ages come from the copies' own file times, so nothing
 * is kept in memory between calls.
 */
#include "tarn/util/backup.h"

#include <cstdint>
#include <filesystem>

namespace {

struct Period {
    const char* name;
    std::int64_t renewIn; // the in-copy is renewed when older than this
    std::int64_t moveOut; // the out-copy moves on when older than this
    const char* next;     // whose in-copy it moves into
};

// Longest period first: the week's in-copy gets its chance to become the out-copy before the day's
// out-copy overwrites it. The ages are seconds, so 604800 is 7 days and 2419200 is 28.
constexpr Period kPeriods[] = {{"week", 604800, 2419200, "month"},
                               {"day", 86400, 604800, "week"},
                               {"hour", 3600, 86400, "day"},
                               {"minute", 60, 3600, "hour"}};

std::filesystem::path BackupFolder(const cairn::Path& file) {
    return std::filesystem::path(file.String()).parent_path() / "Backup";
}

bool OlderThan(const cairn::Path& copy, const tool::DateTime& now, std::int64_t seconds) {
    return now.GetDiffSeconds(copy.GetDateTime()) > seconds;
}

// Copies through a temporary name beside the target, so that the target is either
// the old copy or the whole new one.
bool SafeCopy(const cairn::Path& from, const cairn::Path& to) {
    const cairn::Path temporary = to.TemporaryName();
    if (!from.Copy(temporary)) {
        temporary.Delete();
        return false;
    }
    if (!temporary.Rename(to)) {
        temporary.Delete();
        return false;
    }
    return true;
}

} // namespace

cairn::Path BackupName(const cairn::Path& file, const std::string& period, bool in) {
    std::string name = file.GetStem() + "_" + period + (in ? "_in" : "_out");
    const std::string extension = file.GetExtension();
    if (!extension.empty())
        name += "." + extension;
    return cairn::Path((BackupFolder(file) / name).string());
}

bool UpdateBackups(const cairn::Path& file, const tool::DateTime& now) {
    std::error_code error;
    const bool folder = std::filesystem::is_directory(BackupFolder(file), error);
    for (const Period& period : kPeriods) {
        if (!folder)
            break;
        const cairn::Path in = BackupName(file, period.name, true);
        const cairn::Path out = BackupName(file, period.name, false);
        // An in-copy aged exactly 60 seconds still counts as fresh for the minute; a missing one
        // does not stop the out-copy from moving on.
        if (in.Exists() && !OlderThan(in, now, period.renewIn))
            continue;
        if (out.Exists() && OlderThan(out, now, period.moveOut) &&
            SafeCopy(out, BackupName(file, period.next, true)))
            out.Delete();
        // An out-copy that stayed blocks this step, so it keeps ageing until it can move on.
        if (in.Exists() && !out.Exists())
            SafeCopy(in, out);
    }
    return SafeCopy(file, BackupName(file, "minute", true));
}

bool UpdateBackups(const cairn::Path& file) {
    return UpdateBackups(file, tool::DateTime::LocalTime());
}
