#pragma once

#include <functional>
#include <ios>
#include <string>

// Progress of a long read, write or walk. Readers report the stream position after
// each item, writers -1. The host (or the tarn program) derives from it.
class VmControl {
public:
    virtual ~VmControl() = default;
    virtual void Step(std::streamoff position, const std::string& text) = 0;
};

// The cancel poll of long walks: true when the user wants to stop. The host (or a
// test) installs the question; without one the answer is always false.
bool V_Break();
// Installs the question asked by V_Break and returns the previous one; an empty
// function restores the default.
std::function<bool()> V_SetBreakHandler(std::function<bool()> handler);
