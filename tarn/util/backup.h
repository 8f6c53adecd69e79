#pragma once

#include <string>

#include "platform/cairn/datetime.h"
#include "platform/cairn/path.h"
#include "tarn/base/export.h"

// Rotating backup copies of a file in the folder "Backup" beside it: for each period
// ("minute", "hour", "day", "week") an in-copy "<stem>_<period>_in.<ext>" and an
// out-copy "<stem>_<period>_out.<ext>", and a "month" in-copy. The folder is the
// switch: without it nothing rotates, and the copy of the file itself fails.
//
// Copies are written to a temporary name and renamed over their target, so a copy
// that fails leaves the previous one whole; an out-copy is deleted only after it was
// copied on.

// The path of a backup copy of the file: period "minute" ... "month", in or out.
TARN_API cairn::Path BackupName(const cairn::Path& file, const std::string& period, bool in);

// Rotates the copies by their ages at the time now, then copies the file to its
// minute in-copy. Returns whether that last copy was made.
TARN_API bool UpdateBackups(const cairn::Path& file, const tool::DateTime& now);
// The same at the present local time.
TARN_API bool UpdateBackups(const cairn::Path& file);
