/*
 * Reads a map file without changing it, to give its counts, extent and free attributes, or the
 * attribute ids an older file version would shorten. Both functions pass over the points, lines,
 * texts and marks. RmCutIds also looks at the file's own record and at each line's record, which
 * is the End() item of the line.
 */
#include "tarn/files/mapsummary.h"

#include <set>
#include <string_view>

#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/attrib.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {
void Expand(tool::Box& box, const RmPointList& list) {
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext()) {
        // A point lacking X or Y is left out entirely, so its Z does not count either.
        if (!p->HasXY())
            continue;
        box.Expand(p->X(), p->Y());
        if (p->HasZ()) {
            box.minZ = std::min(box.minZ, p->Z());
            box.maxZ = std::max(box.maxZ, p->Z());
        }
    }
}
void CollectCut(std::set<std::string, std::less<>>& ids, const RmData& data) {
    for (const RmAttrib* a = data.AttribChain(); a; a = a->GetNext()) {
        // The view and the transparent comparison let the set be searched without building a
        // string for each attribute. An id of exactly OldIdLength characters is kept whole and not
        // listed.
        const std::string_view id = a->IdView();
        if (id.size() > RmAttrib::OldIdLength && ids.find(id) == ids.end())
            ids.emplace(id);
    }
}

void CollectCut(std::set<std::string, std::less<>>& ids, const RmPointList& list) {
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
        CollectCut(ids, *p);
}

} // namespace

std::vector<std::string> RmCutIds(const RmMapFile& file, VmFileVersion version) {
    if (version > VmVersion18)
        return {};
    std::set<std::string, std::less<>> ids;
    CollectCut(ids, file.GetFilePoint());
    CollectCut(ids, *file.GetPoints());
    const RmLineList& lines = *file.GetLines();
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        CollectCut(ids, *line->End());
        CollectCut(ids, *line);
    }
    CollectCut(ids, *file.GetTexts());
    CollectCut(ids, *file.GetMarks());
    // The set has already sorted the ids and dropped repeats.
    return {ids.begin(), ids.end()};
}

RmMapFileSummary RmSummarize(const RmMapFile& file) {
    RmMapFileSummary s;
    s.points = file.GetPoints()->RmPointList::Amount();
    s.texts = file.GetTexts()->RmPointList::Amount();
    s.marks = file.GetMarks()->RmPointList::Amount();
    const RmLineList& lines = *file.GetLines();
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        unsigned int n = line->RmPointList::Amount();
        // Empty lines are not counted: lines of 4, 0 and 3 points give 2 lines and 7 line points.
        if (n == 0)
            continue;
        ++s.lines;
        s.linePoints += n;
        Expand(s.extent, *line);
    }
    Expand(s.extent, *file.GetPoints());
    Expand(s.extent, *file.GetTexts());
    Expand(s.extent, *file.GetMarks());
    const RmListPoint& filePoint = file.GetFilePoint();
    for (const RmAttrib* a = filePoint.FirstAttrib(); a; a = filePoint.NextAttrib(a))
        if (!a->IsCodeField())
            s.attributes.emplace_back(a->GetId(), a->GetString());
    return s;
}
