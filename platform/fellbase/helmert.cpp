#include "platform/fellbase/helmert.h"

namespace cairn {

void CoordStore::Add(const VmCoord& from, const VmCoord& to, const std::string& name,
                     unsigned int mask) {
    Pair pair{name, {}, {}};
    pair.from.Set(from, mask);
    pair.to.Set(to, mask);
    pairs_.push_back(pair);
}

} // namespace cairn
