#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/cairn/angle.h"
#include "platform/cairn/convert.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/strings.h"
#include "tarn/base/constants.h"
#include "tarn/codes/attributesort.h"
#include "tarn/codes/code.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/codelist.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/attrib.h"
#include "tarn/normalize/normalize.h"

// RmMapFile::Normalize and its steps. The steps run in the order of the flag table
// of RmNormalize; each returns how many changes it counts and sets `changed` for any
// change at all, counted or not, so that the file is marked modified whenever it was
// changed.

namespace {

constexpr double HalfPi = 1.5707963267948966;

// The closing test of steps 5 and 9: first and last point less than 1e-9 apart in plan.
bool EndsMeet(const RmLine* line) {
    return line->First()->Distance(*line->Last(), 3) < VmCoord::Tolerance;
}

template <class List> std::vector<const void*> Order(const List* list) {
    std::vector<const void*> order;
    for (auto* item = list->First(); item != list->End(); item = item->GetNext())
        order.push_back(item);
    return order;
}

// The point number of step 6: field T4 as an integer, 0 when it is no number.
int PointNumber(const RmPoint* point) {
    return cairn::ConvertInt(point->GetString(tarn::field::T4), 0, 10);
}

bool IsCentre(const RmPoint* point) {
    return point->HasItemFlag(VmItem::FlagCentre);
}

} // namespace

namespace {

// Step 8 takes at most this many groups, and patterns in a group.
constexpr int AreaGroups = 49;
constexpr int AreaPatterns = 50;

int SortStep(RmMapFile& file, const std::string& keys, bool& changed) {
    const auto points = Order(file.GetPoints());
    const auto lines = Order(file.GetLines());
    file.Sort(keys, 0);
    if (Order(file.GetPoints()) != points || Order(file.GetLines()) != lines)
        changed = true;
    return 0;
}

// What the arc step may change in the lines: their points with positions, flags
// and arc codes.
std::vector<double> ArcShape(const RmLineList& lines) {
    std::vector<double> shape;
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        shape.push_back(static_cast<double>(line->Amount()));
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
            shape.insert(shape.end(), {p->X(), p->Y(), p->Z(), static_cast<double>(p->GetFlags()),
                                       static_cast<double>(p->GetCoordFlags()),
                                       static_cast<double>(p->GetString(tarn::field::T6).size())});
            shape.push_back(cairn::ConvertInt(p->GetString(tarn::field::T6)));
        }
    }
    return shape;
}

// The arc codes become arcs; the step counts 1 when it changed anything (a run that
// changes nothing is no change, nor does it mark the file modified).
int ArcStep(RmLineList& lines, bool keepMiddle, bool& changed) {
    const std::vector<double> before = ArcShape(lines);
    lines.ConvertArcs(RmLine::OptionArcCodes | RmLine::OptionCloseCodes |
                      (keepMiddle ? RmLine::OptionKeepMiddle : 0u));
    if (ArcShape(lines) == before)
        return 0;
    changed = true;
    return 1;
}

int OrientStep(RmLineList& lines, int orientation, bool& changed) {
    int count = 0;
    for (RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        if (line->Amount() < 3 || !EndsMeet(line))
            continue;
        if (line->CalcArea(RmLine::OptionSignedArea) * orientation < 0.0) {
            line->Turn();
            ++count;
            changed = true;
        }
    }
    return count;
}

// The point at which the numbering of the line breaks (where the line is to be cut),
// or null. Centre points do not take part: an arc is judged by the numbers of its
// start and its end, and where it breaks the cut falls at its centre (Split then
// drops the arc). Runs may count up or down by one, so a turned line stays whole;
// the first step fixes the direction. The closing point of a closed line repeats the
// first number and is no break.
RmPoint* NumberingBreak(RmLine* line) {
    const bool closed = line->Closed(3);
    RmPoint* previous = line->First();
    int step = 0;
    for (RmPoint* p = previous->GetNext(); p != line->End(); p = p->GetNext()) {
        if (IsCentre(p) && p->GetNext() != line->End())
            continue;
        if (closed && p == line->Last())
            break;
        const long long difference = static_cast<long long>(PointNumber(p)) - PointNumber(previous);
        const bool unit = difference == 1 || difference == -1;
        if (!unit || (step != 0 && difference != step))
            return IsCentre(p->GetPrev()) && p->GetPrev() != line->First() ? p->GetPrev() : p;
        step = static_cast<int>(difference);
        previous = p;
    }
    return nullptr;
}

int NumberingStep(RmLineList& lines, bool& changed) {
    int count = 0;
    for (RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        if (line->Amount() < 2)
            continue;
        if (line->Amount() == 3 && IsCentre(line->First()->GetNext()))
            continue;
        RmPoint* at = NumberingBreak(line);
        if (!at)
            continue;
        // A centre flag on the first point means nothing, but Split would drop that
        // point as a trailing centre when the cut follows it.
        if (!IsCentre(at) && at->GetPrev() == line->First())
            line->First()->ClearItemFlag(VmItem::FlagCentre);
        RmLine* rest = line->Split(at, false);
        if (!rest)
            continue;
        lines.Add(rest);
        ++count;
        changed = true;
    }
    return count;
}

