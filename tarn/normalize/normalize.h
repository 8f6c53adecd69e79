#pragma once

#include <string>

#include "tarn/base/export.h"

namespace cairn {
class Config;
}

// The settings of the clean-up of a map file (RmMapFile::Normalize): which steps run,
// and their parameters. The host keeps them in its configuration store.
//
// Steps, in the order in which they run (a step runs when its flag is set):
//   FlagSort            0x8     points and lines sorted by the sort specification
//   FlagDuplicates      0x1     duplicate points removed (same options)
//   FlagArcs            0x2000  arc codes of lines turned into arcs; FlagArcMiddle
//                               (0x2) keeps the middle point of three-point arcs
//   FlagAttributeOrder  0x10    attributes put into the order of their code (needs a
//                               code file)
//   FlagOrient          0x20    closed lines turned so that their signed area has
//                               the sign of the line orientation
//   FlagNumbering       0x40    lines cut where the point numbering breaks
//   FlagTextAngles      0x80    text angles of points turned by the rotate mode
//   FlagAreaTexts       0x100   area identifier texts reformatted
//   FlagFilledAreas     0x200   closed lines of filled codes marked "71" (needs a
//                               code file)
//   FlagArcCentres      0x800   arc centres of lines copied into the point list
//   FlagDegenerate      0x4000  degenerate lines dissolved, arc marks cleared
// Other bits mean nothing here.
//
// Settings keys (Load and Save handle them in this order; a missing key gives the
// value in brackets, "current" keeps the field as it is):
//   NormalizeAreaCode (current), NormalizeAreaCity (current), NormalizeAreaFormat
//   (current), NormalizeFlag (0), NormalizeRotate (0), NormalizeSort (current),
//   NormalizeLine (0), NormalizeSame (0).
// So a record loaded from settings without "NormalizeLine" has line orientation 0,
// which turns no line, unlike a newly made one (1).
//
// Texts of any length are kept whole: the area codes, the area city, the formats,
// the patterns and the texts of the area step are not cut to a buffer size (the
// limits that remain are 49 groups and 50 patterns in a group).
class TARN_API RmNormalize {
public:
    static constexpr unsigned int FlagDuplicates = 0x1;
    static constexpr unsigned int FlagArcMiddle = 0x2;
    static constexpr unsigned int FlagSort = 0x8;
    static constexpr unsigned int FlagAttributeOrder = 0x10;
    static constexpr unsigned int FlagOrient = 0x20;
    static constexpr unsigned int FlagNumbering = 0x40;
    static constexpr unsigned int FlagTextAngles = 0x80;
    static constexpr unsigned int FlagAreaTexts = 0x100;
    static constexpr unsigned int FlagFilledAreas = 0x200;
    static constexpr unsigned int FlagArcCentres = 0x800;
    static constexpr unsigned int FlagArcs = 0x2000;
    static constexpr unsigned int FlagDegenerate = 0x4000;
    // Every step that RmMapFile::Normalize performs.
    static constexpr unsigned int StepsBuilt =
        FlagSort | FlagDuplicates | FlagArcs | FlagAttributeOrder | FlagOrient | FlagNumbering |
        FlagTextAngles | FlagAreaTexts | FlagFilledAreas | FlagArcCentres | FlagDegenerate;

    explicit RmNormalize(unsigned int flags = 0) : flags_(flags) {}
    RmNormalize(const RmNormalize&) = default;
    RmNormalize& operator=(const RmNormalize&) = default;
    ~RmNormalize() = default;

    // Reads or writes the eight keys in the section. A null store is the host's
    // settings (cairn::Settings::GetConfig()). Save writes all keys in one batch.
    void Load(cairn::Config* config, const std::string& section);
    void Save(cairn::Config* config, const std::string& section) const;

    // The steps that run under a step mask: the flags, or, when the mask is not 0,
    // the flags that are set in both.
    unsigned int Steps(unsigned int mask) const { return mask != 0 ? flags_ & mask : flags_; }

    unsigned int GetFlags() const { return flags_; }
    void SetFlags(unsigned int flags) { flags_ = flags; }
    // The wanted sign of the area of closed lines; 0 turns nothing.
    int GetLineOrientation() const { return lineOrientation_; }
    void SetLineOrientation(int orientation) { lineOrientation_ = orientation; }
    // 0 leaves text angles alone; 1 gives pi/2 - a, 2 d - pi/2, 3 d + pi/2 (d the
    // angle brought into [0, 2 pi)); other modes keep the angle.
    int GetRotateMode() const { return rotateMode_; }
    void SetRotateMode(int mode) { rotateMode_ = mode; }
    // The options of the duplicate removal.
    int GetSameOptions() const { return sameOptions_; }
    void SetSameOptions(int options) { sameOptions_ = options; }
    // The sort specification (RmSort).
    const std::string& GetSortKeys() const { return sortKeys_; }
    void SetSortKeys(const std::string& keys) { sortKeys_ = keys; }
    // Groups of patterns of the area texts, separated by ";", patterns by ",".
    const std::string& GetAreaCodes() const { return areaCodes_; }
    void SetAreaCodes(const std::string& codes) { areaCodes_ = codes; }
    // The fixed first part of area identifiers (empty: taken from the text).
    const std::string& GetAreaCity() const { return areaCity_; }
    void SetAreaCity(const std::string& city) { areaCity_ = city; }
    // One output format for each group, separated by ";".
    const std::string& GetAreaFormats() const { return areaFormats_; }
    void SetAreaFormats(const std::string& formats) { areaFormats_ = formats; }

private:
    unsigned int flags_ = 0;
    int lineOrientation_ = 1;
    int rotateMode_ = 0;
    int sameOptions_ = 0;
    std::string sortKeys_;
    std::string areaCodes_;
    std::string areaCity_;
    std::string areaFormats_;
};

// The settings of the host's conversion of texts. The library keeps, loads and saves
// them; it has no conversion of its own.
//
// Settings keys, read and written in this order (a missing key gives the value in
// brackets, "current" keeps the field): TextConvertMode (0), TextConvertFlag (1),
// TextConvertDist (0.0, written with 3 decimals), TextConvertCode (current),
// TextConvertPoint (current).
class TARN_API RmTextConvert {
public:
    explicit RmTextConvert(int mode = 0) : mode_(mode) {}
    RmTextConvert(const RmTextConvert&) = default;
    RmTextConvert& operator=(const RmTextConvert&) = default;
    ~RmTextConvert() = default;

    // As RmNormalize::Load and Save.
    void Load(cairn::Config* config, const std::string& section);
    void Save(cairn::Config* config, const std::string& section) const;

    int GetMode() const { return mode_; }
    void SetMode(int mode) { mode_ = mode; }
    const std::string& GetCode() const { return code_; }
    void SetCode(const std::string& code) { code_ = code; }
    const std::string& GetPoint() const { return point_; }
    void SetPoint(const std::string& point) { point_ = point; }
    double GetDistance() const { return distance_; }
    void SetDistance(double distance) { distance_ = distance; }
    int GetFlag() const { return flag_; }
    void SetFlag(int flag) { flag_ = flag; }

private:
    int mode_ = 0;
    std::string code_;
    std::string point_;
    double distance_ = 0.0;
    int flag_ = 1;
};
