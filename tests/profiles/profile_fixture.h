/*
 * Builds small profiles from literal A/Z points and turns profiles back into text or bytes, so
 * that a test can compare a whole profile in one expectation. MakeProfile runs each AZ entry
 * through NewPoint and the profile's own Add; Describe and WriteProfile only read the result.
 */
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/stream.h"
#include "tarn/profiles/profile.h"

namespace tarn::test {

inline constexpr VmFileVersion kProfileVersions[] = {VmVersion18, VmVersion23, VmVersion28};

struct AZ {
    double a, z;
    bool gap = false;
};

inline RmProfilePoint* NewPoint(double a, double z, bool gap = false) {
    auto* p = new RmProfilePoint();
    p->SetAZ(a, z);
    p->SetZ(z);
    if (gap)
        p->SetItemFlag(VmItem::FlagHidden);
    return p;
}

// Add decides the final order: code "9" keeps the order of the list, while "1" sorts by A and
// merges near duplicates, so fewer points than listed can come back.
inline std::unique_ptr<RmProfile> MakeProfile(std::initializer_list<AZ> points,
                                              const std::string& code = "1") {
    auto profile = std::make_unique<RmProfile>(code);
    for (const AZ& p : points)
        profile->Add(NewPoint(p.a, p.z, p.gap));
    return profile;
}

// The points as "A/Z" in order, %g each.
inline std::string Describe(const RmProfile& profile) {
    std::string out;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%g/%g", out.empty() ? "" : " ", p->GetA(), p->Z());
        out += buf;
    }
    return out;
}

inline std::string WriteProfile(const RmProfile& profile, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    profile.Write(out, nullptr);
    out.Flush();
    return os.str();
}

} // namespace tarn::test
