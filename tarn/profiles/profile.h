#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cairn/box.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/profiles/profilepoint.h"

class RmAccess;
class RmLine;
class RmMapFile;
class RmSection;
class VmControl;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// What a profile asks of the element that holds it, a cross section: the section
// point, whose A is the cross section's chainage. The cross sections implement it;
// a profile held by anything else has no chainage of its own.
class TARN_API RmProfileHolder {
public:
    virtual ~RmProfileHolder() = default;
    virtual const RmSection* GetSectionPoint() const = 0;
};

// One surface line of a cross section or of a longitudinal section: points ordered
// by A, each with a height Z. The profile owns its points and its head point (the
// sentinel), which carries the profile's own data: T1 is its name, a code string of
// an optional space name and a surface code ("A:11"), and its flags always include
// 0x9000. The links chain the profile into a cross section, which owns it.
//
// Unless the profile is free-ordered (T1 exactly "9", or FlagFreeOrder), its points
// are in ascending A and no two lie closer than 1e-9 in A; Add keeps that. A
// record read from a file keeps the points in file order.
class TARN_API RmProfile : public VtListElement<RmProfilePoint>, public VtLink<RmProfile> {
public:
    static constexpr int TypeProfile = tarn::element::Profile;
    // Element flags; the record keeps only the low 8 bits, so these live in memory.
    static constexpr unsigned int FlagHidden = VmItem::FlagHidden;
    static constexpr unsigned int FlagFreeOrder = 0x40000;
    static constexpr unsigned int FlagAlwaysDraw = 0x80000; // also under graph flag 2
    // Points closer than this in A are the same point.
    static constexpr double SameA = 1e-9;
    // The code of a profile of free points, drawn point by point.
    static constexpr const char* FreeCode = "9";
    static constexpr const char* ConstructCode = "11";
    // Option of the settings point's label options: segment labels only at selected
    // points.
    static constexpr unsigned int OptionLabelSelected = 0x1;
    // Label switch of the settings point for line, section and profile points.
    static constexpr unsigned int SwitchLabels = 0x2;
    // Fields written with every point (T2 to T6); T1 comes from the head.
    static constexpr unsigned int MaskPointFields = 62;

    RmProfile();
    explicit RmProfile(const std::string& code);
    // T1 is the code string of the space and the code ("space:code", the code alone
    // for an empty space).
    RmProfile(const std::string& space, const std::string& code);
    // The head's six fields and a copy of every point, in order; the copy belongs to
    // no cross section.
    RmProfile(const RmProfile& other);
    // The longitudinal profile of a line from a start chainage: the head takes the
    // line's fields; "START_SECTION" of the line replaces the start. Every point but
    // arc centres becomes a profile point, A its chainage along the line: arcs by
    // their radius times their sweep in the arc's sense, straight pieces by their
    // plan length; each point at least 0.0001 after its predecessor.
    RmProfile(const RmLine& line, double start);
    RmProfile& operator=(const RmProfile&) = delete;
    ~RmProfile() override = default;

    // Creates the head point (type 91, flags 0x9000) and zeroes the centre values.
    void Initialize();

    // Takes the point over and files it by A, directly before the successor when one
    // is given and the order allows it. A point within 1e-9 of one already there is
    // deleted and the one there returned: callers use the result.
    RmProfilePoint* Add(RmProfilePoint* point, RmProfilePoint* successor = nullptr);
    // Removes the point (null: the last one); with destroy it is deleted and null
    // returned. Throws "VA_ERROR_EMPTY_LIST" on an empty profile and
    // "VA_ERROR_FILE_LOCKED" for a referenced point.
    RmProfilePoint* Remove(RmProfilePoint* point, bool destroy);
    // Removes (and deletes) the point and every point after it (after) or before it;
    // the number removed. The head removes nothing. Points removed before a locked
    // one stay removed.
    int RemoveFromPoint(RmProfilePoint* point, bool after);
    unsigned int ClearSelected() override;
    // The first point whose T6, read as a decimal integer, equals the index.
    RmProfilePoint* FindIndex(int index) const;

    // The height at the point's A (within 0.0005 of a point: that point's height), set
    // with SetZ. False with fewer than two points or where the profile has no
    // segment; the point then stays.
    bool Height(RmAZPoint* point) const;
    // The crossing of the segment start-end (in the A-Z plane) with the profile
    // nearest to start (farthest: the farthest), into result's A and Z.
    bool Intersection(RmAZPoint* result, const RmAZPoint& start, const RmAZPoint& end,
                      bool farthest) const;
    // Inserts the crossings of this profile and the other into both; the new points
    // get their plan position from the section point (moved by A along its
    // direction). Returns the number of crossings found.
    int CalcIntersections(const RmSection& section, RmProfile* other);
    void ChangeHeight(double dz);
    // Adds a point the horizontal distance before the first point (flags bit 0) or
    // after the last, its height falling by distance times slope; null on an empty
    // profile.
    static constexpr int ContinueFirst = 0x1;
    RmProfilePoint* Continue(double distance, double slope, int flags);
    // Cuts the profile to A between from and to; ends outside move onto the bounds
    // with interpolated heights (and plan positions), and no two points are left
    // within 1e-9 in A.
    void Clip(double from, double to);
    // Chainage A and signed offset B of the point's plan position along the profile's
    // plan line (B positive on the left; at an outer corner the distance to the
    // corner, signed by the outer side). Returns the end point of the segment that
    // answered; null with fewer than two points or when none did.
    const RmProfilePoint* GetAB(RmAZPoint* point) const;
    // The plan position and height at the point's A (A from the first point's on);
    // returns the end point of the segment used, null outside the profile.
    const RmProfilePoint* GetXYZ(RmAZPoint* point) const;

