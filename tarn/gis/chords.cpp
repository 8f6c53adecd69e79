#include "tarn/gis/internal/chords.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void AppendArcChords(const VmCoord& fromRef, const VmCoord& centreRef, const VmCoord& toRef,
                     bool full, double tolerance, unsigned int maxChords,
                     std::vector<VmCoord>& out) {
    // Copies: a caller may hand over positions of out itself, which the appends move.
    const VmCoord from = fromRef, centre = centreRef, to = toRef;
    const double radius = centre.Distance(from, 3);
    const double sweep = full ? 2 * std::numbers::pi : centre.CentralAngle(from, to, 3).GetDir();
    if (!(radius > 0) || !(sweep > 0) || maxChords < 2) {
        out.push_back(to);
        return;
    }
    // The largest angle of a chord whose sagitta stays within the tolerance.
    double chords = static_cast<double>(maxChords);
    if (tolerance < radius) {
        const double step = 2 * std::acos(1 - tolerance / radius);
        chords = std::min(chords, std::ceil(sweep / step - 1e-12));
    } else {
        chords = 1;
    }
    // A full circle needs three chords to stay a ring of area.
    chords = std::max(chords, full ? 3.0 : 1.0);
    const auto count = static_cast<unsigned int>(chords);
    const double start = centre.Direction(from).GetDir();
    const double sense = centre.ArcSense() ? -1.0 : 1.0;
    const bool heights = from.HasZ() && to.HasZ();
    for (unsigned int i = 1; i < count; ++i) {
        const double t = static_cast<double>(i) / chords;
        const double angle = start + sense * sweep * t;
        VmCoord p(centre.X() + radius * std::cos(angle), centre.Y() + radius * std::sin(angle));
        if (heights)
            p.SetZ(from.Z() + (to.Z() - from.Z()) * t);
        out.push_back(p);
    }
    out.push_back(to);
}
