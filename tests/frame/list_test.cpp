/*
 * Checks the linked lists whose items carry their own links. Init gives a list its end element,
 * the sentinel; walks start at First and stop at End, and on an empty list both are the sentinel.
 * Items adds a counted comparison and a check of the chain, which the sorting tests use, and Item
 * counts its living heap objects to show who deletes what.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tarn/frame/list.h"

namespace {

// The tag tells items with equal keys apart, while Compare looks at the key alone.
struct Item : VmListItem, VtLink<Item> {
    explicit Item(int k = 0, int t = 0) : key(k), tag(t) {}
    int key;
    int tag;
    // Counted in operator new and delete, so items on the stack do not change it.
    static inline int alive = 0;
    Item(const Item&) = delete;
    void* operator new(std::size_t n) {
        ++alive;
        return ::operator new(n);
    }
    void operator delete(void* p) {
        --alive;
        ::operator delete(p);
    }
};

class Items : public VtSortElement<Item> {
public:
    Items() : VtSortElement<Item>(nullptr, 25) { Init(new Item()); }
    // Gives -1, 0 or 1 without subtracting the keys, which could overflow for large values of
    // opposite sign.
    int Compare(const Item* a, const Item* b) const override {
        ++comparisons;
        return (a->key > b->key) - (a->key < b->key);
    }
    // Mutable because Compare is const but still has to count.
    mutable long long comparisons = 0;

    std::vector<int> Keys() const {
        std::vector<int> keys;
        for (Item* p = First(); p != End(); p = p->GetNext())
            keys.push_back(p->key);
        return keys;
    }
    // The links form a ring through the sentinel: every item must be the predecessor of its
    // successor, the last one included, whose successor is End. Parent and Amount must agree with
    // the walk.
    bool ChainIsConsistent() const {
        unsigned int n = 0;
        for (Item* p = First(); p != End(); p = p->GetNext(), ++n)
            if (p->GetNext()->GetPrev() != p || p->GetParent() != this)
                return false;
        return n == Amount() && End()->GetNext()->GetPrev() == End();
    }
};

struct Plain : VtLink<Plain> {
    int value = 0;
};

TEST(List, EmptyListWalksToItsSentinel) {
    Items list;
    EXPECT_EQ(list.First(), list.End());
    EXPECT_EQ(list.Last(), list.End());
    EXPECT_EQ(list.GetItem(0), nullptr);
    Item stranger;
    EXPECT_EQ(list.GetIndex(&stranger), -1);
    list.SortImpl();
    // With no items only the list's own share is left: 6 in version 18 and 4 in version 28.
    EXPECT_EQ(list.ItemSize(18), 6u);
    EXPECT_EQ(list.ItemSize(28), 4u);
    EXPECT_EQ(list.End()->GetFlags() & 0x9000u, 0x9000u);
    EXPECT_EQ(list.End()->GetParent(), &list);
}

// Without a position, or with null, AddItem appends; otherwise it inserts before the given item.
TEST(List, AddRemoveAndIndex) {
    Items list;
    Item* b = list.AddItem(new Item(2));
    Item* c = list.AddItem(new Item(3), nullptr);
    Item* a = list.AddItem(new Item(1), list.First());
    EXPECT_EQ(list.Keys(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_EQ(list.GetItem(2), c);
    EXPECT_EQ(list.GetIndex(b), 1);
    EXPECT_EQ(a->GetParent(), &list);

    // With false the item is unlinked and handed back, and the caller has to delete it. With true
    // the list deletes it and returns null.
    Item* back = list.RemoveItem(b, false);
    ASSERT_EQ(back, b);
    EXPECT_EQ(b->GetNext(), nullptr);
    EXPECT_EQ(b->GetPrev(), nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(list.Amount(), 2u);
    delete b;
    EXPECT_EQ(list.RemoveItem(a, true), nullptr);
    EXPECT_EQ(list.Keys(), (std::vector<int>{3}));
    EXPECT_TRUE(list.ChainIsConsistent());
}

TEST(List, DestructionDeletesItemsAndSentinel) {
    int before = Item::alive;
    {
        Items list;
        for (int i = 0; i < 10; ++i)
            list.AddItem(new Item(i));
        // Ten items and the sentinel make 11. Clear keeps the sentinel, so the list can be filled
        // again, and the destructor deletes that too.
        EXPECT_EQ(Item::alive, before + 11);
        list.Clear();
        EXPECT_EQ(Item::alive, before + 1);
        EXPECT_EQ(list.Amount(), 0u);
        list.AddItem(new Item(1));
    }
    EXPECT_EQ(Item::alive, before);
}

TEST(List, PlainListAndCacheList) {
    VtList<Plain> list;
    list.Init();
    for (int i = 0; i < 4; ++i)
        list.AddItem(new Plain)->value = i;
    EXPECT_EQ(list.GetItem(3)->value, 3);
    EXPECT_EQ(list.GetIndex(list.GetItem(2)), 2);
    // The copy takes over neither the items nor the sentinel, so the items keep a single owner.
    VtList<Plain> copy(list);
    EXPECT_FALSE(copy.HasSentinel());
    copy.Clear(); // a list without sentinel is left alone
    VtCacheList<Plain> cached;
    cached.Init();
    cached.AddItem(new Plain);
    EXPECT_EQ(cached.Amount(), 1u);
}

TEST(List, SizeCacheIsDroppedWhenTheListChanges) {
    struct Sized : VmListItem, VtLink<Sized> {
        unsigned int ItemSize(VmFileVersion v) const { return v == 18 ? 10 : 20; }
    };
    struct SizedList : VtListElement<Sized> {
        SizedList() { Init(new Sized); }
    } list;
    list.AddItem(new Sized);
    EXPECT_EQ(list.ItemSize(28), 24u);
    // A size kept for version 28 must not answer for version 18: 4 + 20 = 24 there, 6 + 10 = 16
    // here.
    EXPECT_EQ(list.ItemSize(18), 16u);
    list.AddItem(new Sized);
    // The second item drops the kept size: 6 + 2 * 10 = 26 instead of the earlier 16.
    EXPECT_EQ(list.ItemSize(18), 26u);
    EXPECT_EQ(list.ItemSize(23), 44u);
}

struct SortCase {
    const char* name;
    std::vector<int> keys;
};

TEST(List, SortOrdersKeys) {
    std::vector<SortCase> cases = {
        {"two in wrong order", {2, 1}},
        {"one", {5}},
        {"three", {3, 1, 2}},
        {"sorted", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"reversed", {17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"organ pipe", {1, 3, 5, 7, 9, 11, 13, 15, 14, 12, 10, 8, 6, 4, 2, 0}},
        {"few distinct", {2, 1, 2, 1, 0, 2, 1, 0, 0, 2, 1, 2, 0, 1, 2, 0, 1, 2, 2, 1}},
        {"negative", {-5, 10, -20, 0, 7, -1, 3, 3, -5, 8, 100, -100, 0, 12, 4}},
    };
    // The fixed seed gives the same keys on every run. A thousand keys out of 100 values also
    // bring many duplicates.
    std::mt19937 rng(7);
    std::vector<int> random(1000);
    for (int& k : random)
        k = static_cast<int>(rng() % 100);
    cases.push_back({"random 1000", random});
    for (const SortCase& c : cases) {
        Items list;
        for (int k : c.keys)
            list.AddItem(new Item(k));
        list.SortImpl();
        std::vector<int> expected = c.keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(list.Keys(), expected) << c.name;
        // Sorting relinks the items, so correct keys alone would not show a broken backward link
        // or parent.
        EXPECT_TRUE(list.ChainIsConsistent()) << c.name;
    }
}

TEST(List, TwoEqualItemsKeepTheirOrder) {
    Items list;
    Item* a = list.AddItem(new Item(4, 1));
    Item* b = list.AddItem(new Item(4, 2));
    list.SortImpl();
    EXPECT_EQ(list.First(), a);
    EXPECT_EQ(list.Last(), b);
    // Two items need a single comparison, and a result of 0 must not swap them.
    EXPECT_EQ(list.comparisons, 1);
}

// Many equal keys made the partition degenerate: a list of one key must cost
// about n log n comparisons, not n squared.
TEST(List, EqualKeysSortInLogLinearComparisons) {
    for (int distinct : {1, 2, 16}) {
        Items list;
        const int n = 20000;
        for (int i = 0; i < n; ++i)
            list.AddItem(new Item(i % distinct));
        list.SortImpl();
        // The limit is 1,200,000 comparisons for 20,000 items, while n squared would be
        // 400,000,000.
        EXPECT_LT(list.comparisons, 4LL * n * 15) << distinct; // n log2 n is about 15 n
        const std::vector<int> keys = list.Keys();
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        EXPECT_TRUE(list.ChainIsConsistent());
    }
}

TEST(List, QuickSortOfASubrangeLeavesTheRestInPlace) {
    Items list;
    for (int k : {9, 5, 4, 3, 0})
        list.AddItem(new Item(k));
    Item* low = list.First();
    Item* high = list.Last();
    // The two bounds are not part of the sorted range: only 5, 4, 3 between them are ordered, and
    // 9 and 0 stay where they are.
    list.QuickSort(low, high);
    EXPECT_EQ(list.Keys(), (std::vector<int>{9, 3, 4, 5, 0}));
}

} // namespace
