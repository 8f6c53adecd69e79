/*
 * Condenses a section file into a plain value with one pass over its list and one over its file
 * point's attributes. The list's defaults come from the sentinel, so they are filled in even
 * without sections, when start and end are 0.
 */
#include "tarn/sections/sectionsummary.h"

#include <algorithm>

#include "tarn/model/attrib.h"
#include "tarn/sections/sectionfile.h"

RmSectionFileSummary RmSummarize(const RmSectionFile& file) {
    RmSectionFileSummary s;
    const RmSectionList& list = *file.GetSections();
    s.sections = list.Amount();
    s.stations = file.PointAmount();
    s.start = list.StartSection();
    s.end = list.EndSection();
    s.left = list.End()->GetLeft();
    s.right = list.End()->GetRight();
    s.line = list.End()->GetString(tarn::field::T2);
    s.code = list.End()->GetString(tarn::field::T3);
    for (const RmSection* p = list.First(); p != list.End(); p = p->GetNext()) {
        if (!p->HasXY())
            continue;
        s.extent.Expand(p->X(), p->Y());
        if (p->HasZ()) {
            // Heights are merged apart from the plan position, so a section without Z still widens
            // the plan extent.
            s.extent.minZ = std::min(s.extent.minZ, p->Z());
            s.extent.maxZ = std::max(s.extent.maxZ, p->Z());
        }
    }
    const RmListPoint& own = file.GetFilePoint();
    for (const RmAttrib* a = own.FirstAttrib(); a; a = own.NextAttrib(a))
        if (!a->IsCodeField())
            s.attributes.emplace_back(a->GetId(), a->GetString());
    return s;
}
