#include <cmath>

#include "tarn/profiles/profile.h"

namespace {

// As RmProfile::Height takes it: points within this in A give their own height.
constexpr double kHeightTolerance = 0.0005;

} // namespace

RmProfileHeights::RmProfileHeights(const RmProfile& profile) : profile_(&profile), sorted_(false) {
    Reset(profile);
}

void RmProfileHeights::Reset(const RmProfile& profile) {
    profile_ = &profile;
    gaps_ = true;
    a_.clear();
    z_.clear();
    gap_.clear();
    cursor_ = 0;
    asked_ = false;
    // Sorted as RmProfile::IsSorted has it (in order, each A below the next), asked
    // while the points are copied.
    sorted_ = !profile.IsFreeOrder();
    if (!sorted_ || profile.Amount() < 2)
        return;
    const std::size_t n = profile.Amount();
    a_.resize(n);
    z_.resize(n);
    gap_.resize(n);
    bool gaps = false;
    std::size_t i = 0;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext(), ++i) {
        a_[i] = p->GetA();
        z_[i] = p->Z();
        const bool gap = p->IsGap();
        gap_[i] = gap ? 1 : 0;
        gaps = gaps || gap;
        if (i > 0 && !(a_[i - 1] < a_[i]))
            sorted_ = false;
    }
    if (!sorted_) {
        a_.clear();
        z_.clear();
        gap_.clear();
        return;
    }
    gaps_ = gaps;
}

bool RmProfileHeights::Height(double a, double& z) {
    if (asked_ && a == lastA_) {
        z = lastZ_;
        return lastFound_;
    }
    const bool found = Walk(a, z);
    asked_ = true;
    lastA_ = a;
    lastZ_ = z;
    lastFound_ = found;
    return found;
}

inline bool RmProfileHeights::Walk(double a, double& z) {
    bool found = false;
    if (profile_->Amount() < 2) {
        found = false;
    } else if (!sorted_) {
        RmAZPoint at;
        at.SetA(a);
        found = profile_->Height(&at);
        z = found ? at.Z() : z;
    } else {
        // In ascending A no segment that ends before a - tolerance can answer for a,
        // nor for any later A: those are passed for good.
        const std::size_t last = a_.size() - 1;
        while (cursor_ < last && a_[cursor_ + 1] < a - kHeightTolerance)
            ++cursor_;
        // From there the search of RmProfile::Height, which answers with the first
        // segment that holds a.
        for (std::size_t i = cursor_; i < last && !found; ++i) {
            if (std::fabs(a_[i] - a) <= kHeightTolerance) {
                // A point on a segment at either side gives its own height.
                if (!gap_[i] || !gap_[i + 1]) {
                    z = z_[i];
                    found = true;
                }
            } else if (a_[i] <= a && a <= a_[i + 1] && !gap_[i + 1]) {
                const double span = a_[i + 1] - a_[i];
                z = z_[i] + (z_[i + 1] - z_[i]) * ((a - a_[i]) / span);
                found = true;
            } else if (a_[i] > a + kHeightTolerance) {
                break;
            }
        }
        if (!found && std::fabs(a_[last] - a) <= kHeightTolerance && !gap_[last]) {
            z = z_[last];
            found = true;
        }
    }
    return found;
}

void RmProfileHeights::Heights(const double* a, std::size_t n, double* z, unsigned char* found) {
    if (n == 0)
        return;
    if (!sorted_ || profile_->Amount() < 2) {
        for (std::size_t k = 0; k < n; ++k)
            found[k] = Walk(a[k], z[k]) ? 1 : 0;
    } else {
        // Walk's steps on the arrays held in locals, the cursor among them.
        const double* as = a_.data();
        const double* zs = z_.data();
        const unsigned char* gaps = gap_.data();
        const std::size_t last = a_.size() - 1;
        std::size_t cursor = cursor_;
        for (std::size_t k = 0; k < n; ++k) {
            const double at = a[k];
            while (cursor < last && as[cursor + 1] < at - kHeightTolerance)
                ++cursor;
            bool hit = false;
            double height = z[k];
            for (std::size_t i = cursor; i < last; ++i) {
                if (std::fabs(as[i] - at) <= kHeightTolerance) {
                    if (!gaps[i] || !gaps[i + 1]) {
                        height = zs[i];
                        hit = true;
                        break;
                    }
                } else if (as[i] <= at && at <= as[i + 1] && !gaps[i + 1]) {
                    const double span = as[i + 1] - as[i];
                    height = zs[i] + (zs[i + 1] - zs[i]) * ((at - as[i]) / span);
                    hit = true;
                    break;
                } else if (as[i] > at + kHeightTolerance) {
                    break;
                }
            }
            if (!hit && std::fabs(as[last] - at) <= kHeightTolerance && !gaps[last]) {
                height = zs[last];
                hit = true;
            }
            z[k] = height;
            found[k] = hit ? 1 : 0;
        }
        cursor_ = cursor;
    }
    asked_ = true;
    lastA_ = a[n - 1];
    lastZ_ = z[n - 1];
    lastFound_ = found[n - 1] != 0;
}
