#pragma once

#include "platform/cairn/angle.h"
#include "platform/cairn/box.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/sections/section.h"

class RmAccess;
class RmMapFile;
class VmControl;
class VmGraph;
class VmPaint;

// The stations of an alignment in ascending chainage A. The list owns its sections
// and its sentinel section, which holds the list's defaults: left and right (the
// file's "LEFT" and "RIGHT") and, in its fields, the list's own data (T2 the number
// of the alignment line, "LINE"; T3 the code that draws the alignment).
//
// The list is an alignment of its own: chainage and offset are laid along the
// chords between successive sections, at the sections' own chainages, and the
// polyline through the sections is drawn with ticks and chainage labels.
class TARN_API RmSectionList : public VtListElement<RmSection> {
public:
    static constexpr int TypeSectionList = tarn::element::SectionList;
    // Sections of the same type closer than this in A are the same station.
    static constexpr double SameChainage = 0.001;
    // Length of the tick drawn across a station.
    static constexpr double TickLength = 5.0;
    // The line draw data whose lines get ticks.
    static constexpr const char* TickDrawCode = "9072";

    explicit RmSectionList(VmElement* parent = nullptr);
    // The sentinel's left, right and fields, and a copy of every section; the copy
    // has no parent.
    RmSectionList(const RmSectionList& other);
    RmSectionList& operator=(const RmSectionList&) = delete;
    ~RmSectionList() override = default;

    // Takes the section over and files it by A: a section of the same type whose A
    // lies within SameChainage is removed and deleted and the new one takes its
    // place; otherwise the new one goes in front of the first section with a greater
    // A (behind those with an equal A). Returns the section. When the section to be
    // replaced is referenced, "VA_ERROR_FILE_LOCKED" is thrown and the new section is
    // deleted: the list took it over.
    RmSection* Add(RmSection* section);
    // Removes the section (null: the last one); with destroy it is deleted and null
    // returned, otherwise the caller owns it again. Throws "VA_ERROR_EMPTY_LIST" on
    // an empty list and "VA_ERROR_FILE_LOCKED" for a referenced section. Null when
    // the section is not in this list.
    RmSection* Remove(RmSection* section, bool destroy);

    // A of the first and of the last section; 0 for an empty list.
    double StartSection() const;
    double EndSection() const;

    // Chainage A and offset B of the point's plan position along the chords; B is
    // positive on the left of the direction of travel. False with fewer than two
    // sections of different A (then A and B stay); B is 1e100 when no chord takes
    // the position.
    bool GetAB(RmAZPoint* point) const;
    // The position of the point's A and B along the chords (X, Y and Z; Z
    // interpolated in A); before the first section along the first chord, beyond the
    // last along the last one. Returns the direction across the alignment there (the
    // chord's direction plus a quarter turn), 0 and the point unchanged with fewer
    // than two sections of different A.
    tool::Angle GetXYZ(RmAZPoint* point) const;

    // Every section's field T(index + 1) becomes its A with the given decimals.
    void UpdateFields(int index, int decimals);
    // Removes and deletes every cross-section station (type 81) whose A lies strictly
    // between the two values.
    void RemoveCrossSections(double from, double to);
    // Hands every section to the visitor, unless the list is hidden.
    void Access(RmAccess* access);

    // The list record: header, every section, element end. Reading appends in the
    // order of Add; a stream that ends before the element end is a format error.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;
    tool::Box GetArea(VmGraph* graph) override;
    void Paint(VmPaint* paint) const override;
    // The sections as map elements: the alignment line, a tick per station and,
    // when the view labels chainages, a text per section.
    void Picture(RmMapFile* target, VmGraph* graph) const;

    // The label of a chainage as Paint and Picture draw it, with the settings'
    // decimals when the value has a fractional part at them, else without decimals.
    static std::string ChainageLabel(double chainage, int decimals);
};
