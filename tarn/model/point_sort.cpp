// Ordering of points by a sort specification.
#include <cmath>
#include <cstdint>

#include "platform/fellbase/codecompare.h"
#include "tarn/model/attrib.h"
#include "tarn/model/point.h"
#include "tarn/util/sort.h"

namespace {

// Reverses the sign for a descending key, which also moves points lacking an attribute from the
// end to the front.
inline int Directed(int order, const RmKey& key) {
    return key.Descending() ? -order : order;
}

// A NaN on either side fails both tests and yields 0, so the next key decides.
inline int Order(double a, double b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

// Goes through the keys in order and returns at the first that tells the points apart; a sort id
// without a case leaves 0 and is passed over. CompareRanked in the point list must order the same
// way.
int RmListPoint::Compare(const RmListPoint* other, const RmSort& sort) const {
    for (const RmKey& key : sort.Keys()) {
        int order = 0;
        switch (key.sortId) {
        case RmKey::SortT1:
        case RmKey::SortT2:
        case RmKey::SortT3:
        case RmKey::SortT4:
        case RmKey::SortT5:
        case RmKey::SortT6: {
            // Needs SortT1 to SortT6 to be consecutive: SortT3 gives field index 2.
            const int index = key.sortId - RmKey::SortT1;
            order = CodeCompare(GetField(index), other->GetField(index), key.CompareOptions());
            break;
        }
        case RmKey::SortX:
            order = Order(X(), other->X());
            break;
        case RmKey::SortY:
            order = Order(Y(), other->Y());
            break;
        case RmKey::SortZ:
            order = key.flags & RmKey::FlagAbsolute ? Order(std::fabs(Z()), std::fabs(other->Z()))
                                                    : Order(Z(), other->Z());
            break;
        case RmKey::SortAttribute: {
            const RmAttrib* mine = FindAttribute(key.name);
            const RmAttrib* theirs = other->FindAttribute(key.name);
            // Points that have the attribute go before those that lack it.
            if (mine && !theirs)
                order = -1;
            else if (!mine && theirs)
                order = 1;
            else if (mine && theirs)
                order = CodeCompare(mine->ValueView(), theirs->ValueView(), key.CompareOptions());
            break;
        }
        default:
            break;
        }
        if (order != 0)
            return Directed(order, key);
    }
    // The running number settles full ties. Compared as unsigned, -1 becomes 4294967295 and goes
    // after every positive number.
    const auto mine = static_cast<std::uint32_t>(GetNumber());
    const auto theirs = static_cast<std::uint32_t>(other->GetNumber());
    return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}
