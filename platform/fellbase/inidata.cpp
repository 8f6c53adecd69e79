/*
 * Holds the process-wide settings object, built on first use.
 */
#include "platform/fellbase/inidata.h"

VmIniData& VmIniData::This() {
    static VmIniData data;
    return data;
}
