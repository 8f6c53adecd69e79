/*
 * Checks the arithmetic of tool::DateTime, which holds a day number and the seconds within that
 * day, and then its agreement with the system clock and with file times read through cairn::Path.
 * Calendar dates are converted to day numbers and back, so an error in either direction shows.
 */
#include "platform/cairn/datetime.h"

#include <gtest/gtest.h>

#include "support/temp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/cairn/path.h"

namespace {

TEST(CairnDateTime, DayNumbersAreJulianDayNumbers) {
    struct Case {
        int year, month, day;
        std::int32_t number;
    };
    // The Gregorian leap year rule is carried back to the year 1, so 1.1.1 is day 1721426.
    const Case cases[] = {
        {2000, 1, 1, 2451545},  {1000, 1, 1, 2086303}, {1970, 1, 1, 2440588},
        {2024, 2, 29, 2460370}, {1, 1, 1, 1721426},    {9999, 12, 31, 5373484},
    };
    for (const auto& c : cases) {
        const auto value = tool::DateTime::FromCivil(c.year, c.month, c.day);
        ASSERT_TRUE(value) << c.year;
        EXPECT_EQ(value->GetDay(), c.number) << c.year;
        const tool::DateTime back(c.number, 0);
        EXPECT_EQ(back.GetYear(), c.year);
        EXPECT_EQ(back.GetMonth(), c.month);
        EXPECT_EQ(back.GetDayOfMonth(), c.day);
    }
    // The missing date of data records is 1.1.1000 at midnight.
    const tool::DateTime none;
    EXPECT_EQ(none.GetDay(), tool::DateTime::NoDateDay);
    EXPECT_EQ(none.GetSeconds(), 0);
    // Year 0 is refused, and 1900 has no 29.2. because it divides by 100 but not by 400.
    EXPECT_FALSE(tool::DateTime::FromCivil(0, 1, 1));
    EXPECT_FALSE(tool::DateTime::FromCivil(1900, 2, 29));
}

TEST(CairnDateTime, DifferencesCrossDays) {
    const auto a = *tool::DateTime::FromCivil(2024, 2, 28, 23, 59, 30);
    const auto b = *tool::DateTime::FromCivil(2024, 3, 1, 0, 0, 30);
    // Between the two lies the whole leap day, 86400 seconds, plus 30 seconds on either side.
    EXPECT_EQ(b.GetDiffSeconds(a), 86400 + 60);
    EXPECT_EQ(a.GetDiffSeconds(b), -(86400 + 60));
    EXPECT_LT(a, b);
    // Seconds beyond a day carry into the day number, in both directions.
    EXPECT_EQ(tool::DateTime(100, 86400 + 5), tool::DateTime(101, 5));
    EXPECT_EQ(tool::DateTime(100, -1), tool::DateTime(99, 86399));
}

TEST(CairnDateTime, LocalTimeAndFileTimesAgree) {
    const auto before = tool::DateTime::LocalTime();
    EXPECT_FALSE(before.IsNoDate());
    const auto file = tarn::test::TempPath("datetime.txt");
    std::ofstream(file) << "x";
    const cairn::Path path(file.string());
    const auto written = path.GetDateTime();
    const auto after = tool::DateTime::LocalTime();
    // One second of slack allows for clocks that are cut to whole seconds at different moments.
    EXPECT_LE(before.GetDiffSeconds(written), 1);
    EXPECT_LE(written.GetDiffSeconds(after), 1);

    // An hour back on the file clock is an hour back in local time.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) -
                                               std::chrono::hours(1));
    EXPECT_NEAR(static_cast<double>(written.GetDiffSeconds(path.GetDateTime())), 3600.0, 1.0);
    std::filesystem::remove(file);
    // A missing file gives the "no date" value, not an error.
    EXPECT_TRUE(path.GetDateTime().IsNoDate());
}

} // namespace
