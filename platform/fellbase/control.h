#pragma once

#include <functional>
#include <ios>
#include <string>

#include "tarn/base/export.h"

// Progress of a long read, write or walk. Readers report the stream position after
// each item, writers -1. The host (or the tarn program) derives from it.
class TARN_API VmControl {
public:
    virtual ~VmControl() = default;
    virtual void Step(std::streamoff position, const std::string& text) = 0;
};

// The cancel poll of long walks: true when the user wants to stop. The host (or a
// test) installs the question; without one the answer is always false.
TARN_API bool V_Break();
// Installs the question asked by V_Break and returns the previous one; an empty
// function restores the default.
TARN_API std::function<bool()> V_SetBreakHandler(std::function<bool()> handler);
