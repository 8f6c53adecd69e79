#pragma once

#include <vector>

#include "platform/fellbase/coord.h"

// The chord step of the GIS export: the positions that replace the arc from `from`
// around `centre` to `to` (the centre's arc sense gives the way round; a full circle
// when full is set, from and to then being the same position) by chords that stay
// within tolerance of the arc. Appends the positions after `from`, `to` included:
// the first chord starts at from, the last ends at to exactly. Z goes linearly with
// the sweep when from and to both have Z. The chords are equal, as few as keep the
// largest distance (the sagitta r (1 - cos(a / 2)) of a chord of angle a) within the
// tolerance, at most maxChords. A radius of 0 or a sweep of 0 gives to alone. The
// positions may be elements of out.
void AppendArcChords(const VmCoord& from, const VmCoord& centre, const VmCoord& to, bool full,
                     double tolerance, unsigned int maxChords, std::vector<VmCoord>& out);
