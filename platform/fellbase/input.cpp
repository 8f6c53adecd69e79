#include "platform/fellbase/input.h"

namespace cairn {

bool Input::NextLine(VmInput& in) {
    if (in.peek() < 0)
        return false;
    for (int c = in.get(); c >= 0 && c != '\n'; c = in.get()) {
    }
    return true;
}

} // namespace cairn
