#pragma once

#include <array>
#include <string>

#include "platform/fellbase/coord.h"
#include "platform/fellbase/stringset.h"
#include "tarn/base/export.h"
#include "tarn/volume/volume.h"

class RmMapFile;
namespace cairn {
class Config;
}

// What steers an earthwork computation, filled in by the host: the flags, which
// surfaces take part, the border areas, the chainage range, the limits of thin
// layers and how construction surfaces are continued; and the results of the whole
// computation by border area name (groups).
//
// The border map file is the host's: the settings hold a counted reference to it
// (the file's reference count, which keeps it from being removed while it is
// referenced). Every copy of the settings holds a reference of its own, and each is
// released exactly once: by SetBorder with another file, by assignment, or when the
// settings are destroyed. The host keeps the file alive while any settings refer to it.
class TARN_API RmVolumeSettings {
public:
    static constexpr unsigned int FlagCleanEdge = 1;
    // Copied into a cross section's result set (RmVolume::FlagAllVolumes).
    static constexpr unsigned int FlagAllVolumes = 2;
    // Copied into the result set; rock of canals is judged by its average thickness,
    // and the results of single slices stay out of the groups.
    static constexpr unsigned int FlagCanalAverage = 4;
    static constexpr unsigned int FlagSubTotals = 8;
    static constexpr unsigned int FlagSlopeAreas = 16;
    static constexpr unsigned int FlagArrayResult = 32;
    static constexpr unsigned int FlagSeparateAreas = 64;
    static constexpr unsigned int FlagDeltaHeights = 128;
    static constexpr unsigned int FlagHorizontal = 256;
    // Continue the surfaces of cross sections before computing (cross-section files).
    static constexpr unsigned int FlagContinueSurfaces = 512;
    // Continue the canal bottoms as well.
    static constexpr unsigned int FlagContinueCanals = 1024;
    static constexpr unsigned int FlagPickLine = 2048;
    // Corners between cross sections are found with FindCornerSection.
    static constexpr unsigned int FlagSharpCorners = 4096;
    // FlagCleanEdge, FlagSubTotals, FlagSlopeAreas, FlagArrayResult, FlagSeparateAreas,
    // FlagDeltaHeights, FlagHorizontal and FlagPickLine have no effect inside the
    // library: they belong to the host's reports.
    static constexpr unsigned int DefaultFlags = FlagCleanEdge | FlagCanalAverage | FlagArrayResult;

    // The selection mode that takes every surface, whatever the selection set holds.
    static constexpr int SelectAll = 1;

    // One entry of the table by which construction surfaces are continued.
    struct Continuation {
        std::string code;
        int mode = 0;
        double slope = 0.0;
    };
    static constexpr std::size_t ContinuationCount = 7;
    static constexpr std::size_t CanalSlopeCount = 3;

    // The section of the configuration store that Load and Save use; the keys are
    // listed at Save.
    static constexpr const char* Section = "VOLUME";

    explicit RmVolumeSettings(std::string const& name = {});
    RmVolumeSettings(const RmVolumeSettings& other);
    RmVolumeSettings& operator=(const RmVolumeSettings& other);
    // A moved-from object refers to no border file.
    RmVolumeSettings(RmVolumeSettings&& other) noexcept;
    RmVolumeSettings& operator=(RmVolumeSettings&& other) noexcept;
    ~RmVolumeSettings();

    bool HasFlag(unsigned int bits) const { return (flags & bits) != 0; }

    // Releases the old border file and takes a reference to the new one (null: none).
    // True when the new file has a closed line (more than two points, the ends within
    // 1e-9 in plan) with an arc centre (a point with item flag 0x8000) among its points.
    bool SetBorder(RmMapFile const* file);
    RmMapFile const* GetBorder() const { return border_; }
    // The name is cleared. Without a border file every position is inside; else
    // whether it lies in a closed line of the border file, whose name it gives
    // (RmMapFile::InsideBorder).
    bool InsideBorder(VmCoord const& at, std::string& area) const;
    // Two lines of the border file (of two points or more) overlap: their boundaries
    // cross farther than 0.001 from the ends of both segments, or an inside point of
    // one lies inside the other within 0.001 (RmLine::Overlaps).
    bool CheckBorderOverlap() const;

