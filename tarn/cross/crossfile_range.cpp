/*
 * Widens an empty range over the list to get the chainages a file covers, from cross sections or
 * from profile points.
 */
#include <algorithm>
#include <limits>

#include "tarn/cross/cross.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"
#include "tarn/profiles/profile.h"
#include "tarn/profiles/profilepoint.h"

bool RmCrossFile::ChainageRange(double& first, double& last) const {
    first = std::numeric_limits<double>::infinity();
    last = -first;
    const RmCrossList& list = *GetCrossList();
    for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext()) {
        if (!IsProfileFile()) {
            first = std::min(first, c->GetChainage());
            last = std::max(last, c->GetChainage());
            continue;
        }
        for (const RmProfile* p = c->First(); p != c->End(); p = p->GetNext())
            if (p->Amount() > 0) {
                // Reading only the end points relies on ascending A.
                first = std::min(first, p->First()->GetA());
                last = std::max(last, p->Last()->GetA());
            }
    }
    // With nothing found, first is still +infinity and last -infinity, giving false.
    return first <= last;
}
