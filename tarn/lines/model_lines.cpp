// Operations of points, point lists and node lists that need lines. They are
// declared with the point model, which must not depend on the lines, and built
// here with them.
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/node.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

RmLine* RmListPoint::GetParentLine() const {
    return dynamic_cast<RmLine*>(GetParent());
}

int RmPointList::ClipLine(const RmLine* line, unsigned int options) {
    if (!line || line->Amount() <= 2)
        return 0;
    return RemoveWhere([&](const RmPoint& p) { return line->Inside(p, 0); },
                       (options & OptionInside) != 0);
}

RmNodeList::RmNodeList(const RmPointList* points, const RmLineList* lines) : RmNodeList(true) {
    LoadPoints(points);
    LoadLines(lines, points ? 0 : FirstEnds);
}

void RmNodeList::LoadLines(const RmLineList* lines, unsigned int options) {
    if (!lines)
        return;
    for (const RmLine* line = lines->First(); line != lines->End(); line = line->GetNext()) {
        if (!(options & FirstEnds)) {
            LoadPoints(line);
            continue;
        }
        // An empty line's ends are its sentinel.
        if (line->Amount() == 0)
            continue;
        RmPoint* first = line->First();
        RmPoint* last = line->Last();
        Add(last->X() > first->X() ? first : last, 0);
    }
}
