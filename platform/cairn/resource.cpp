/*
 * Keeps one table of texts for the whole process, filled from BuiltIn, and answers Find and Has
 * from it. Add and Remove change that table in place for later callers, and Reset fills it from
 * BuiltIn again. A change must not run while another thread uses the table.
 */
#include "platform/cairn/resource.h"
#include "tarn/base/constants.h"

#include <map>

namespace cairn {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// A key listed twice here would keep its first text.
Table BuiltIn() {
    return {
        {tarn::key::Error, "The operation failed"},
        {tarn::key::Cancel, "Cancelled by the user"},
        {tarn::key::EmptyList, "The list is empty"},
        {tarn::key::FileLocked, "The element is in use and cannot be removed"},
        {tarn::key::FileFormat, "The file is damaged or of an unknown format"},
        {tarn::key::FileOpen, "The file cannot be opened"},
        {tarn::key::FileWrite, "The file cannot be written"},
        {tarn::key::BadSort, "The sort specification is not valid"},
        {"VA_TYPE_VECTOR", "Map file"},
        {"VA_TYPE_OBSERVATION", "Observation file"},
        {"VA_TYPE_RASTER", "Raster file"},
        {"VA_TYPE_MODEL", "Terrain model file"},
        {"VA_TYPE_SECTION", "Section file"},
        {"VA_TYPE_CROSS", "Cross-section file"},
        {"VA_TYPE_PROFILE", "Profile file"},
        {"VA_TYPE_SQUARE", "Grid file"},
        {"VA_TYPE_BORE", "Borehole file"},
        {"VA_TYPE_ROAD", "Road file"},
        {"SA_ATTRIB_TEXT", "Text"},
        {"SA_ATTRIB_COMMENT", "Comment"},
        {"SA_ATTRIB_VOL", "Volume"},
        {"SA_ATTRIB_LEFT", "Left width"},
        {"SA_ATTRIB_RIGHT", "Right width"},
    };
}

// Built at the first call, not at program start.
Table& Texts() {
    static Table texts = BuiltIn();
    return texts;
}

} // namespace

std::string Resource::Find(std::string_view key) {
    const Table& texts = Texts();
    // std::less<> in Table lets find compare the string_view directly, without building a string.
    const auto it = texts.find(key);
    return it == texts.end() ? std::string(key) : it->second;
}

bool Resource::Has(std::string_view key) {
    return Texts().find(key) != Texts().end();
}

void Resource::Add(std::string_view key, std::string_view text) {
    // The map holds its own copies, so the caller's views need not outlive the call.
    Texts().insert_or_assign(std::string(key), std::string(text));
}

void Resource::Remove(std::string_view key) {
    const auto it = Texts().find(key);
    if (it != Texts().end())
        Texts().erase(it);
}

void Resource::Reset() {
    Texts() = BuiltIn();
}

} // namespace cairn
