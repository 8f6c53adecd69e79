// Clipping of a map file: the point lists lose the points on the side to remove,
// the line list is cut at the boundary first.
#include "tarn/files/mapfile.h"

unsigned int RmMapFile::ClipRect(const tool::Box& box, unsigned int options) {
    int crossings = 0;
    return ClipRect(box, options, crossings);
}

unsigned int RmMapFile::ClipLine(const RmLine* line, unsigned int options) {
    int crossings = 0;
    return ClipLine(line, options, crossings);
}

unsigned int RmMapFile::ClipRect(const tool::Box& box, unsigned int options, int& crossings) {
    crossings = 0;
    if (box.Empty())
        return 0;
    int removed = points_->ClipRect(box, options);
    removed += lines_->ClipRect(box, options, crossings);
    removed += texts_->ClipRect(box, options);
    removed += marks_->ClipRect(box, options);
    // Crossings change the file as well as removals do.
    if ((options & OptionModify) && (removed > 0 || crossings > 0))
        SetModified(true);
    return static_cast<unsigned int>(removed);
}

unsigned int RmMapFile::ClipLine(const RmLine* line, unsigned int options, int& crossings) {
    crossings = 0;
    if (!line || line->Amount() < 3)
        return 0;
    // The boundary may be a line of this file: the line list leaves it in place, so
    // it still stands for the point lists.
    int removed = points_->ClipLine(line, options);
    removed += lines_->ClipLine(line, options, crossings);
    removed += texts_->ClipLine(line, options);
    removed += marks_->ClipLine(line, options);
    if ((options & OptionModify) && (removed > 0 || crossings > 0))
        SetModified(true);
    return static_cast<unsigned int>(removed);
}
