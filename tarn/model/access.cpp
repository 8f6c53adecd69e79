#include "tarn/model/access.h"

#include "tarn/model/point.h"

RmAccess::RmAccess(VmGraph* graph) : graph_(graph) {
    SetFlag(FlagAutoChange);
}

void RmAccess::CheckRemove(VmFile* file) {
    // A point of no file would match a null file.
    if (!file)
        return;
    if (first_ && first_->GetParentFile() == file)
        first_ = nullptr;
    if (second_ && second_->GetParentFile() == file)
        second_ = nullptr;
}
