/*
 * Binds an access object to its graph, with FlagAutoChange set.
 */
#include "tarn/display/access.h"

RmAccess::RmAccess(VmGraph* graph) : graph_(graph) {
    SetFlag(FlagAutoChange);
}
