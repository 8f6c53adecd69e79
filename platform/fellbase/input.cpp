/*
 * Skips a text line by reading it into a discarded string.
 */
#include "platform/fellbase/input.h"

#include <string>

namespace cairn {

bool Input::NextLine(VmInput& in) {
    std::string rest;
    return in.GetBuffer(rest);
}

} // namespace cairn
