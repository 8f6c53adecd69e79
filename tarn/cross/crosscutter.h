#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cairn/angle.h"
#include "platform/fellbase/coord.h"
#include "tarn/base/export.h"

class RmCross;
class RmCrossList;
class RmLine;
class RmMapFile;
class VmControl;

// Cuts cross sections out of the points and lines of one map file
// (RmCross::CalculateCross). Built with an index, it files the map's points, the
// vertices of its "9" lines and the pieces of its lines (gaps left out) in a plan
// grid once, so that each cut looks only at what lies near its section segment,
// grown by the near-miss distance of the cut; the candidates are visited in the
// order of the map's lists, so the result is the same as that of a walk over every
// point and line. Without an index every point and line is visited.
//
// The cutter refers to the map without owning it: the map must outlive the cutter
// and must not change while the cutter is in use.
class TARN_API RmCrossCutter {
public:
    // A line vertex within this of the crossing of its piece's line with the section
    // line is taken when the piece misses the section segment.
    static constexpr double NearMiss = 0.002;

    RmCrossCutter(const RmMapFile& map, bool indexed);
    RmCrossCutter(const RmCrossCutter&) = delete;
    RmCrossCutter& operator=(const RmCrossCutter&) = delete;
    ~RmCrossCutter();

    // The cut of RmCross::CalculateCross: the profiles of the lines that cross the
    // segment start-end and, when distance is not negative, the map points (and the
    // vertices of "9" lines) nearer than distance to it in the profile "9"; A is
    // startChainage plus the position along the segment. Only lines (and points)
    // whose T1 is code take part, all when code is empty. The number of points added.
    int Cut(RmCross& cross, const VmCoord& start, const VmCoord& end, double distance,
            const std::string& code, double startChainage) const;

    // A station of an alignment line: its chainage, its plan position (with the
    // height of the line there when the line has heights) and the direction of its
    // section line, the line's direction turned by a quarter turn to the left: across
    // a straight piece, through the centre on an arc, on the bisector of the two
    // pieces at a vertex.
    struct Station {
        double chainage = 0;
        VmCoord at;
        tool::Angle direction;
    };
    // The station at a chainage of the line (its start chainage, "START_SECTION",
    // plus the running length in plan). False when the line has no length or the
    // chainage lies more than 0.001 outside it; a chainage within that is taken at
    // the nearer end.
    static bool StationAt(const RmLine& alignment, double chainage, Station& station);
    // The stations of one alignment at many chainages: the line's pieces are taken
    // once, where StationAt takes them at every call. The line must outlive it and
    // not change while it is used.
    class TARN_API Stations {
    public:
        explicit Stations(const RmLine& alignment);
        Stations(const Stations&) = delete;
        Stations& operator=(const Stations&) = delete;
        ~Stations();
        // As StationAt.
        bool At(double chainage, Station& station) const;

    private:
        struct Impl;
        std::unique_ptr<Impl> impl_;
    };
    // The chainage range of the line: its start chainage and that plus its length.
    static void ChainageRange(const RmLine& alignment, double& first, double& last);
    // Chainages first + k interval (k = 0, 1, ...; each computed from k, never by
    // adding) within [max(first, from), min(last, to)], a bound met within 0.001
    // included. Empty for an interval that is not above 0 or a count above limit
    // (then tooMany is set).
    static std::vector<double> Chainages(double first, double last, double interval, double from,
                                         double to, std::size_t limit, bool& tooMany);

    // A cross section at every station of the list of chainages along the
    // alignment: section point at the station (A the chainage), left width -left and
    // right width right, cut from the map with the distance limit (negative: no map
    // points) and the code filter. Profiles left without points are dropped. The
    // cross sections are added to the list; the number added. A chainage without a
    // station (see StationAt) is skipped.
    int CutAlong(const RmLine& alignment, const std::vector<double>& chainages, double left,
                 double right, double distance, const std::string& code, RmCrossList& list,
                 VmControl* control) const;

private:
    struct Index;
    const RmMapFile& map_;
    std::unique_ptr<Index> index_;
};
