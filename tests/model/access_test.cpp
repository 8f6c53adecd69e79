/*
 * Tests the state that a visitor carries: its flags, graph, paint, two remembered points and a
 * value. A small subclass supplies the required Visit so that the base can be created. The tests
 * follow that state from a new object through copying and clearing to CheckRemove, which drops
 * remembered points when their file goes away.
 */
#include "tarn/model/access.h"

#include <gtest/gtest.h>

#include "platform/fellbase/file.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {

class CountingAccess : public RmAccess {
public:
    using RmAccess::RmAccess;
    bool Visit(RmListPoint*) override {
        ++visits;
        return true;
    }
    int visits = 0;
};

// Gives the tests file objects whose addresses tell one owner from another.
class ProbeFile : public VmFile {};

} // namespace

TEST(Access, NewAccessHasOnlyAutoChange) {
    CountingAccess access(nullptr);
    EXPECT_EQ(access.GetFlag(), 0x8u);
    EXPECT_EQ(access.GetFlag(), RmAccess::FlagAutoChange);
    EXPECT_EQ(access.GetFirstPoint(), nullptr);
    EXPECT_EQ(access.GetSecondPoint(), nullptr);
    EXPECT_EQ(access.GetPaint(), nullptr);
    EXPECT_EQ(access.GetValue(), 0);
}

TEST(Access, CopyKeepsEveryField) {
    // These addresses are made up and must never be dereferenced. The test works because copying
    // and clearing only handle the pointers themselves.
    auto* graph = reinterpret_cast<VmGraph*>(0x1000);
    auto* paint = reinterpret_cast<VmPaint*>(0x2000);
    auto* first = reinterpret_cast<RmListPoint*>(0x3000);
    auto* second = reinterpret_cast<RmListPoint*>(0x4000);
    CountingAccess access(graph);
    access.AddFlag(RmAccess::FlagNoPaint | RmAccess::FlagDiagonal);
    access.SetPaint(paint);
    access.SetFirstPoint(first);
    access.SetSecondPoint(second);
    access.SetValue(-7);

    CountingAccess copy(access);
    EXPECT_EQ(copy.GetFlag(),
              RmAccess::FlagAutoChange | RmAccess::FlagNoPaint | RmAccess::FlagDiagonal);
    EXPECT_EQ(copy.GetGraph(), graph);
    EXPECT_EQ(copy.GetPaint(), paint);
    EXPECT_EQ(copy.GetFirstPoint(), first);
    EXPECT_EQ(copy.GetSecondPoint(), second);
    EXPECT_EQ(copy.GetValue(), -7);

    // Clearing the copy must not reach back into the original, so the first point is checked there
    // too.
    copy.Clear();
    EXPECT_EQ(copy.GetFirstPoint(), nullptr);
    EXPECT_EQ(copy.GetSecondPoint(), nullptr);
    EXPECT_EQ(access.GetFirstPoint(), first);
}

TEST(Access, CheckRemoveForgetsOnlyThePointsOfThatFile) {
    ProbeFile fileA, fileB, other;
    // One point straight in a file, one in a point list of the other file.
    RmPoint inA;
    inA.SetParent(&fileA);
    RmPointList list(&fileB);
    // The file of this point is found only by going up from the point to its list and on to the
    // list's parent.
    RmPoint* inB = list.Add(new RmPoint());
    RmPoint loose;

    CountingAccess access(nullptr);
    access.SetFirstPoint(&inA);
    access.SetSecondPoint(inB);
    access.CheckRemove(&other);
    EXPECT_EQ(access.GetFirstPoint(), &inA);
    EXPECT_EQ(access.GetSecondPoint(), inB);
    access.CheckRemove(&fileB);
    EXPECT_EQ(access.GetFirstPoint(), &inA);
    EXPECT_EQ(access.GetSecondPoint(), nullptr);
    access.CheckRemove(&fileA);
    EXPECT_EQ(access.GetFirstPoint(), nullptr);

    // A point that belongs to no file stays for a null file.
    access.SetFirstPoint(&loose);
    access.CheckRemove(nullptr);
    EXPECT_EQ(access.GetFirstPoint(), &loose);
}