    // Whether a surface name takes part: always with selection mode SelectAll, an
    // empty selection or the selection {"*"}; otherwise when a pattern matches the
    // name, whose code part is cut at its first "." (a sub-code 11.2 counts as 11):
    //   "*"            every name;
    //   the cut name itself;
    //   and only for a name with a space ("A:11"):
    //   ":" and "*:*"  every such name;
    //   ":C" and "*:C" a code part equal to C;
    //   "S:" and "S:*" a space part equal to S.
    bool SelectedSurface(std::string const& name) const;
    // Removes every row of the set whose name is not a selected surface.
    void CheckVolumes(RmVolumeSet& set) const;

    // Reads the settings from the section "VOLUME" of the store; a key that is
    // missing, and a number key whose text is no number, leave the value as it is.
    // The border file and the groups are not stored.
    void Load(cairn::Config const& config);
    // Loads from the host's settings (cairn::Settings).
    void Load();
    // Writes every stored value into the section "VOLUME", in one write of the store's
    // file; false when the file could not be written (the store's memory holds the
    // values either way). Keys, with their types:
    //   VolumeFlags            the flag word (a 32-bit integer; bit 31 reads as negative)
    //   VolumeName             text
    //   VolumeSelectMode       integer
    //   VolumeSurfaces         the selection set: its patterns separated by ";", with
    //                          "\;" for a ";" and "\\" for a "\" inside a pattern, and
    //                          "\s" and "\t" for a blank and a tab at a pattern's ends
    //   VolumeThinLimit, VolumeThinSlopeLimit, VolumeRockSlopeLimit,
    //   VolumeStart, VolumeEnd, VolumeHostValue                       reals
    //   VolumeHostNumber       integer
    //   VolumeCanalPattern     text
    //   VolumeContinueDistance real
    //   VolumeCanalSlope1 to VolumeCanalSlope3                         reals
    //   VolumeContinueCode1 to 7 (text), VolumeContinueMode1 to 7 (integer),
    //   VolumeContinueSlope1 to 7 (real): the continuation table
    // Reals are written as the shortest text that reads back to the same value; one
    // that is not finite is written empty, and reading it leaves the value as it is.
    // Texts lose blanks at their ends, and a line break inside becomes a blank.
    bool Save(cairn::Config& config) const;
    // Saves into the host's settings (cairn::Settings).
    bool Save() const;

    unsigned int flags = DefaultFlags;
    std::string name;
    // SelectAll takes every surface; any other value uses the selection set.
    int selectMode = 0;
    // Below this average thickness a canal's rock is thin.
    double thinLimit = RmVolumeSet::DefaultThinLimit;
    double thinSlopeLimit = RmVolumeSet::DefaultThinSlopeLimit;
    double rockSlopeLimit = 5.0;
    // The chainage range of the computation.
    double startChainage = 0.0;
    double endChainage = 0.0;
    // Kept for the host, not used by the library.
    double hostValue = 0.0;
    int hostNumber = 0;
    // Surface name patterns (see SelectedSurface).
    VmStringSet selection;
    // The results of the whole computation by border area name.
    RmVolumeGroup groups;
    // Which construction surfaces are canal bottoms to be continued.
    std::string canalPattern = "*:11";
    double continueDistance = 100.0;
    std::array<double, CanalSlopeCount> canalSlopes{5.0, 0.0, 1.0};
    std::array<Continuation, ContinuationCount> continuation{{
        {"1", 0, 0.0},
        {"2", 0, 0.0},
        {"11", 0, -1.0},
        {"11", 0, 1.0},
        {"3", 0, 0.0},
        {"4", 0, 0.0},
        {"5", 0, 0.0},
    }};

private:
    // The border file's reference count is bookkeeping of the file list, not part of
    // the file's contents, so a file the settings only read is still counted.
    static void Take(RmMapFile const* file);
    static void Release(RmMapFile const* file);

    RmMapFile const* border_ = nullptr;
};
