#pragma once

#include <cstdint>

#include "platform/cairn/box.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/helmert.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/model/point.h"
#include "tarn/stations/reference.h"

class RmAccess;
class RmData;
class VmControl;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// A point where the instrument stood. The station owns two chains of references:
// the references proper (the list's own chain, counted) and the survey points
// measured from the station (not counted). The station point carries the
// position and the data fields of the station. A station list holds stations
// through their links.
//
// The Helmert workspace and the work coordinates are kept in memory for the host's
// computations; the second work coordinate holds the station's error figures
// (semi-axes in X and Y), drawn as an ellipse when X or Y is given.
class TARN_API RmStation : public VtListElement<RmReference>, public VtLink<RmStation> {
public:
    static constexpr int TypeStation = tarn::element::Station;
    // Options of SetFields.
    static constexpr unsigned int OptionStationPoint = 0x80;
    static constexpr unsigned int OptionNumbering = 0x4000;
    // Bytes of the head of the record (point head, three values, two words).
    static unsigned int HeadSize(VmFileVersion version) { return RmPointHead::Size(version) + 28; }

    RmStation();
    // Deep: the station point, every reference and every survey point are copied;
    // the Helmert workspace starts empty and the error figures are not copied.
    RmStation(const RmStation& other);
    RmStation& operator=(const RmStation&) = delete;
    ~RmStation() override;

    // A new station owned by the caller.
    static RmStation* Create() { return new RmStation(); }

    // Appends the reference and takes it over.
    RmReference* Add(RmReference* reference);
    // A null reference means the last one; an empty chain throws
    // "VA_ERROR_EMPTY_LIST". With destroy the reference is deleted and null
    // returned, otherwise the caller owns it again.
    RmReference* Remove(RmReference* reference, bool destroy);
    // The survey points: appended and taken over, not counted.
    RmReference* AddSurvey(RmReference* point);
    // The point must be given (null throws "VA_ERROR_EMPTY_LIST"); as Remove.
    RmReference* RemoveSurvey(RmReference* point, bool destroy);
    RmReference* FirstSurvey() const { return survey_.First(); }
    RmReference* EndSurvey() const { return survey_.End(); }
    unsigned int SurveyAmount() const { return surveyCount_; }

    // The first reference whose T4 is exactly the text; null when none.
    RmReference* FindReference(const char* name) const;
    // Deletes every reference and every survey point.
    void Clear() override;

    // Unless the station is hidden, hands every reference and then every survey point
    // with X or Y given to the visitor. The station point is not handed over.
    void Access(RmAccess* access);
    // With OptionStationPoint the fields of the options go to the station point;
    // otherwise to every survey point in chain order, and with OptionNumbering and
    // the T4 bit the source's T4 is counted up after each point.
    virtual void SetFields(RmData& fields, unsigned int options, int start);

    tool::Box GetArea(VmGraph* graph) override;
    // The record: the station point's head with the values and words, its data
    // record, every reference, an element end, every survey point and a second
    // element end. A reader replaces the station's contents only when the record
    // was whole.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;
    void Paint(VmPaint* paint) const override;
    void Transform(cairn::Transformation* transformation) override;

    RmListPoint& GetPoint() { return point_; }
    const RmListPoint& GetPoint() const { return point_; }
    unsigned int GetWord(int index) const { return index == 0 ? word1_ : word2_; }
    void SetWord(int index, unsigned int word);
    unsigned int GetSpare() const { return spare_; }
    void SetSpare(unsigned int word) { spare_ = static_cast<std::uint16_t>(word); }
    // The station values 0, 1 and 2.
    double GetValue(int index) const { return values_[index]; }
    void SetValue(int index, double value) { values_[index] = value; }
    cairn::HelmertStore& GetHelmert() { return helmert_; }
    VmCoord& GetWorkCoord() { return work_; }
    const VmCoord& GetWorkCoord() const { return work_; }
    VmCoord& GetErrors() { return errors_; }
    const VmCoord& GetErrors() const { return errors_; }

private:
    // The survey chain: owns the survey points and its sentinel.
    class Chain : public VtChain<RmReference> {
    public:
        using VtChain<RmReference>::InitChain;
        using VtChain<RmReference>::Link;
        using VtChain<RmReference>::Unlink;
        using VtChain<RmReference>::EraseChain;
    };
    void InitSurvey();
    // Reads reference records up to the element end into the chain of the station.
    void ReadChain(VmInput& in, VmControl* control, bool survey);
    template <class View> tool::Box BuildArea(View view) const;

    RmListPoint point_;
    std::uint16_t word1_ = 0;
    std::uint16_t word2_ = 0;
    std::uint16_t spare_ = 0;
    double values_[3] = {0, 0, 0};
    Chain survey_;
    unsigned int surveyCount_ = 0;
    cairn::HelmertStore helmert_;
    VmCoord work_;
    VmCoord errors_;
};
