#pragma once

#include "platform/cairn/box.h"
#include "platform/fellbase/element.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/raster/raster.h"

class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// The rasters of a raster file, in order. The list owns its rasters (the destructor
// and Remove with destroy delete them); its sentinel is a bare raster. Like the
// rasters it is never written to the element stream.
class TARN_API RmRasterList : public VtListElement<RmRaster> {
public:
    static constexpr int TypeRasterList = tarn::element::Raster;
    // The view kind bit with which a graph sees the rasters' areas.
    static constexpr int ViewKindPlan = 0x1;

    explicit RmRasterList(VmElement* parent = nullptr);
    RmRasterList(const RmRasterList&) = delete;
    RmRasterList& operator=(const RmRasterList&) = delete;
    ~RmRasterList() override = default;

    // Appends the raster and takes it over; returns it.
    RmRaster* Add(RmRaster* raster);
    // Takes the raster (null: the last one) out. With destroy it is deleted and null is
    // returned; otherwise the caller owns it again. Exception "VA_ERROR_EMPTY_LIST" on
    // an empty list, "VA_ERROR_FILE_LOCKED" for a raster that is referenced (the list
    // is then unchanged); a raster of another list is not touched (null).
    RmRaster* Remove(RmRaster* raster, bool destroy);

    // Without a graph the union of the rasters' areas (cached until a change); with a
    // graph whose view kind has ViewKindPlan the union of their areas in that view,
    // otherwise an empty box.
    tool::Box GetArea(VmGraph* graph) override;
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;
    // Paints the rasters first to last and stops after the one during which painting
    // was cancelled.
    void Paint(VmPaint* paint) const override;
    // Resamples every raster (RmRaster::Transform).
    void Transform(cairn::Transformation* transformation) override;
    // Moves every raster's area without resampling.
    void TransformArea(cairn::Transformation* transformation);
};
