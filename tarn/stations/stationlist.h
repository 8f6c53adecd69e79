#pragma once

#include "platform/cairn/box.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/helmert.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/stations/station.h"

class RmAccess;
class RmData;
class VmControl;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// The stations of an observation file. The list owns its stations (the destructor
// deletes them; Remove (station, false) hands one back) and a Helmert workspace of
// its own, which starts empty in every constructor.
class TARN_API RmStationList : public VtListElement<RmStation> {
public:
    static constexpr int TypeStationList = tarn::element::StationList;

    explicit RmStationList(VmElement* parent = nullptr);
    // Deep: every station is copied.
    RmStationList(const RmStationList& other);
    RmStationList& operator=(const RmStationList&) = delete;
    ~RmStationList() override;

    // Appends the station and takes it over.
    RmStation* Add(RmStation* station);
    // A null station means the last one; an empty list throws "VA_ERROR_EMPTY_LIST".
    // With destroy the station is deleted and null returned, otherwise the caller
    // owns it again.
    RmStation* Remove(RmStation* station, bool destroy);

    // The number of references of all stations (not the number of stations).
    unsigned int Amount() const override;
    // Deletes the selected stations, marking the file modified for each; returns
    // how many.
    unsigned int ClearSelected() override;
    // Nothing for a hidden list; otherwise the references and survey points of every
    // station that is not hidden, then the station point of every station (hidden
    // or not) with X or Y given.
    void Access(RmAccess* access);
    // Every station's SetFields, with bit 0x2 of the options cleared.
    void SetFields(RmData& fields, unsigned int options, int start);

    tool::Box GetArea(VmGraph* graph) override;
    // The list header, every station and the element end. A reader replaces the
    // list's stations only when the list was whole; anything but a station record
    // before the element end is a format error.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;
    // Every station whose point has X or Y given.
    void Paint(VmPaint* paint) const override;
    void Transform(cairn::Transformation* transformation) override;

    cairn::HelmertStore& GetHelmert() { return helmert_; }

private:
    cairn::HelmertStore helmert_;
};
