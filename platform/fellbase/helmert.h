#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/fellbase/coord.h"
#include "platform/fellbase/transformation.h"
#include "tarn/base/export.h"

namespace cairn {

// Pairs of positions for a fit: where a point is in the source system (a pixel) and
// where it is in the target system (the map).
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

// The four-parameter (Helmert) similarity transformation from source to target
//   x' = tx + a x - b y,  y' = ty + b x + a y
// fitted to pairs of positions by least squares. Heights pass unchanged.
class TARN_API Helmert : public AffineTransformation {
public:
    Helmert() = default;

    // Fits the parameters to the store's pairs. False, and the transformation left as
    // it was, with fewer than two distinct source positions, non-finite input or a
    // fit of scale 0.
    bool Calculate(const CoordStore& store);

    double GetScale() const { return scale_; }
    // Rotation from the source X axis towards its Y axis.
    double GetRotation() const { return rotation_; }
    // Root mean square of the residuals at the pairs, in target units.
    double GetRms() const { return rms_; }

private:
    double scale_ = 1;
    double rotation_ = 0;
    double rms_ = 0;
};

// A store of pairs together with the transformation fitted to it: the workspace of
// one Helmert computation. Stations and station lists carry one for the host's
// computations; it is never copied with them or stored, so a copy starts empty.
class TARN_API HelmertStore {
public:
    HelmertStore() = default;
    HelmertStore(const HelmertStore&) {}
    HelmertStore& operator=(const HelmertStore&) { return *this; }

    bool Empty() const { return store_.Size() == 0; }
    // Forgets the pairs and the fit.
    void Clear() {
        store_.Clear();
        helmert_ = Helmert();
    }

    CoordStore& GetStore() { return store_; }
    const CoordStore& GetStore() const { return store_; }
    Helmert& GetHelmert() { return helmert_; }
    const Helmert& GetHelmert() const { return helmert_; }
    bool Calculate() { return helmert_.Calculate(store_); }

private:
    CoordStore store_;
    Helmert helmert_;
};

} // namespace cairn
