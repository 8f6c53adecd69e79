#include <gtest/gtest.h>

#include <string>

#include "tarn/frame/owningchain.h"

namespace {

// An item that counts how many of its kind are alive, so the tests see what the
// chain deletes.
struct Item {
    explicit Item(std::string value) : text(std::move(value)) { ++alive; }
    Item(const Item& other) : text(other.text) { ++alive; }
    ~Item() { --alive; }
    std::string text;
    Item* next = nullptr;
    static inline int alive = 0;
};
using Chain = VtOwningChain<Item, &Item::next>;

std::string Texts(const Chain& chain) {
    std::string out;
    for (const Item* i = chain.First(); i; i = i->next)
        out += i->text;
    return out;
}

TEST(OwningChain, OwnsAppendsInOrderAndDeletes) {
    {
        Chain chain;
        for (const char* t : {"a", "b", "c"})
            chain.Append(new Item(t));
        EXPECT_EQ(Texts(chain), "abc");
        EXPECT_EQ(chain.Amount(), 3u);
        EXPECT_EQ(chain.Last()->text, "c");
        EXPECT_EQ(Item::alive, 3);
        chain.Clear();
        EXPECT_TRUE(chain.Empty());
        EXPECT_EQ(chain.Last(), nullptr);
        EXPECT_EQ(Item::alive, 0);
        chain.Append(new Item("d")); // appends again after a clear
        EXPECT_EQ(Texts(chain), "d");
    }
    EXPECT_EQ(Item::alive, 0); // the destructor deleted "d"
}

TEST(OwningChain, CopiesDeeplyMovesAndReleases) {
    Chain chain;
    chain.Append(new Item("x"));
    chain.Append(new Item("y"));
    Chain copy(chain);
    copy.First()->text = "changed";
    EXPECT_EQ(Texts(chain), "xy");
    EXPECT_EQ(Item::alive, 4);

    Chain moved(std::move(copy));
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(Texts(moved), "changedy");
    moved = chain; // assignment replaces and deletes what was there
    EXPECT_EQ(Texts(moved), "xy");
    EXPECT_EQ(Item::alive, 4);

    Item* released = moved.Release();
    EXPECT_TRUE(moved.Empty());
    EXPECT_EQ(Item::alive, 4);
    Chain::DeleteChain(released);
    EXPECT_EQ(Item::alive, 2);
}

} // namespace
