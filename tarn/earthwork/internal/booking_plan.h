#pragma once

// How a slice books its layers. The booking rules (above RmSlice::Book in slice.cpp)
// ask only the names of a slice's items, their order, the code of the top soil and
// whether there is a construction surface: which pairs of items make a layer, in
// which order, and the row each layer goes to follow from those alone. How thick a
// layer is decides only whether it is booked. Neighbouring slices mostly hold the
// same surfaces in the same order, so the plans made are kept and followed again
// where the items are named as before.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tarn/earthwork/slice.h"

struct RmBookingPlan {
    using Name = RmSliceItem::Name;
    static constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

    // A layer between two items (their places in the slice), booked in this order.
    struct Layer {
        std::size_t upper = 0;
        std::size_t lower = 0;
        // The name the layer is booked under before its row takes a space.
        const Name* base = nullptr;
        // The upper item is a cut surface: it takes RmSlice::FlagSoil.
        bool cut = false;
        // The row: the rules name it when this layer or a later one of its pass ends
        // where the layers waiting go to their rows; null when none does (the layer
        // is dropped).
        const Name* row = nullptr;
        // Going to the row, the upper item takes the row's rock flag.
        bool setRock = false;
        // What booking the layer asks of the names, known with them: the name it is
        // booked under first is rock; rock lies right on the construction surface.
        bool baseRock = false;
        bool rockOnConstruction = false;
        // Where a slice last found the row among its rows; asked before it is
        // trusted, as plans serve every slice of a thread.
        std::size_t rowHint = NoRow;
    };

    // What the plan was made for.
    std::vector<const Name*> names;
    const Name* topSoilCode = nullptr; // the code part of the top soil; null: none
    bool construction = false;
    bool allVolumes = false;

    std::vector<Layer> layers;
    // Tells one making of a plan from every other in the process.
    std::uint64_t stamp = 0;

    // The plan of these names (in the order of the slice's items).
    void Make(std::vector<const Name*> itemNames, const Name* topSoil, bool hasConstruction,
              bool everyVolume);
    // The plan was made for items named so, in this order, and the rest.
    bool Fits(const RmSlice::Items& items, const Name* topSoil, bool hasConstruction,
              bool everyVolume) const;

private:
    void AllVolumes();
    void Cut();
    void Fill();
    // The layers from waiting on go to their rows, named under the space of the
    // holder.
    void Flush(std::size_t waiting, const Name* spaceHolder, bool rock);
};

// Booking plans, those of the orders met last kept.
class RmBookingPlans {
public:
    // The plan of the items, made where no plan kept fits them. The plan stays valid
    // until the next call.
    RmBookingPlan& Of(const RmSlice::Items& items, const RmSliceItem::Name* topSoilCode,
                      bool construction, bool allVolumes);
    // The plan Of gave last when it is the plan of the stamp, not made anew since;
    // null otherwise.
    RmBookingPlan* Again(std::uint64_t stamp) {
        return last_ < plans_.size() && plans_[last_].stamp == stamp ? &plans_[last_] : nullptr;
    }

private:
    // A cross section has its surfaces in a handful of orders; where there are many
    // more, plans are made anew rather than all searched.
    static constexpr std::size_t Kept = 32;
    std::vector<RmBookingPlan> plans_;
    std::size_t last_ = 0;
    std::size_t next_ = 0;
};