    // The head takes the fields of the mask; every point takes each field i whose bit
    // is set, but keeps a field it has when bit 8 + i is set too.
    void SetFields(const RmData& source, unsigned int mask);
    // Field T(index + 1) of the head.
    void SetString(int index, const std::string& value) override;
    std::string GetString(int index) const override;
    void SetString(int index, const std::string& prefix, const std::string& value);
    std::string GetString(const std::string& name) const override;
    // T1 has a space name.
    bool HasSpace() const;
    bool IsConstruct() const;
    // The picture code of a surface code: 9000 + n for the code n up to 100, 9000 +
    // n - 100 above ("11" and "A:114" give "9011" and "9014").
    static std::string GetPictureCode(const std::string& code);
    bool IsFreeOrder() const;

    void Transform(cairn::Transformation* transformation) override;
    void Access(RmAccess* access);

    // Centre offset (A) at which the centre height is taken when the extent is built.
    double GetCenterOffset() const { return centerOffset_; }
    void SetCenterOffset(double offset);
    double GetCenterHeight() const { return centerHeight_; }

    // Plan extent of the points (a gap point followed by a gap point left out), with
    // a graph in its view: A-Z in the section view, the map otherwise.
    tool::Box GetArea(VmGraph* graph) override;
    // Extent of the A-Z view coordinates.
    tool::Box GetAZArea() const;

    // The record: header (6 bytes in version 18; 20 later: type, low 8 flag bits,
    // size, point count, 8 reserved), the head's data with all fields, every point
    // with T2 to T6, element end. Reading stops with "VA_ERROR_FILE_FORMAT" and the
    // offset when the stream ends before the element end; the points take T1 from
    // the head. A version 13 stream is refused.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;

    void Paint(VmPaint* paint) const override;
    // The profile as map elements: a line (or, for free points, points) with T1 and
    // the picture code in T3, labelled segments as text points.
    void PictureLine(RmMapFile* target, VmGraph* graph) const;
    // The text of a segment label code ("#SLOPE2", "#DXY", "#DZ", "#text") for the
    // segment from one point to the next; false for a code without "#".
    static bool SegmentLabel(std::string_view code, const RmAZPoint& from, const RmAZPoint& to,
                             std::string& text);

private:
    friend class RmProfileHeights;
    RmProfilePoint* Search(RmProfilePoint* point);
    bool IsSorted() const;
    // The nearest (farthest) crossing of start-end with the profile's segments from
    // the cursor on; with skipStart hits at start itself do not count. With sorted
    // the scan starts at the cursor and ends past the segment's A range, and the
    // cursor moves on for the next, later segment.
    bool Hit(const RmProfilePoint*& cursor, bool sorted, const RmAZPoint& start,
             const RmAZPoint& end, bool farthest, bool skipStart, RmAZPoint* result) const;
    bool Overlaps(double a0, double a1) const;

    double centerOffset_ = 0;
    double centerHeight_ = 0;
};

// Heights of one profile asked at ascending A, each the answer RmProfile::Height
// gives: the walk goes on from the segment of the last answer instead of searching
// from the first point every time, so that a run of slices across a section costs
// the points once. A profile in free order, or whose points are not in ascending A,
// is searched from the first point every time. The profile must not change while
// its heights are walked.
class TARN_API RmProfileHeights {
public:
    explicit RmProfileHeights(const RmProfile& profile);
    // Starts over on another profile; the arrays are kept for it.
    void Reset(const RmProfile& profile);

    // The height at a, not less than the A of the previous call; false where the
    // profile has none (see RmProfile::Height).
    bool Height(double a, double& z);
    // Height for each of n offsets in ascending order: z[i] and found[i] (1 or 0).
    void Heights(const double* a, std::size_t n, double* z, unsigned char* found);
    const RmProfile& GetProfile() const { return *profile_; }
    // Some point is a gap point (or the profile is not sorted): then a height at
    // both ends of a piece does not mean one in between.
    bool HasGaps() const { return gaps_; }

private:
    bool Walk(double a, double& z);

    const RmProfile* profile_;
    bool sorted_;
    bool gaps_ = true;
    // The points of a sorted profile: A, height and gap flag, and the segment the
    // walk has come to.
    std::vector<double> a_;
    std::vector<double> z_;
    std::vector<unsigned char> gap_;
    std::size_t cursor_ = 0;
    // The last answer: the end of one slice is the start of the next.
    double lastA_ = 0;
    double lastZ_ = 0;
    bool lastFound_ = false;
    bool asked_ = false;
};
