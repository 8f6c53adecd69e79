#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/fellbase/element.h"

// The link fields that every item of a list carries. The lists never allocate
// nodes: an item is linked into at most one chain, through these two pointers.
template <class T> class VtLink {
public:
    T* GetNext() const { return next_; }
    T* GetPrev() const { return previous_; }

protected:
    VtLink() = default;
    // A copy is not linked anywhere.
    VtLink(const VtLink&) {}
    VtLink& operator=(const VtLink&) { return *this; }

private:
    template <class> friend class VtChain;
    T* next_ = nullptr;
    T* previous_ = nullptr;
};

// The circular doubly linked chain through a sentinel item, shared by every list
// template. The chain owns its items and its sentinel: the destructor deletes them.
// The sentinel is an item of the same type that is never counted or handed out.
template <class T> class VtChain {
public:
    VtChain() = default;
    // A copy is empty and has no sentinel until Init is called; the derived list
    // copies the items itself.
    VtChain(const VtChain&) {}
    VtChain& operator=(const VtChain&) = delete;
    ~VtChain() {
        if (sentinel_) {
            EraseChain();
            delete sentinel_;
        }
    }

    T* First() const { return sentinel_->next_; }
    T* Last() const { return sentinel_->previous_; }
    T* End() const { return sentinel_; }
    bool HasSentinel() const { return sentinel_ != nullptr; }

protected:
    void InitChain(T* sentinel) {
        sentinel_ = sentinel;
        sentinel_->next_ = sentinel_->previous_ = sentinel_;
    }
    static void Link(T* item, T* before) {
        item->previous_ = before->previous_;
        item->next_ = before;
        before->previous_->next_ = item;
        before->previous_ = item;
    }
    static void Unlink(T* item) {
        item->previous_->next_ = item->next_;
        item->next_->previous_ = item->previous_;
        item->next_ = item->previous_ = nullptr;
    }
    // Unlinks the run of items from first to last (in chain order) from its chain and
    // links it, in the same order, in front of before, which must not be in the run.
    static void MoveRun(T* first, T* last, T* before) {
        first->previous_->next_ = last->next_;
        last->next_->previous_ = first->previous_;
        first->previous_ = before->previous_;
        last->next_ = before;
        before->previous_->next_ = first;
        before->previous_ = last;
    }
    // Deletes every item but the sentinel.
    void EraseChain() {
        if (!sentinel_)
            return;
        T* item = sentinel_->next_;
        while (item != sentinel_) {
            T* next = item->next_;
            // After a sort the items lie anywhere in memory: the next one is fetched
            // while this one is destroyed.
            __builtin_prefetch(next);
            delete item;
            item = next;
        }
        sentinel_->next_ = sentinel_->previous_ = sentinel_;
    }
    T* ItemAt(int index, unsigned int count) const {
        if (index < 0 || static_cast<unsigned int>(index) >= count)
            return nullptr;
        T* item = sentinel_->next_;
        while (index-- > 0)
            item = item->next_;
        return item;
    }
    int IndexOf(const T* item, unsigned int) const {
        int index = 0;
        for (T* p = sentinel_->next_; p != sentinel_; p = p->next_, ++index)
            if (p == item)
                return index;
        return -1;
    }
    // Relinks the items strictly between low and high in the order of the vector.
    static void Relink(T* low, T* high, const std::vector<T*>& items) {
        // Items in a new order lie anywhere in memory: the links some items ahead are
        // fetched while these are set, instead of a wait for every item.
        constexpr std::size_t ahead = 16;
        T* previous = low;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i + ahead < items.size())
                __builtin_prefetch(&items[i + ahead]->next_, 1);
            T* item = items[i];
            previous->next_ = item;
            item->previous_ = previous;
            previous = item;
        }
        previous->next_ = high;
        high->previous_ = previous;
    }

    T* sentinel_ = nullptr;
};

