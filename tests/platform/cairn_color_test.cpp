/*
 * Checks that turning a tool::Color into an owl::TColor and back swaps the red and blue bytes
 * without losing the colour, and that a tool::Flag starts at its template value and changes bit by
 * bit.
 */
#include "platform/cairn/color.h"

#include <gtest/gtest.h>

#include "platform/cairn/flag.h"
#include "platform/owl/color.h"

namespace {

TEST(CairnColor, WindowsValueHasRedInTheLowByte) {
    struct Case {
        int r, g, b;
        std::uint32_t argb, windows;
    };
    // Red ends up lowest, so 0x12, 0x34, 0x56 becomes 0x563412. The last row clamps 300 to 255 and
    // -4 to 0, which is pure red again.
    const Case cases[] = {{255, 0, 0, 0xFFFF0000u, 0x0000FFu},
                          {0, 0, 255, 0xFF0000FFu, 0xFF0000u},
                          {0x12, 0x34, 0x56, 0xFF123456u, 0x563412u},
                          {300, -4, 0, 0xFFFF0000u, 0x0000FFu}};
    for (const auto& c : cases) {
        const tool::Color color(c.r, c.g, c.b);
        EXPECT_EQ(color.GetArgb(), c.argb);
        const owl::TColor windows(color);
        EXPECT_EQ(windows.GetValue(), c.windows);
        EXPECT_EQ(windows.ToColor(), color);
        EXPECT_EQ(owl::TColor(c.windows), windows);
    }
    EXPECT_EQ(tool::Color().GetArgb(), 0xFF000000u);
}

TEST(CairnFlag, SetReplacesAddAndClearTouchBits) {
    tool::Flag<unsigned int, 0x10> flag;
    EXPECT_EQ(flag.GetFlag(), 0x10u);
    flag.AddFlag(0x3);
    flag.ClearFlag(0x10);
    EXPECT_EQ(flag.GetFlag(), 0x3u);
    flag.ChangeFlag(0x1, false);
    EXPECT_FALSE(flag.HasFlag(0x1));
    // Only 0x2 is left of 0x3, so one matching bit is enough for HasFlag.
    EXPECT_TRUE(flag.HasFlag(0x3));
    flag.SetFlag(0x80);
    EXPECT_EQ(flag.GetFlag(), 0x80u);
}

} // namespace
