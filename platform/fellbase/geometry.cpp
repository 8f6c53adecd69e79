#include "platform/fellbase/geometry.h"

#include <cmath>

namespace {

int xySystem = 0;

// Unit direction of a -> b in plan; +X when they coincide.
void Frame(const VmCoord& a, const VmCoord& b, double& ux, double& uy) {
    double dx = b.X() - a.X(), dy = b.Y() - a.Y();
    double length = std::hypot(dx, dy);
    if (length == 0) {
        ux = 1, uy = 0;
        return;
    }
    ux = dx / length, uy = dy / length;
}

} // namespace

void V_Sab(const VmCoord& a, const VmCoord& b, const VmCoord& p, double& along, double& offset) {
    double ux = 0, uy = 0;
    Frame(a, b, ux, uy);
    double px = p.X() - a.X(), py = p.Y() - a.Y();
    along = px * ux + py * uy;
    offset = ux * py - uy * px;
}

VmCoord V_Mab(const VmCoord& a, const VmCoord& b, double along, double offset) {
    double ux = 0, uy = 0;
    Frame(a, b, ux, uy);
    VmCoord p = a;
    p.ClearCoordFlag(VmCoord::FlagArcSense);
    p.Set(a.X() + along * ux - offset * uy, a.Y() + along * uy + offset * ux);
    return p;
}

int GetXySystem() {
    return xySystem;
}
void SetXySystem(int system) {
    xySystem = system;
}