// A plain list of the library's own items.
template <class T> class VtList : public VmList, public VtChain<T> {
public:
    VtList() = default;
    VtList(const VtList& other) : VmList(other), VtChain<T>(other) {}
    VtList& operator=(const VtList&) = delete;
    ~VtList() override = default;

    // Creates the sentinel with T's default constructor.
    T* Init() { return Init(new T()); }
    T* Init(T* sentinel) {
        this->InitChain(sentinel);
        return sentinel;
    }

    // Links the item in front of before (null: at the end) and takes ownership.
    T* AddItem(T* item, T* before = nullptr) {
        this->Link(item, before ? before : this->sentinel_);
        ++count_;
        return item;
    }
    // Unlinks the item. With destroy it is deleted and null is returned; otherwise
    // the caller owns it again.
    T* RemoveItem(T* item, bool destroy) {
        this->Unlink(item);
        --count_;
        if (destroy) {
            delete item;
            return nullptr;
        }
        return item;
    }
    void Erase() {
        if (!this->sentinel_)
            return;
        this->EraseChain();
        count_ = 0;
    }
    void Clear() override { Erase(); }

    T* GetItem(int index) const { return this->ItemAt(index, count_); }
    int GetIndex(const T* item) const { return this->IndexOf(item, count_); }
};

// A plain list that remembers its last lookup: the key and the item found (null
// for a miss). The derived list's find operation fills it.
template <class T> class VtCacheList : public VtList<T> {
public:
    VtCacheList() = default;
    VtCacheList(const VtCacheList& other) : VtList<T>(other) {}
    VtCacheList& operator=(const VtCacheList&) = delete;

    void ClearCache() const {
        cacheKey_.clear();
        cacheItem_ = nullptr;
        cacheValid_ = false;
    }
    void Clear() override {
        ClearCache();
        VtList<T>::Clear();
    }
    T* RemoveItem(T* item, bool destroy) {
        ClearCache();
        return VtList<T>::RemoveItem(item, destroy);
    }
    T* AddItem(T* item, T* before = nullptr) {
        ClearCache();
        return VtList<T>::AddItem(item, before);
    }

protected:
    mutable std::string cacheKey_;
    mutable T* cacheItem_ = nullptr;
    mutable bool cacheValid_ = false;
};

// A list that is an element of the tree. Its items are base-library items (their
// parent is the list), except plain records such as nodes, which have no parent.
template <class T> class VtListElement : public VmListElement, public VtChain<T> {
public:
    explicit VtListElement(VmElement* parent = nullptr, int type = 0)
        : VmListElement(parent, type) {}
    VtListElement(const VtListElement& other) : VmListElement(other), VtChain<T>(other) {}
    VtListElement& operator=(const VtListElement&) = delete;
    ~VtListElement() override = default;

    // Adopts the sentinel; an element item gets the list as parent and 0x9000.
    T* Init(T* sentinel) {
        this->InitChain(sentinel);
        if constexpr (kElementItems) {
            sentinel->SetParent(this);
            sentinel->SetItemFlag(VmItem::FlagSentinel);
        }
        return sentinel;
    }

    T* AddItem(T* item, T* before = nullptr) {
        this->Link(item, before ? before : this->sentinel_);
        ++count_;
        if constexpr (kElementItems)
            item->SetParent(this);
        Invalidate();
        return item;
    }
    T* RemoveItem(T* item, bool destroy) {
        this->Unlink(item);
        --count_;
        Invalidate();
        if (destroy) {
            delete item;
            return nullptr;
        }
        if constexpr (kElementItems)
            item->SetParent(nullptr);
        return item;
    }
    // Moves every item of other in front of before (null: at the end) in one splice,
    // keeping their order; other is left empty. Element items get this list as
    // parent, which costs one step per moved item.
    void SpliceItems(VtListElement& other, T* before = nullptr) {
        if (&other == this || other.count_ == 0)
            return;
        T* first = other.First();
        T* last = other.Last();
        if constexpr (kElementItems) {
            for (T* p = first;; p = p->GetNext()) {
                p->SetParent(this);
                if (p == last)
                    break;
            }
        }
        this->MoveRun(first, last, before ? before : this->sentinel_);
        count_ += other.count_;
        other.count_ = 0;
        other.Invalidate();
        Invalidate();
    }
    void Erase() {
        if (!this->sentinel_)
            return;
        this->EraseChain();
        count_ = 0;
    }
    void Clear() override {
        Erase();
        Invalidate();
    }

    T* GetItem(int index) const { return this->ItemAt(index, count_); }
    int GetIndex(const T* item) const { return this->IndexOf(item, count_); }

    // The list header and the record of every item; cached per version.
    unsigned int ItemSize(VmFileVersion version) const override {
        if (unsigned int size = this->CachedSize(version))
            return size;
        unsigned int size = ListHeaderSize(version);
        if constexpr (requires(const T* t) { t->ItemSize(version); }) {
            for (const T* p = this->First(); p != this->End(); p = p->GetNext())
                size += p->ItemSize(version);
        }
        return this->CacheSize(version, size);
    }

protected:
    static constexpr bool kElementItems = std::is_base_of_v<VmListItem, T>;
};

