#pragma once

#include <cstddef>
#include <iterator>

namespace tarn::python {

// A forward iterator over an intrusive chain (items with GetNext(), ended by the
// list's sentinel), for pybind11's make_iterator.
template <class T> class ChainIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    ChainIterator() = default;
    explicit ChainIterator(T* item) : item_(item) {}
    T& operator*() const { return *item_; }
    ChainIterator& operator++() {
        item_ = item_->GetNext();
        return *this;
    }
    ChainIterator operator++(int) {
        ChainIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ChainIterator& other) const { return item_ == other.item_; }

private:
    T* item_ = nullptr;
};

} // namespace tarn::python
