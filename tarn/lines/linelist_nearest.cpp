#include <algorithm>
#include <cmath>

#include "platform/fellbase/paint.h"
#include "tarn/lines/linelist.h"

namespace {

// Plan distance from a position to a box; 0 inside it.
double BoxDistance(const tool::Box& box, const VmCoord& at) {
    const double dx = std::max({box.minX - at.X(), 0.0, at.X() - box.maxX});
    const double dy = std::max({box.minY - at.Y(), 0.0, at.Y() - box.maxY});
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

RmPoint* RmLineList::NearestLineImpl(const VmCoord& at, double& dist, VmGraph* graph,
                                     unsigned int flags) const {
    const bool markedOnly = graph && graph->HasFlag(VmGraph::FlagMarkedOnly);
    // In plan without a graph a line's answer is never nearer than its extent by
    // more than a factor sqrt 2 (a position beside the extension of an end piece,
    // within its offset of the end), so lines whose extent lies farther off cannot
    // win and are not walked. Pieces through arc centres (with Z in the mask) may
    // leave the extent, so there every line is asked.
    const bool byExtent = !graph && !(flags & 4);
    RmPoint* nearest = nullptr;
    for (RmLine* line = First(); line != End(); line = line->GetNext()) {
        if (markedOnly && !line->HasItemFlag(RmListPoint::FlagMarked))
            continue;
        if (byExtent && line->Amount() > 0) {
            // The extent is cached in the element; computing it changes no point.
            const tool::Box box = line->GetArea(nullptr);
            if (!box.Empty() && BoxDistance(box, at) >= std::sqrt(2.0) * dist)
                continue;
        }
        double d = 1e100;
        RmPoint* p = line->NearestSection(at, d, graph, flags);
        if (p && d < dist) {
            dist = d;
            nearest = p;
        }
    }
    return nearest;
}
