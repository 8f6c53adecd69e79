/*
 * Keeps the cancel question in one function-local static, built at first use, so it can be
 * installed during static initialisation too.
 */
#include "platform/fellbase/control.h"

namespace {
std::function<bool()>& BreakHandler() {
    static std::function<bool()> handler;
    return handler;
}
} // namespace

bool V_Break() {
    auto& handler = BreakHandler();
    return handler ? handler() : false;
}

std::function<bool()> V_SetBreakHandler(std::function<bool()> handler) {
    auto previous = std::move(BreakHandler());
    BreakHandler() = std::move(handler);
    return previous;
}
