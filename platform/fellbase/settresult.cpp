/*
 * Sets up the columns of a report and lets stored settings override them. The constructor gives
 * every column its defaults first, so a load has a value to fall back on; the column names double
 * as key endings, as in "ShowT1".
 */
#include "platform/fellbase/settresult.h"

#include "platform/cairn/settings.h"

GmSettResult::GmSettResult(std::string section) : section_(std::move(section)) {
    // Index 3 is T4, so a new object shows T4, X, Y and Z.
    for (int i = 0; i < ColumnCount; ++i) {
        // A point list: the point number and the coordinates.
        show[i] = i == 3 || i >= ColumnX;
        formats[i] = DefaultFormat(i);
    }
}

std::string GmSettResult::ColumnName(int column) {
    static const char* const names[ColumnCount] = {"T1", "T2", "T3", "T4", "T5",
                                                   "T6", "X",  "Y",  "Z"};
    return column >= 0 && column < ColumnCount ? names[column] : "";
}

const char* GmSettResult::DefaultFormat(int column) {
    // The widths in DefaultWidth match these formats column by column, for example 12 for
    // "%12.3f"; change them together.
    static const char* const formats[ColumnCount] = {"%8s", "%8s",    "%8s",    "%8s",   "%6s",
                                                     "%2s", "%12.3f", "%12.3f", "%12.3f"};
    return column >= 0 && column < ColumnCount ? formats[column] : "";
}

int GmSettResult::DefaultWidth(int column) {
    static const int widths[ColumnCount] = {8, 8, 8, 8, 6, 2, 12, 12, 12};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

void GmSettResult::Load(const cairn::Config& config) {
    for (int i = 0; i < ColumnCount; ++i) {
        const std::string name = ColumnName(i);
        show[i] = config.GetInt(section_, "Show" + name, show[i] ? 1 : 0) != 0;
        config.Lookup(section_, "Format" + name, formats[i]);
    }
    config.Lookup(section_, "FileHeader", fileHeader);
    config.Lookup(section_, "CalcHeader", calcHeader);
    config.Lookup(section_, "Document", document);
}

void GmSettResult::Load() {
    Load(cairn::Settings::GetConfig());
}
