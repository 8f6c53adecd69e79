#pragma once

#include <cstdint>

#include "platform/fellbase/polar.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"

class RmReference;

// One polar observation of a reference: two angles and a distance with a flag word,
// and an extra value whose meaning belongs to the host. A reference owns its
// observations through their links; an observation outside a chain has no owner.
class TARN_API RmObs : public VmPolar, public VtLink<RmObs> {
public:
    static constexpr int TypeObs = tarn::element::Observation;
    // Bytes of the record: version 18 has a one-byte type, one byte of packed flags
    // and its own size; later versions a 16-bit type and 16-bit flags.
    static constexpr unsigned int SizeV18 = 38;
    static constexpr unsigned int SizeOther = 36;

    RmObs() = default;
    // The values; no owner, no links.
    RmObs(const RmObs& other);
    // The values; the owner and the links stay this observation's own, so that an
    // observation in a chain stays in it.
    RmObs& operator=(const RmObs& other);
    ~RmObs() = default;

    // A new observation owned by the caller.
    static RmObs* Create() { return new RmObs(); }

    int GetType() const { return type_; }
    double GetExtra() const { return extra_; }
    void SetExtra(double value) { extra_ = value; }
    // The reference whose chain holds the observation; null outside a chain.
    RmReference* GetOwner() const { return owner_; }

    // The record of the stream's version. A record of another type, or a version 18
    // record whose size field is not 38, is a format error.
    void Read(VmInput& in);
    void Write(VmOutput& out) const;
    unsigned int ItemSize(VmFileVersion version) const {
        return version <= VmVersion18 ? SizeV18 : SizeOther;
    }

private:
    friend class RmReference;

    std::uint16_t type_ = TypeObs;
    double extra_ = 0;
    RmReference* owner_ = nullptr;
};