int TextAngleStep(RmPointList& points, int mode, bool& changed) {
    int count = 0;
    for (RmPoint* p = points.First(); p != points.End(); p = p->GetNext()) {
        if (!p->GetDrawData())
            continue;
        const tool::Angle angle = p->GetAngle();
        double value = angle.Get();
        if (mode == 1)
            value = HalfPi - angle.Get();
        else if (mode == 2)
            value = angle.GetDir() - HalfPi;
        else if (mode == 3)
            value = angle.GetDir() + HalfPi;
        if (value != angle.Get())
            changed = true;
        p->SetAngle(tool::Angle(value));
        ++count;
    }
    return count;
}

// One pattern of step 8 against a text point.
bool PatternMatches(const std::string& pattern, const RmPoint* point) {
    if (pattern.find('.') == std::string::npos)
        return pattern.front() == '*' || point->GetString(tarn::field::T3) == pattern;
    std::string t1, t3;
    V_StrGet(t1, pattern, 1, '.');
    V_StrGet(t3, pattern, 2, '.');
    if (point->GetString(tarn::field::T1) != t1)
        return false;
    return (!t3.empty() && t3.front() == '*') || point->GetString(tarn::field::T3) == t3;
}

bool GroupMatches(const std::string& group, const RmPoint* point) {
    for (int i = 1; i <= AreaPatterns; ++i) {
        std::string pattern;
        V_StrGet(pattern, group, i, ',');
        if (pattern.empty())
            return i == 1;
        if (PatternMatches(pattern, point))
            return true;
    }
    return false;
}

// Cuts an area identifier into its parts A to F; false when the text is neither
// separated by character 31 nor a number.
bool CutAreaText(const std::string& text, const std::string& city,
                 std::array<std::string, 6>& parts) {
    if (text.find('\x1f') != std::string::npos) {
        for (std::size_t i = 0; i < parts.size(); ++i)
            V_StrGet(parts[i], text, static_cast<int>(i) + 1, '\x1f');
        return true;
    }
    if (!cairn::IsNumeric(text, 0, 10))
        return false;
    int start = 3;
    if (!city.empty()) {
        parts[0] = city;
        start = 0;
    } else {
        V_StrCopyTo(parts[0], text, 0, 3);
    }
    V_StrCopyTo(parts[1], text, start, 3);
    V_StrCopyTo(parts[2], text, start + 3, 4);
    V_StrCopyTo(parts[3], text, start + 7, 4);
    V_StrCopyTo(parts[4], text, start + 11, 1);
    V_StrCopyTo(parts[5], text, start + 12, 4);
    return true;
}

int AreaTextStep(RmPointList& texts, const RmNormalize& settings, bool& changed) {
    int count = 0;
    for (int g = 1; g <= AreaGroups; ++g) {
        std::string group, format;
        V_StrGet(group, settings.GetAreaCodes(), g, ';');
        V_StrGet(format, settings.GetAreaFormats(), g, ';');
        if (group.empty() || format.empty())
            break;
        for (RmPoint* p = texts.First(); p != texts.End();) {
            RmPoint* next = p->GetNext();
            if (!GroupMatches(group, p)) {
                p = next;
                continue;
            }
            RmAttrib* attrib = p->TextAttribute();
            if (!attrib) {
                p = next;
                continue;
            }
            const std::string text = attrib->GetString();
            if (format.find('K') != std::string::npos) {
                std::string shortened = text;
                V_StrCheck(V_StrDel(shortened, 0, 4), strcheck::Trim);
                if (shortened != text) {
                    attrib->SetString(shortened);
                    texts.Invalidate();
                    changed = true;
                }
                p = next;
                continue;
            }
            std::array<std::string, 6> parts;
            if (!CutAreaText(text, settings.GetAreaCity(), parts)) {
                p = next;
                continue;
            }
            long long sum = 0;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                V_StrCheck(parts[i], strcheck::Trim | strcheck::LeadingZeros);
                if (parts[i].empty())
                    parts[i].push_back('0');
                if (i > 0)
                    sum += cairn::ConvertInt(parts[i], 0, 10);
            }
            if (sum == 0) {
                texts.Remove(p, true);
                changed = true;
                p = next;
                continue;
            }
            std::string result = format;
            V_StrReplace(result, "ABCDEF", parts.data());
            if (result != text) {
                attrib->SetString(result);
                texts.Invalidate();
                changed = true;
            }
            ++count;
            p = next;
        }
    }
    return count;
}

