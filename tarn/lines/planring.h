#pragma once

#include <vector>

#include "platform/cairn/box.h"
#include "platform/fellbase/coord.h"
#include "tarn/base/export.h"

class RmLine;

// A line's plan positions copied into one array for many inside tests in a row (a
// volume computation asks the same zone lines once for every slice): Inside answers
// exactly what RmLine::Inside(at, 0) answers. A line with arcs keeps being asked
// itself. The line must outlive the ring and not change while it is used.
class TARN_API RmPlanRing {
public:
    explicit RmPlanRing(const RmLine& line);

    bool Inside(const VmCoord& at) const;

private:
    const RmLine* line_;
    bool straight_ = false;
    bool closed_ = false;
    tool::Box box_;
    std::vector<VmCoord> points_;
};
