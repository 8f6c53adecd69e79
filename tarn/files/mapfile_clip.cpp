// Clipping of a map file: the point lists lose the points on the side to remove,
// the line list is cut at the boundary first.
#include "tarn/files/mapfile.h"

// As the line list's own clipping, the number removed counts the crossings added.
unsigned int RmMapFile::ClipRect(const tool::Box& box, unsigned int options) {
    int crossings = 0;
    const unsigned int removed = ClipRect(box, options, crossings);
    return removed + static_cast<unsigned int>(crossings);
}

unsigned int RmMapFile::ClipLine(const RmLine* line, unsigned int options) {
    int crossings = 0;
    const unsigned int removed = ClipLine(line, options, crossings);
    return removed + static_cast<unsigned int>(crossings);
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
