#pragma once

#include <vector>

#include "tarn/profiles/internal/crossing.h"

class RmProfile;

// What the crossing scans of one surface check (RmCross::CheckSurfaces scans twice)
// learnt about walks of one sorted profile over another. A walk reads nothing but
// the two arrays of points: a walk that added no point adds none again when both
// arrays are exactly as they were, and meets the same pairs of segments. Such a walk
// is passed by.
class RmCrossingMemo {
public:
    using Points = RmProfileCrossing::Points;

    // The version of the array: that of the same profile's array at the end of the
    // last scan when the two are exactly alike, else a new one.
    unsigned int Version(const RmProfile* profile, const Points& points);
    // A new version after the walks changed the array.
    unsigned int Changed() { return next_++; }
    // A walk of self over other, at those versions, that added nothing; met as the
    // walk answered it.
    void Quiet(const RmProfile* self, unsigned int selfVersion, const RmProfile* other,
               unsigned int otherVersion, bool met);
    // Whether such a walk was quiet, and what it met.
    bool WasQuiet(const RmProfile* self, unsigned int selfVersion, const RmProfile* other,
                  unsigned int otherVersion, bool& met) const;
    // The array at the end of a scan, for the versions of the next one.
    void Keep(const RmProfile* profile, const Points& points, unsigned int version);

private:
    struct Array {
        const RmProfile* profile;
        std::vector<RmProfileCrossing::Vertex> points;
        unsigned int version;
    };
    struct Walk {
        const RmProfile* self;
        unsigned int selfVersion;
        const RmProfile* other;
        unsigned int otherVersion;
        bool met;
    };
    std::vector<Array> arrays_;
    std::vector<Walk> quiet_;
    unsigned int next_ = 1;
};
