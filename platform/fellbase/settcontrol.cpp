/*
 * Sorts a deviation by its absolute size; both limits count as Within.
 */
#include "platform/fellbase/settcontrol.h"

#include <cmath>

int VmSettControl::CheckLimit(double value) const {
    const double size = std::fabs(value);
    if (size < lower)
        return Below;
    return size <= upper ? Within : Above;
}
