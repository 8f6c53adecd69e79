#pragma once

#include <string>
#include <vector>

#include "platform/cairn/angle.h"
#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "platform/fellbase/stringset.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/lines/line.h"
#include "tarn/profiles/profile.h"
#include "tarn/sections/section.h"
#include "tarn/volume/volume.h"

class RmAccess;
class RmCrossFile;
class RmCrossingMemo;
class RmCrossList;
class RmData;
class RmMapFile;
class RmVolumeSettings;
class VmControl;
class VmCoord;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// Everything known at one chainage of an alignment: the section point (its map
// position, the chainage A, the direction of the section line and the section's
// left and right widths) and the profiles of every surface cut there, in the order
// in which they were added or read (Compare answers 0, so sorting never reorders
// them). The cross section owns its profiles and its head profile; the links chain
// it into a cross-section list, which owns it.
//
// Besides the stored state it carries what the volume computation rebuilds: the
// backward and forward bounds of its volume zone, the two bounder lines and the cut
// line (the curtain), the results, the surface codes met and the border file of the
// last computation. None of that is written to a file.
class TARN_API RmCross : public VtSortElement<RmProfile>,
                         public VtLink<RmCross>,
                         public RmProfileHolder {
public:
    static constexpr int TypeCross = tarn::element::Cross;
    // Item flags read by the list: hidden cross sections are skipped by FindSection.
    static constexpr unsigned int FlagHidden = VmItem::FlagHidden;
    // Profile flag that Access asks for when the graph shows marked items only.
    static constexpr unsigned int FlagAlwaysAccess = 0x80000;
    // Right width of a new cross section.
    static constexpr double DefaultRight = RmSection::DefaultRight;
    // Size of the record's fixed part: 66 bytes in version 18, 76 later.
    static unsigned int FixedSize(VmFileVersion version);

    // An empty cross section: section point type 81 at chainage 0, direction 0,
    // widths 0 and 5.0, empty lines and results.
    RmCross();
    // The section point and a copy of every profile; the copy belongs to no list and
    // carries none of the computed state.
    RmCross(const RmCross& other);
    RmCross& operator=(const RmCross&) = delete;
    ~RmCross() override;

    int Compare(const RmProfile*, const RmProfile*) const override { return 0; }

    // The section point: position, chainage (A), direction and widths, and its data.
    // Taking it for changing drops the cached record size and extent.
    RmSection& GetSection() {
        Invalidate();
        return section_;
    }
    const RmSection& GetSection() const { return section_; }
    const RmSection* GetSectionPoint() const override { return &section_; }
    // Takes the other's coordinate, fields, attributes, A, direction and widths.
    void SetSection(const RmSection& section);
    double GetChainage() const { return section_.GetA(); }
    void SetChainage(double chainage);
    const tool::Angle& GetDirection() const { return section_.GetDirection(); }
    void SetDirection(const tool::Angle& direction);
    double GetLeft() const { return section_.GetLeft(); }
    void SetLeft(double left);
    double GetRight() const { return section_.GetRight(); }
    void SetRight(double right);

    double GetCenterOffset() const { return centerOffset_; }
    void SetCenterOffset(double offset);
    // The mean of the non-zero centre heights of the visible profiles, as the last
    // GetArea found it.
    double GetCenterHeight() const { return centerHeight_; }

    // The list that holds the cross section and the file that holds that list; null
    // when there is none.
    RmCrossList* GetList() const;
    RmCrossFile* GetFile() const;
    // The number of profiles.
    unsigned int ProfileAmount() const { return count_; }

    // Computed state of the volume computation.
    double GetBackwardBound() const { return backwardBound_; }
    void SetBackwardBound(double bound) { backwardBound_ = bound; }
    double GetForwardBound() const { return forwardBound_; }
    void SetForwardBound(double bound) { forwardBound_ = bound; }
    RmLine* GetForwardBounder() { return &forwardBounder_; }
    const RmLine* GetForwardBounder() const { return &forwardBounder_; }
    RmLine* GetBackwardBounder() { return &backwardBounder_; }
    const RmLine* GetBackwardBounder() const { return &backwardBounder_; }
    RmLine* GetCutLine() { return &cutLine_; }
    const RmLine* GetCutLine() const { return &cutLine_; }
    RmVolumeSet& GetVolumes() { return volumes_; }
    const RmVolumeSet& GetVolumes() const { return volumes_; }
    std::vector<RmVolumeSet>& GetAreaVolumes() { return areaVolumes_; }
    const std::vector<RmVolumeSet>& GetAreaVolumes() const { return areaVolumes_; }
    VmStringSet& GetSurfaceCodes() { return surfaceCodes_; }
    const VmStringSet& GetSurfaceCodes() const { return surfaceCodes_; }
    const RmMapFile* GetBorderFile() const { return borderFile_; }
    int GetBorderFileId() const { return borderFileId_; }
    // The border map file of a volume computation and its identifier (0 for none).
    void SetBorderFile(const RmMapFile* file, int id) {
        borderFile_ = file;
        borderFileId_ = id;
    }
    unsigned int GetVolumeFlags() const { return volumeFlags_; }
    void SetVolumeFlags(unsigned int flags) { volumeFlags_ = flags; }
    // Forgets the results of the last volume computation: the result sets, the
    // surface codes, the border file and the flags.
    void ClearVolume();

    // The first profile whose T1 equals the code exactly; null when none does.
    RmProfile* FindProfile(const std::string& code) const;
    // The first profile whose T1 matches the space and the code (CompareSpace).
    RmProfile* FindProfile(const std::string& space, const std::string& code) const;
    // Clears the point's Z flag and gives it the height of the profile found at its
    // A; the profile, or null when there is none or it has no height there.
    RmProfile* FindHeight(const std::string& code, RmAZPoint* point) const;
    RmProfile* FindHeight(const std::string& space, const std::string& code,
                          RmAZPoint* point) const;
    // The profile of that exact T1, appended as a new empty one when there is none.
    RmProfile* CreateProfile(const std::string& code);
    // The same by space and code; a new profile gets T1 = SpaceCode(space, code).
    RmProfile* CreateProfile(const std::string& space, const std::string& code);
    // Clears the result's Z flag; the crossing nearest to start of the segment with
    // the profile of that exact T1 into its A and Z. False without such a profile or
    // crossing.
    bool Intersection(const std::string& code, RmAZPoint* result, const RmAZPoint& start,
                      const RmAZPoint& end) const;
    // A and B of the point's plan position along the first profile, other than a
    // "9" profile, whose GetAB answers; that profile, or null when none does.
    const RmProfile* GetAB(RmAZPoint* point) const;

    // When the section point has X and Y: every profile point with neither X nor Y
    // gets the section point moved along the direction by its A and across by -B.
    void CalculateXY();
    // The crossings of every ordered pair of different profiles (more than one point,
    // T1 not "9") become vertices of both.
    void CalcIntersections();
    // RmData::SetFields with the mask on the head and every point of every profile.
    void SetFields(const RmData& source, unsigned int mask);
    // The number of points in all profiles (Amount is the same sum).
    unsigned int PointAmount() const;
    unsigned int Amount() const override;
    // Removes the selected profiles and the selected points, and the profiles left
    // without points by that; the number of points removed. A referenced profile
    // throws "VA_ERROR_FILE_LOCKED". The file is marked modified after each profile
    // removed.
    unsigned int ClearSelected() override;
    // Removes the profile (null: the last one); with destroy it is deleted and null
    // returned, otherwise the caller owns it again. Throws "VA_ERROR_EMPTY_LIST" on a
    // cross section without profiles and "VA_ERROR_FILE_LOCKED" for a referenced
    // profile; null for a profile of another cross section.
    RmProfile* Remove(RmProfile* profile, bool destroy);
    // Takes the profile over and links it in front of before (null: at the end).
    RmProfile* Add(RmProfile* profile, RmProfile* before = nullptr);

    // Every point of every profile that is not hidden and, when the graph shows
    // marked items only, carries FlagAlwaysAccess.
    void Access(RmAccess* access);
    // Every profile; the section point stays where it is.
    void Transform(cairn::Transformation* transformation) override;
    // Every profile, when the cross section should be drawn.
    void Paint(VmPaint* paint) const override;
    // The union of the visible profiles' extents (and the mean centre height); with a
    // graph that builds its own view the profiles' extents in it, else the cached box
    // turned into the graph.
    tool::Box GetArea(VmGraph* graph) override;
    // The union of the profiles' A-Z extents.
    tool::Box GetAZArea() const;
    // The profiles as map elements (RmProfile::PictureLine).
    void Picture(RmMapFile* target, VmGraph* graph) const;

    // The record: the fixed part (66 bytes in version 18, 76 later), the section
    // point's draw data and attributes, every profile, the element end. Reading stops
    // with "VA_ERROR_FILE_FORMAT" when the stream ends before the element end.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;

    // Cutting from map data and the volume zone.
    int CalculateCross(const VmCoord& start, const VmCoord& end, RmMapFile* map, double distance,
                       const std::string& code, double startChainage);
    int AddMapPoints(const RmMapFile* map, double distance, const std::string& t1,
                     const std::string& t3, bool keep);
    void CalcBounders(double start, double end);
    double CalcBounder(double limit, RmCross* neighbour, RmLine* line, bool forward);
    RmCross* GetCorner(VmCoord& u, VmCoord& v, double limit, bool forward);

    // Surface processing.
    void JoinConstructSurfaces();
    void RaiseSurface(const RmProfile* lower, RmProfile* upper);
    void CheckSurfaces(double thin);
    void ContinueSurfaces(const RmVolumeSettings* settings);
    void CreateUpperSurface();
    int CreateCurtain();

    // The earthwork volumes of the cross section (defined with the slices, in
    // tarn/earthwork/cross_volume.cpp). CalcVolume computes the zone between the
    // start and end chainage into the result sets and the section point's "VOL"
    // attributes; without settings it only paints with the limits and border of the
    // last computation. CreateCutProfile fills a profile with the A positions at
    // which the slices change (crossFile: the section runs across the alignment),
    // CreateCutLine one with the crossings of the line a-b with the zone lines and
    // the border, A measured from a less offset; both return the number of points.
    void CalcVolume(double start, double end, RmVolumeSettings* settings, VmControl* control,
                    VmPaint* paint);
    int CreateCutProfile(RmProfile& cut, RmVolumeSettings* settings, bool crossFile) const;
    int CreateCutLine(RmProfile& cut, RmVolumeSettings* settings, const VmCoord& a,
                      const VmCoord& b, double offset) const;

    // The folder into which CreateCurtain and CalcVolume write their trace files
    // "curtain.gt" and "slice.gt"; empty (the default) writes none.
    static void SetTraceFolder(const cairn::Path& folder);
    static cairn::Path GetTraceFolder();

private:
    // CalcIntersections, passing by the walks that the memo knows add nothing.
    void CalcIntersections(RmCrossingMemo* memo);
    // Fixed part of the record after the header: x, y, z, chainage, direction, left,
    // right.
    void ReadSection(VmInput& in);
    void WriteSection(VmOutput& out) const;
    void InitHead();

    double centerOffset_ = 0;
    double centerHeight_ = 0;
    RmSection section_;
    double backwardBound_ = 0;
    double forwardBound_ = 0;
    RmLine forwardBounder_;
    RmLine backwardBounder_;
    RmLine cutLine_;
    RmVolumeSet volumes_;
    std::vector<RmVolumeSet> areaVolumes_;
    VmStringSet surfaceCodes_;
    const RmMapFile* borderFile_ = nullptr;
    int borderFileId_ = 0;
    unsigned int volumeFlags_ = 0;
};
