#include "platform/fellbase/paint.h"
#include "tarn/lines/linelist.h"

RmPoint* RmLineList::NearestLineImpl(const VmCoord& at, double& dist, VmGraph* graph,
                                     unsigned int flags) const {
    const bool markedOnly = graph && graph->HasFlag(VmGraph::FlagMarkedOnly);
    RmPoint* nearest = nullptr;
    for (RmLine* line = First(); line != End(); line = line->GetNext()) {
        if (markedOnly && !line->HasItemFlag(RmListPoint::FlagMarked))
            continue;
        double d = 1e100;
        RmPoint* p = line->NearestSection(at, d, graph, flags);
        if (p && d < dist) {
            dist = d;
            nearest = p;
        }
    }
    return nearest;
}