// An element list that sorts itself by the virtual Compare: negative when a goes
// before b, 0 when equal, positive when a goes after b.
template <class T> class VtSortElement : public VtListElement<T> {
public:
    explicit VtSortElement(VmElement* parent = nullptr, int type = 0)
        : VtListElement<T>(parent, type) {}
    VtSortElement(const VtSortElement& other) : VtListElement<T>(other) {}
    VtSortElement& operator=(const VtSortElement&) = delete;

    virtual int Compare(const T* a, const T* b) const = 0;

    void SortImpl() {
        if (this->count_ > 1)
            QuickSort(this->sentinel_, this->sentinel_);
    }

    // Sorts the items strictly between the boundary items low and high (both the
    // sentinel for the whole list). The items are gathered into an array of
    // pointers, sorted there and relinked once. The sort is not stable: equal
    // items may be exchanged. Many equal keys cost O(n log n) comparisons (fewer
    // with few distinct keys) and the recursion depth stays O(log n).
    void QuickSort(T* low, T* high) {
        std::vector<T*> items;
        for (T* p = low->GetNext(); p != high; p = p->GetNext())
            items.push_back(p);
        if (items.size() < 2)
            return;
        SortRange(items.data(), items.data() + items.size());
        this->Relink(low, high, items);
        this->Invalidate();
    }

private:
    // Three-way partition around the middle item (of an even count the lower
    // middle): one Compare per item and level, and the items equal to the pivot
    // are finished at once. The loop recurses only into the smaller outer part.
    void SortRange(T** first, T** last) {
        while (last - first > kInsertionLimit) {
            T* pivot = first[(last - first - 1) / 2];
            T** less = first;   // [first, less) goes before the pivot
            T** scan = first;   // [less, scan) equals the pivot
            T** greater = last; // [greater, last) goes after the pivot
            while (scan < greater) {
                // The items are scattered in memory; asking for them early hides
                // most of the cache misses of the comparisons.
                if (greater - scan > kPrefetchDistance) {
                    __builtin_prefetch(scan[kPrefetchDistance]);
                    __builtin_prefetch(greater[-kPrefetchDistance]);
                }
                int order = Compare(*scan, pivot);
                if (order < 0)
                    std::swap(*less++, *scan++);
                else if (order > 0)
                    std::swap(*scan, *--greater);
                else
                    ++scan;
            }
            if (less - first < last - greater) {
                SortRange(first, less);
                first = greater;
            } else {
                SortRange(greater, last);
                last = less;
            }
        }
        // Short runs: insertion sort, which keeps equal items in their order.
        for (T** i = first + 1; i < last; ++i) {
            T* item = *i;
            T** j = i;
            while (j > first && Compare(*(j - 1), item) > 0) {
                *j = *(j - 1);
                --j;
            }
            *j = item;
        }
    }

    static constexpr std::ptrdiff_t kPrefetchDistance = 8;
    static constexpr std::ptrdiff_t kInsertionLimit = 12;
};
