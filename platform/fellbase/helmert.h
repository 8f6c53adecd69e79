#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/fellbase/coord.h"
#include "tarn/base/export.h"

namespace cairn {

// Pairs of positions for a fit: where a point is in the source system and where it
// is in the target system.
class TARN_API CoordStore {
public:
    struct Pair {
        std::string name;
        VmCoord from;
        VmCoord to;
    };

    // Adds a pair; the mask names the axes that count (3: plan).
    void Add(const VmCoord& from, const VmCoord& to, const std::string& name,
             unsigned int mask = 3);
    std::size_t Size() const { return pairs_.size(); }
    const Pair& operator[](std::size_t index) const { return pairs_[index]; }
    void Clear() { pairs_.clear(); }

private:
    std::vector<Pair> pairs_;
};

// The workspace of a Helmert computation: the pairs gathered for it. Stations and
// station lists carry one for the host's computations; it is never copied with
// them or stored.
class TARN_API HelmertStore {
public:
    HelmertStore() = default;
    // A copy starts empty: the workspace belongs to one computation.
    HelmertStore(const HelmertStore&) {}
    HelmertStore& operator=(const HelmertStore&) { return *this; }

    CoordStore& GetStore() { return store_; }
    const CoordStore& GetStore() const { return store_; }
    bool Empty() const { return store_.Size() == 0; }
    void Clear() { store_.Clear(); }

private:
    CoordStore store_;
};

} // namespace cairn
