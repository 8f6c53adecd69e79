/*
 * Checks how RmGroupList turns lines such as "NAME=members;T1" into groups, which lines it passes
 * over and which make it throw. ReadGroups feeds it text from memory, and Members flattens a
 * group's members so that one string comparison covers them. The last test reads from disk through
 * the path constructor.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cairn/path.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/stream.h"
#include "tarn/codes/group.h"

namespace {

void ReadGroups(RmGroupList& list, const std::string& text) {
    std::istringstream is(text);
    VmInput in(is);
    list.Read(in);
}

std::string Members(const RmGroup& group) {
    std::string s;
    for (int i = 0; i < group.GetMemberCount(); ++i)
        s += (i ? "," : "") + group.GetMember(i);
    return s;
}

TEST(GroupFile, LineSyntax) {
    struct Case {
        const char* line;
        const char* name;
        const char* members;
        // The numbers come from the items after the members: T gives operation, F flags, Z height
        // and D, W, H the doubles. An item that is absent leaves 0.
        int operation, flags, height;
        double d, w, h;
    };
    // An empty member ends only the member list: GAP loses B but still takes its T1. Blanks count
    // neither around names and members nor between T and its number.
    const Case cases[] = {
        {"FENCE=FP,FL;T2;F4;Z8;D0.5;W1.25;H2", "FENCE", "FP,FL", 2, 4, 8, 0.5, 1.25, 2.0},
        {"KERB=K1", "KERB", "K1", 0, 0, 0, 0, 0, 0},
        {"WALL=W1, W2 ,W3;T1", "WALL", "W1,W2,W3", 1, 0, 0, 0, 0, 0},
        {"EMPTY=;T3", "EMPTY", "", 3, 0, 0, 0, 0, 0},
        {"GAP=A,,B;T1", "GAP", "A", 1, 0, 0, 0, 0, 0},           // an empty member ends the list
        {"ODD=A;X9;T5;;H-1.5", "ODD", "A", 5, 0, 0, 0, 0, -1.5}, // unknown items are ignored
        {"  SPACED = A ; T 7", "SPACED", "A", 7, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RmGroupList list;
        ReadGroups(list, c.line);
        // Stops here on a wrong count, because the next line dereferences First().
        ASSERT_EQ(list.Amount(), 1u) << c.line;
        const RmGroup& g = *list.First();
        EXPECT_EQ(g.GetName(), c.name) << c.line;
        EXPECT_EQ(Members(g), c.members) << c.line;
        EXPECT_EQ(g.GetOperation(), c.operation) << c.line;
        EXPECT_EQ(g.GetFlags(), c.flags) << c.line;
        EXPECT_EQ(g.GetHeightFlags(), c.height) << c.line;
        EXPECT_DOUBLE_EQ(g.GetDValue(), c.d) << c.line;
        EXPECT_DOUBLE_EQ(g.GetWValue(), c.w) << c.line;
        EXPECT_DOUBLE_EQ(g.GetHValue(), c.h) << c.line;
    }
}

// A line with nothing before "=" is dropped without an error, and "!" hides a whole line even if
// it would parse as a group.
TEST(GroupFile, CommentsAndTrailingLinesAddNoGroup) {
    RmGroupList list;
    ReadGroups(list, "! groups of the site\n"
                     "\n"
                     "=orphan members\n"
                     "A=1,2;T1\r\n"
                     "!B=3\n"
                     "C=4\n"
                     "\n"
                     "! the end\n"
                     "\n");
    ASSERT_EQ(list.Amount(), 2u);
    EXPECT_EQ(list.First()->GetName(), "A");
    EXPECT_EQ(Members(*list.First()), "1,2");
    EXPECT_EQ(list.Last()->GetName(), "C");
    EXPECT_EQ(list.FindGroup("C"), list.Last());
    EXPECT_EQ(list.FindGroup("B"), nullptr);
    EXPECT_EQ(list.FindGroup(""), nullptr);
}

// Members past the twentieth are dropped silently. Index 19 holds "20", index 20 reads as an empty
// string, and the T1 behind the surplus is still applied.
TEST(GroupFile, KeepsTwentyMembers) {
    std::string line = "MANY=";
    for (int i = 1; i <= 25; ++i)
        line += std::to_string(i) + ",";
    RmGroupList list;
    ReadGroups(list, line + ";T1\n");
    ASSERT_EQ(list.Amount(), 1u);
    EXPECT_EQ(list.First()->GetMemberCount(), RmGroup::MaxMembers);
    EXPECT_EQ(list.First()->GetMember(19), "20");
    EXPECT_EQ(list.First()->GetMember(20), "");
    EXPECT_EQ(list.First()->GetOperation(), 1);
}

TEST(GroupFile, MalformedLineNamesItsNumber) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Blank and comment lines count towards the reported number. The values fail in three ways: no
    // digits (Tx), beyond a double (1e999) and beyond a 32-bit int (99999999999).
    const Case cases[] = {
        {"A=1\n\nno equal sign here\n", "line 3"},
        {"A=1;Tx\n", "line 1"},
        {"! c\nB=2;D1e999\n", "line 2"},
        {"C=3;F99999999999\n", "line 1"},
    };
    for (const Case& c : cases) {
        RmGroupList list;
        try {
            ReadGroups(list, c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
            EXPECT_NE(e.Detail().find(c.where), std::string::npos) << e.Detail();
        }
    }
}

TEST(GroupFile, FromPath) {
    // A path that cannot be opened gives an empty list, not an exception.
    EXPECT_EQ(RmGroupList(cairn::Path("/nonexistent/groups.grp")).Amount(), 0u);
    std::string path = ::testing::TempDir() + "/codes_groups.grp";
    {
        // The inner block closes the stream, so the text is on disk before the list reads it.
        std::ofstream out(path);
        out << "HEDGE=HDG,HDG1;T1;Z8\n";
    }
    RmGroupList list{cairn::Path(path)};
    ASSERT_EQ(list.Amount(), 1u);
    EXPECT_EQ(list.First()->GetMember(0), "HDG");
    EXPECT_EQ(list.First()->GetHeightFlags(), 8);
    RmGroup copy(*list.First());
    EXPECT_EQ(copy.GetName(), "HEDGE");
    // A copy takes over the values but is not linked into the list.
    EXPECT_EQ(copy.GetNext(), nullptr);
    std::remove(path.c_str());
}

} // namespace
