/*
 * Decides which pairs of surfaces in a slice form layers to book and under which row, and keeps
 * these plans for later slices with the same surfaces. RmBookingPlans::Of looks for a kept plan
 * with Fits and has Make fill one when there is none. Make runs either AllVolumes or Cut and then
 * Fill, which append to the same layers. A layer gets its row only when Flush closes its group,
 * since the row depends on the surface that ends it.
 */
#include "tarn/earthwork/internal/booking_plan.h"

#include <atomic>
#include <utility>

namespace {

// Shared by the plans of all threads. Relaxed order is enough because only the uniqueness of the
// number matters; stamps start at 1.
std::atomic<std::uint64_t> plansMade{0};

} // namespace

void RmBookingPlan::Make(std::vector<const Name*> itemNames, const Name* topSoil,
                         bool hasConstruction, bool everyVolume) {
    names = std::move(itemNames);
    topSoilCode = topSoil;
    construction = hasConstruction;
    allVolumes = everyVolume;
    stamp = plansMade.fetch_add(1, std::memory_order_relaxed) + 1;
    layers.clear();
    // A layer for each item in each of the two passes at most.
    layers.reserve(2 * names.size());
    if (allVolumes) {
        AllVolumes();
    } else {
        Cut();
        Fill();
    }
    // Runs after the passes because it reads the base, upper and lower that they set.
    for (Layer& layer : layers) {
        layer.baseRock = layer.base->rock;
        layer.rockOnConstruction = names[layer.upper]->rock && names[layer.lower]->construction;
    }
}

// Names are compared by pointer and in order, so the same surfaces in another order need another
// plan.
bool RmBookingPlan::Fits(const RmSlice::Items& items, const Name* topSoil, bool hasConstruction,
                         bool everyVolume) const {
    if (items.size() != names.size() || topSoil != topSoilCode || hasConstruction != construction ||
        everyVolume != allVolumes)
        return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].GetName() != names[i])
            return false;
    return true;
}

// Names the layers from waiting to the end after the given surface and their own base. Callers
// then move waiting up, or a later call would rename them.
void RmBookingPlan::Flush(std::size_t waiting, const Name* spaceHolder, bool rock) {
    for (std::size_t k = waiting; k < layers.size(); ++k) {
        layers[k].row = RmSliceItem::RowName(spaceHolder, layers[k].base);
        layers[k].setRock = rock;
    }
}

void RmBookingPlan::AllVolumes() {
    // Pairs neighbours: three surfaces give the layers 0-1 and 1-2, each flushed at once. Writing
    // i + 1 < size keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        Layer& layer = layers.emplace_back();
        layer.upper = i;
        layer.lower = i + 1;
        layer.base = names[i]->row;
        Flush(layers.size() - 1, names[i], false);
    }
}

// Pairs an upper surface with the next soil or construction below it. With soil A, soil B and
// construction C, layer A-B waits, B-C reaches the construction, and both then get their row from
// C.
void RmBookingPlan::Cut() {
    static const Name* const aboveTopSoil = RmSliceItem::Intern("18");
    const std::size_t n = names.size();
    const Name* soil = nullptr;
    std::size_t waiting = layers.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Name* upper = names[i];
        const bool fromAbove = upper->special == Name::AboveTopSoil;
        // Remembered even if this surface yields no layer, because a construction surface further
        // down is booked under the last soil above it. Before the first soil, a construction
        // surface is passed over.
        if (upper->soil)
            soil = upper->codeOnly;
        else if (!fromAbove && !(upper->construction && soil))
            continue;
        std::size_t lower = i + 1;
        for (; lower < n; ++lower) {
            const Name* l = names[lower];
            if (fromAbove ? l->special == Name::TopSoil : l->soil || l->construction)
                break;
        }
        if (lower == n || (upper->construction && !upper->space.empty()))
            continue;
        Layer& layer = layers.emplace_back();
        layer.upper = i;
        layer.lower = lower;
        layer.base = fromAbove ? aboveTopSoil : soil;
        layer.cut = true;
        if (names[lower]->construction || fromAbove) {
            Flush(waiting, names[lower], true);
            waiting = layers.size();
        }
    }
}

void RmBookingPlan::Fill() {
    const std::size_t n = names.size();
    // Starts behind the layers of Cut, so that a flush here leaves their rows alone.
    std::size_t waiting = layers.size();
    std::size_t skip = n;
    for (std::size_t i = 0; i < n; ++i) {
        const Name* upper = names[i];
        if (!upper->fill || i == skip)
            continue;
        const bool spaced = !upper->space.empty();
        if (upper->construction && spaced)
            continue;
        const bool plainConstruction = upper->construction;
        const Name::Special role = upper->special;
        std::size_t lower = n;
        bool first = true;
        for (std::size_t j = i + 1; j < n; ++j) {
            const Name* l = names[j];
            if (!l->fill && !l->soil)
                continue;
            // Only the first fill or soil below counts. With fill surfaces 0 FillThrough, 1
            // FillBelow and 2, none of them construction, the layer is 0-2, and skip keeps 1 from
            // starting its own.
            if (first && role == Name::FillThrough && l->special == Name::FillBelow) {
                skip = j;
                first = false;
                continue;
            }
            first = false;
            bool qualifies;
            // Construction without a space reaches down only to the topsoil, so without a topsoil
            // code it gets no layer. FillOnSoil may also end on soil, but only when there is no
            // construction.
            if (plainConstruction)
                qualifies = topSoilCode && l->codeOnly == topSoilCode;
            else if (role == Name::FillOnSoil)
                qualifies = l->fill || !construction;
            else
                qualifies = l->fill;
            if (qualifies) {
                lower = j;
                break;
            }
        }
        if (lower == n)
            continue;
        Layer& layer = layers.emplace_back();
        layer.upper = i;
        layer.lower = lower;
        layer.base = upper->row;
        const Name* l = names[lower];
        if (l->construction || (topSoilCode && l->codeOnly == topSoilCode)) {
            Flush(waiting, l, false);
            waiting = layers.size();
        }
    }
}

RmBookingPlan& RmBookingPlans::Of(const RmSlice::Items& items, const RmSliceItem::Name* topSoilCode,
                                  bool construction, bool allVolumes) {
    // Neighbouring slices often have the same surfaces, so the plan used last is tried before the
    // search.
    if (last_ < plans_.size() && plans_[last_].Fits(items, topSoilCode, construction, allVolumes))
        return plans_[last_];
    for (std::size_t k = 0; k < plans_.size(); ++k)
        if (plans_[k].Fits(items, topSoilCode, construction, allVolumes)) {
            last_ = k;
            return plans_[k];
        }
    // Reserving the full number up front keeps the vector from moving its plans, so references
    // returned earlier still point at their slot.
    plans_.reserve(Kept);
    if (plans_.size() < Kept) {
        last_ = plans_.size();
        plans_.emplace_back();
    } else {
        // When full, the slots are overwritten in turn. A reference to a reused slot then shows
        // the new plan, which Make marks with a new stamp.
        last_ = next_;
        next_ = (next_ + 1) % Kept;
    }
    std::vector<const RmSliceItem::Name*> names;
    names.reserve(items.size());
    for (const RmSliceItem& item : items)
        names.push_back(item.GetName());
    plans_[last_].Make(std::move(names), topSoilCode, construction, allVolumes);
    return plans_[last_];
}
