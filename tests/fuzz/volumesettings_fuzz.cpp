// The volume settings read from a configuration store whose section "VOLUME" holds
// arbitrary "key=value" lines: nothing may go wrong, and what was read must save and
// read back to the same settings: saving loses nothing that loading keeps.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cairn/settings.h"
#include "tarn/volume/volumesettings.h"

namespace {

bool Same(const RmVolumeSettings& a, const RmVolumeSettings& b) {
    auto same = [](double x, double y) { return x == y || (x != x && y != y); };
    if (a.flags != b.flags || a.name != b.name || a.selectMode != b.selectMode ||
        a.selection != b.selection || !same(a.thinLimit, b.thinLimit) ||
        !same(a.thinSlopeLimit, b.thinSlopeLimit) || !same(a.rockSlopeLimit, b.rockSlopeLimit) ||
        !same(a.startChainage, b.startChainage) || !same(a.endChainage, b.endChainage) ||
        !same(a.hostValue, b.hostValue) || a.hostNumber != b.hostNumber ||
        a.canalPattern != b.canalPattern || !same(a.continueDistance, b.continueDistance))
        return false;
    for (std::size_t i = 0; i < a.canalSlopes.size(); ++i)
        if (!same(a.canalSlopes[i], b.canalSlopes[i]))
            return false;
    for (std::size_t i = 0; i < a.continuation.size(); ++i)
        if (a.continuation[i].code != b.continuation[i].code ||
            a.continuation[i].mode != b.continuation[i].mode ||
            !same(a.continuation[i].slope, b.continuation[i].slope))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    cairn::Config store;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos)
            store.SetString(RmVolumeSettings::Section, line.substr(0, eq), line.substr(eq + 1));
        start = end + 1;
    }
    RmVolumeSettings loaded;
    loaded.Load(store);
    cairn::Config saved;
    if (!loaded.Save(saved))
        std::abort();
    RmVolumeSettings again;
    again.Load(saved);
    if (!Same(loaded, again))
        std::abort();
    // The selection is consulted for names made of the input's own patterns.
    RmVolumeSet set;
    for (const std::string& pattern : loaded.selection)
        set.Add("", RmVolume("", pattern), 1.0);
    loaded.CheckVolumes(set);
    return 0;
}
