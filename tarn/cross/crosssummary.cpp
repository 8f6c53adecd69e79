/*
 * Counts cross sections, profiles and points in one pass over the file, grouped by surface code,
 * and then copies the file point's attributes that are not code fields.
 */
#include "tarn/cross/crosssummary.h"

#include <unordered_map>

#include "tarn/cross/crossfile.h"
#include "tarn/model/attrib.h"

RmCrossFileSummary RmSummarize(const RmCrossFile& file) {
    RmCrossFileSummary s;
    const RmCrossList& list = *file.GetCrossList();
    s.crossSections = list.CrossAmount();
    // An empty list has no first or last cross section, so start and end stay 0.
    if (s.crossSections > 0) {
        s.start = list.First()->GetChainage();
        s.end = list.Last()->GetChainage();
    }
    std::unordered_map<std::string, std::size_t> index;
    for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext()) {
        for (const RmProfile* p = c->First(); p != c->End(); p = p->GetNext()) {
            const std::string code = p->GetString(tarn::field::T1);
            // Maps a code to its position in surfaces. The third new code gets 2, the size before
            // its push, so surfaces keeps the order first met.
            auto [at, added] = index.try_emplace(code, s.surfaces.size());
            if (added)
                s.surfaces.push_back({code, 0, 0});
            RmCrossFileSummary::Surface& surface = s.surfaces[at->second];
            ++surface.profiles;
            surface.points += p->Amount();
            ++s.profiles;
            s.points += p->Amount();
        }
    }
    const RmListPoint& own = file.GetFilePoint();
    for (const RmAttrib* a = own.FirstAttrib(); a; a = own.NextAttrib(a))
        if (!a->IsCodeField())
            s.attributes.emplace_back(a->GetId(), a->GetString());
    return s;
}
