#pragma once

#include <cstddef>
#include <utility>

// An owning singly linked chain, threaded through a member pointer of its items
// (Next, for instance &RmString::next_). The chain owns what it holds: Clear and the
// destructor delete every item, Release hands the items back to the caller. It keeps
// its last item, so appending costs the same at any length. A copy is deep (the
// items' copy constructors must leave their link null) or, for chains of items that
// cannot be copied, deleted.
template <class T, T* T::*Next> class VtOwningChain {
public:
    VtOwningChain() = default;
    VtOwningChain(const VtOwningChain& other) { CopyFrom(other); }
    VtOwningChain& operator=(const VtOwningChain& other) {
        if (this != &other) {
            VtOwningChain copy(other);
            Swap(copy);
        }
        return *this;
    }
    VtOwningChain(VtOwningChain&& other) noexcept { Swap(other); }
    VtOwningChain& operator=(VtOwningChain&& other) noexcept {
        if (this != &other) {
            Clear();
            Swap(other);
        }
        return *this;
    }
    ~VtOwningChain() { Clear(); }

    T* First() const { return first_; }
    T* Last() const { return last_; }
    bool Empty() const { return first_ == nullptr; }
    std::size_t Amount() const { return count_; }

    // Takes the item over; its link must be null.
    void Append(T* item) {
        (last_ ? last_->*Next : first_) = item;
        last_ = item;
        ++count_;
    }
    // Deletes every item.
    void Clear() noexcept {
        DeleteChain(first_);
        first_ = last_ = nullptr;
        count_ = 0;
    }
    // Hands the items back, first to last through their links; the chain is empty.
    T* Release() noexcept {
        T* first = first_;
        first_ = last_ = nullptr;
        count_ = 0;
        return first;
    }
    void Swap(VtOwningChain& other) noexcept {
        std::swap(first_, other.first_);
        std::swap(last_, other.last_);
        std::swap(count_, other.count_);
    }

    // Deletes a chain from its first item on, for chains that no VtOwningChain holds (a
    // bare head pointer, a chain half built when reading failed).
    static void DeleteChain(T* first) noexcept {
        while (first) {
            T* next = first->*Next;
            delete first;
            first = next;
        }
    }

private:
    void CopyFrom(const VtOwningChain& other) {
        for (const T* item = other.first_; item; item = item->*Next)
            Append(new T(*item));
    }

    T* first_ = nullptr;
    T* last_ = nullptr;
    std::size_t count_ = 0;
};