int FilledAreaStep(RmLineList& lines, const RmCodeFile& codes, bool& changed) {
    int count = 0;
    std::string marked = "$$$$$$$$";
    const RmCodeList* list = codes.GetCodeList(tarn::field::T3);
    const RmCodeList* system = codes.GetSystemCodes();
    for (RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        if (line->Amount() <= 2 || !EndsMeet(line))
            continue;
        const std::string code = line->GetString(tarn::field::T3);
        if (code != marked) {
            const RmCode* found = list ? list->FindCode(code, true) : nullptr;
            if (!found && system)
                found = system->FindCode(code, true);
            if (!found || found->GetAreaDrawData().GetColorIndex() == 0)
                continue;
            marked = code;
        }
        if (line->Record()->GetString("T6") != "71")
            changed = true;
        line->Record()->SetString("T6", "71");
        line->Invalidate();
        ++count;
    }
    return count;
}

int ArcCentreStep(RmMapFile& file, bool& changed) {
    int count = 0;
    RmLineList& lines = *file.GetLines();
    for (RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
            if (!IsCentre(p))
                continue;
            file.CopyCenter(p);
            ++count;
            changed = true;
        }
    }
    return count;
}

int DegenerateStep(RmPointList& points, RmLineList& lines, bool& changed) {
    int count = 0;
    for (RmLine* line = lines.First(); line != lines.End();) {
        RmLine* next = line->GetNext();
        const unsigned int n = line->Amount();
        const bool degenerate =
            n == 1 || (n == 2 && (IsCentre(line->First()) || IsCentre(line->Last())));
        if (degenerate) {
            std::unique_ptr<RmLine> owned(lines.Remove(line, false));
            ++count;
            changed = true;
            points.Invalidate();
            for (RmPoint* p = owned->First(); p != owned->End(); p = p->GetNext())
                p->SetType(RmListPoint::TypeListPoint);
            points.Add(static_cast<RmPointList*>(owned.get()));
        } else if (n > 0) {
            // A line without points has only its sentinel, whose 0x9000 must stay.
            for (RmPoint* end : {line->First(), line->Last()}) {
                if (IsCentre(end)) {
                    end->ClearItemFlag(VmItem::FlagCentre);
                    line->Invalidate();
                    changed = true;
                }
            }
        }
        line = next;
    }
    for (RmPoint* p = points.First(); p != points.End(); p = p->GetNext()) {
        if (p->HasItemFlag(VmItem::FlagCentre | VmItem::FlagHidden) ||
            p->HasCoordFlag(VmCoord::FlagArcSense)) {
            p->ClearItemFlag(VmItem::FlagCentre | VmItem::FlagHidden);
            p->ClearCoordFlag(VmCoord::FlagArcSense);
            changed = true;
        }
    }
    points.Invalidate();
    return count;
}

} // namespace

int RmMapFile::Normalize(RmNormalize& settings, const RmCodeFile* codes, unsigned int mask) {
    const unsigned int steps = settings.Steps(mask);
    int count = 0;
    bool changed = false;
    // Marks the file modified on the way out, also when a step throws.
    struct MarkModified {
        RmMapFile& file;
        const bool& changed;
        ~MarkModified() {
            if (changed)
                file.SetModified(true);
        }
    } mark{*this, changed};

    if (steps & RmNormalize::FlagSort)
        count += SortStep(*this, settings.GetSortKeys(), changed);
    if (steps & RmNormalize::FlagDuplicates) {
        const auto options = static_cast<unsigned int>(settings.GetSameOptions());
        count += points_->RemoveDuplicates(options);
        count += lines_->RemoveDuplicates(options);
    }
    if (steps & RmNormalize::FlagArcs)
        count += ArcStep(*lines_, (settings.GetFlags() & RmNormalize::FlagArcMiddle) != 0, changed);
    if ((steps & RmNormalize::FlagAttributeOrder) && codes) {
        RmAttributeSort sort(codes, 0);
        DataOperation(sort);
        if (sort.GetCount() > 0)
            changed = true;
    }
    if (steps & RmNormalize::FlagOrient)
        count += OrientStep(*lines_, settings.GetLineOrientation(), changed);
    if (steps & RmNormalize::FlagNumbering)
        count += NumberingStep(*lines_, changed);
    if ((steps & RmNormalize::FlagTextAngles) && settings.GetRotateMode() != 0)
        count += TextAngleStep(*points_, settings.GetRotateMode(), changed);
    if (steps & RmNormalize::FlagAreaTexts)
        count += AreaTextStep(*texts_, settings, changed);
    if ((steps & RmNormalize::FlagFilledAreas) && codes)
        count += FilledAreaStep(*lines_, *codes, changed);
    if (steps & RmNormalize::FlagArcCentres)
        count += ArcCentreStep(*this, changed);
    if (steps & RmNormalize::FlagDegenerate)
        count += DegenerateStep(*points_, *lines_, changed);
    if (count != 0)
        changed = true;
    return count;
}
