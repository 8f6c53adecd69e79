#pragma once

#include <cstdint>

#include "platform/fellbase/coord.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/model/point.h"
#include "tarn/stations/obs.h"

class VmControl;

// A point towards which an instrument took polar observations, or a survey point
// measured from a station: a point with its data fields, the chain of its
// observations and the values of the host's computations. The reference owns its
// observations (and the chain's sentinel); each observation belongs to exactly one
// reference. A station holds references through their links.
//
// The work coordinate, the work observation and the error figures are kept in
// memory only. The error figures, when X or Y is given, are an angular error in gon
// (X) and a linear error (Y), drawn as an ellipse.
class TARN_API RmReference : public RmListPoint, public VmList, public VtLink<RmReference> {
public:
    static constexpr int TypeReference = tarn::element::Reference;
    // Bytes of the head of the record (point head, value, two masks) by version.
    static unsigned int HeadSize(VmFileVersion version) { return RmPointHead::Size(version) + 12; }

    RmReference();
    // Deep: every observation is copied into a chain of the copy's own.
    RmReference(const RmReference& other);
    // The point, the values and copies of the other's observations, which replace
    // this reference's; the links into a station's chain stay this reference's own.
    RmReference& operator=(const RmReference& other);
    ~RmReference() override;

    // A new reference owned by the caller.
    static RmReference* Create() { return new RmReference(); }

    // The observations in chain order: a walk runs from First until End (the
    // sentinel); First is End when there are none.
    const RmObs* First() const { return obs_.First(); }
    const RmObs* Last() const { return obs_.Last(); }
    const RmObs* End() const { return obs_.End(); }
    RmObs* First() { return obs_.First(); }
    RmObs* Last() { return obs_.Last(); }

    // Appends the observation and takes it over; returns it.
    RmObs* Add(RmObs* obs);
    // A null observation means the last one; on an empty chain Exception
    // "VA_ERROR_EMPTY_LIST". With destroy the observation is deleted and null
    // returned, otherwise the caller owns it again (owner and links cleared).
    RmObs* Remove(RmObs* obs, bool destroy);
    // Deletes every observation.
    void Clear() override;

    double GetValue() const { return value_; }
    void SetValue(double value) { value_ = value; }
    unsigned int GetFirstMask() const { return firstMask_; }
    void SetFirstMask(unsigned int mask) { firstMask_ = static_cast<std::uint16_t>(mask); }
    unsigned int GetSecondMask() const { return secondMask_; }
    void SetSecondMask(unsigned int mask) { secondMask_ = static_cast<std::uint16_t>(mask); }
    VmCoord& GetWorkCoord() { return work_; }
    const VmCoord& GetWorkCoord() const { return work_; }
    RmObs& GetWorkObs() { return workObs_; }
    const RmObs& GetWorkObs() const { return workObs_; }
    VmCoord& GetErrors() { return errors_; }
    const VmCoord& GetErrors() const { return errors_; }

    // The record: the point head of the version, the value and the two masks, the
    // data record with all fields, every observation and the element end. A reader
    // replaces the reference's contents; a record that is not whole, or that holds
    // anything but observations before its end, is a format error.
    virtual void Read(VmInput& in, VmControl* control);
    virtual void Write(VmOutput& out, VmControl* control) const;
    virtual unsigned int ItemSize(VmFileVersion version) const;

private:
    // The chain of observations: owns them and its sentinel.
    class Chain : public VtChain<RmObs> {
    public:
        using VtChain<RmObs>::InitChain;
        using VtChain<RmObs>::Link;
        using VtChain<RmObs>::Unlink;
        using VtChain<RmObs>::EraseChain;
    };
    void InitObs();
    void CopyObs(const RmReference& other);

    Chain obs_;
    double value_ = 0;
    VmCoord work_;
    RmObs workObs_;
    VmCoord errors_;
    std::uint16_t firstMask_ = tarn::axis::Space;
    std::uint16_t secondMask_ = tarn::axis::Space;
};
