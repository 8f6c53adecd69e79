#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarn/base/export.h"

namespace tool {

// A local date and time: a day number and the seconds since midnight.
//
// Day numbers are Julian day numbers of the proleptic Gregorian calendar (the day
// that begins at midnight of 1 January 2000 is 2451545). The "no date" value that
// data records use for a missing date is day 2086303, which is 1.1.1000: far before
// any survey, so it sorts first and never collides with a real date. A new DateTime
// is that value at time 0.
//
// Formats (for Parse and Format): "D" day, "M" month, "YYYY" year, "h" hour (0-23),
// "m" minute, "s" second. A single letter prints without padding, a doubled one
// with two digits ("DD", "MM", "hh", "mm", "ss"); "YY" is a two-digit year (parsed
// 00-69 as 2000-2069, 70-99 as 1970-1999) and "YYYY" the full year. Every other
// character stands for itself. So data records use "D.M.YYYY" and "hh:mm:ss".
class TARN_API DateTime {
public:
    static constexpr std::int32_t NoDateDay = 2086303;
    static constexpr std::int32_t SecondsPerDay = 86400;

    DateTime() = default;
    // seconds is taken modulo a day, carrying whole days into the day number.
    DateTime(std::int32_t day, std::int32_t seconds);
    // From a calendar date and a time of day; nullopt when it is not a real date
    // (31.4., 29.2. of a common year, month 13, hour 24 ...). Years 1 to 9999.
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0);

    // The present local time of the machine, to the second.
    static DateTime LocalTime();
    // The local time of a moment given in seconds since 1.1.1970 0:00 UTC.
    static DateTime FromUnixTime(std::int64_t seconds);

    std::int32_t GetDay() const { return day_; }
    std::int32_t GetSeconds() const { return seconds_; }
    bool IsNoDate() const { return day_ == NoDateDay; }

    int GetYear() const;
    int GetMonth() const;      // 1-12
    int GetDayOfMonth() const; // 1-31
    int GetHour() const { return seconds_ / 3600; }
    int GetMinute() const { return seconds_ / 60 % 60; }
    int GetSecond() const { return seconds_ % 60; }

    // This time minus the other, in seconds: positive when this one is later.
    std::int64_t GetDiffSeconds(const DateTime& other) const;

    // Reads the text by the format; blanks around the text are ignored. Fields the
    // format does not name keep the values of a new DateTime: a date-only format gives
    // time 0, a time-only format the "no date" day. nullopt when the text does not fit
    // the format or is no real date or time.
    static std::optional<DateTime> Parse(std::string_view text, std::string_view format);
    // Writes the value by the format. A "no date" value prints its date fields as
    // nothing at all: a format with any date field gives an empty text, so that a
    // missing date stays missing when it is stored as text.
    std::string Format(std::string_view format) const;

    bool operator==(const DateTime&) const = default;
    auto operator<=>(const DateTime&) const = default;

private:
    std::int32_t day_ = NoDateDay;
    std::int32_t seconds_ = 0;
};

} // namespace tool
