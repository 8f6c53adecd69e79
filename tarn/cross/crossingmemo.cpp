/*
 * Remembers which pairs of profiles were walked without effect, so that a pair with unchanged
 * points need not be walked again. Version numbers a profile's points, Quiet and WasQuiet record
 * and look up pairs under those numbers, and Keep stores the points that later Version calls
 * compare with.
 */
#include "tarn/cross/internal/crossingmemo.h"

#include <cstring>

namespace {

// Bit for bit: a height of -0 is not one of +0, and a NaN is never alike.
bool Alike(const std::vector<RmProfileCrossing::Vertex>& a,
           const std::vector<RmProfileCrossing::Vertex>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const RmProfileCrossing::Vertex &u = a[i], &v = b[i];
        // Comparing u with itself catches a NaN, whose bits memcmp could find equal.
        if (std::memcmp(&u.a, &v.a, sizeof u.a) != 0 || std::memcmp(&u.z, &v.z, sizeof u.z) != 0 ||
            u.gap != v.gap || u.hasZ != v.hasZ || u.point != v.point || u.a != u.a || u.z != u.z)
            return false;
    }
    return true;
}

} // namespace

// Until Keep stores the points, asking again gives another new number.
unsigned int RmCrossingMemo::Version(const RmProfile* profile, const Points& points) {
    for (const Array& a : arrays_)
        if (a.profile == profile && Alike(a.points, points.points))
            return a.version;
    return next_++;
}

void RmCrossingMemo::Quiet(const RmProfile* self, unsigned int selfVersion, const RmProfile* other,
                           unsigned int otherVersion, bool met) {
    quiet_.push_back({self, selfVersion, other, otherVersion, met});
}

// The pair is ordered, and met is left alone when nothing matches.
bool RmCrossingMemo::WasQuiet(const RmProfile* self, unsigned int selfVersion,
                              const RmProfile* other, unsigned int otherVersion, bool& met) const {
    for (const Walk& w : quiet_)
        if (w.self == self && w.selfVersion == selfVersion && w.other == other &&
            w.otherVersion == otherVersion) {
            met = w.met;
            return true;
        }
    return false;
}

void RmCrossingMemo::Keep(const RmProfile* profile, const Points& points, unsigned int version) {
    // One entry per profile: new points replace the old.
    for (Array& a : arrays_)
        if (a.profile == profile) {
            a.points = points.points;
            a.version = version;
            return;
        }
    arrays_.push_back({profile, points.points, version});
}
