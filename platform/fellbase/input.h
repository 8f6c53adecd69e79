#pragma once

#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"

namespace cairn {

// Line handling on top of the text input of VmInput (a utility of the cairn
// library; it lives here, beside the stream it reads).
class TARN_API Input {
public:
    // Moves to the start of the next line: the rest of the present line and its end
    // ("\n", "\r\n" or a lone "\r") are consumed, with the checks of the text
    // operations (VmInput::GetBuffer). Returns false when the stream was already at
    // its end, so a loop of NextLine always ends.
    static bool NextLine(VmInput& in);
};

} // namespace cairn
