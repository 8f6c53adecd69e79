/*
 * Turns calendar dates and times of day into a day number plus seconds and back, and reads and
 * writes them by a format. Parse and the system clock path both collect separate fields and pass
 * them to FromCivil, which checks them before DayNumber packs them. The getters and Format go the
 * other way through FromDayNumber. Values outside the calendar come back as nullopt from FromCivil
 * and Parse, while the clock functions fall back to a new DateTime.
 */
#include "platform/cairn/datetime.h"

#include <ctime>

namespace tool {
namespace {

constexpr int MinYear = 1;
constexpr int MaxYear = 9999;

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Needs a month from 1 to 12, as it indexes the table directly.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// January and February count as months 10 and 11 of the year before, so the leap day falls at the
// end of the counted year. Then (153 * m + 2) / 5 is the number of days before month m: 31 for
// April (m = 1), 61 for May. For 1.1.2000, a = 1, y = 6799 and m = 10 give 2451545.
std::int64_t DayNumber(int year, int month, int day) {
    const std::int64_t a = (14 - month) / 12;
    const std::int64_t y = year + 4800 - a;
    const std::int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

struct Civil {
    int year, month, day;
};

// The inverse of DayNumber: b is the century, with 146097 days in 400 years, and d the year within
// it, with 1461 days in four years. The month m again counts from March, so m / 10 is 1 for
// January and February and puts them back into the following year.
Civil FromDayNumber(std::int64_t jdn) {
    const std::int64_t a = jdn + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    return {static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
            static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Case decides: "M" is the month, "m" the minute. Each letter accepted here needs its case in the
// switches of Parse and Format, or it would be consumed without effect.
bool IsField(char c) {
    return c == 'D' || c == 'M' || c == 'Y' || c == 'h' || c == 'm' || c == 's';
}

// Pads to a least width and never cuts: 7 in width 2 gives "07", 12 in width 1 stays "12".
void AppendNumber(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

// struct tm counts years from 1900 and months from 0. Its seconds may reach 60 for a leap second,
// which FromCivil would refuse, so they are held at 59.
DateTime FromTm(const std::tm& tm) {
    auto value = DateTime::FromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                     tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec);
    return value ? *value : DateTime();
}

} // namespace

DateTime::DateTime(std::int32_t day, std::int32_t seconds) {
    // Widened to 64 bits first, because a present-day day number times 86400 does not fit 32 bits.
    std::int64_t total = static_cast<std::int64_t>(day) * SecondsPerDay + seconds;
    std::int64_t whole = total / SecondsPerDay;
    std::int64_t rest = total % SecondsPerDay;
    // Division truncates toward zero, so a negative total leaves a negative rest. Day 0 with -1
    // seconds gives whole 0 and rest -1, corrected to day -1 and second 86399.
    if (rest < 0) {
        rest += SecondsPerDay;
        --whole;
    }
    day_ = static_cast<std::int32_t>(whole);
    seconds_ = static_cast<std::int32_t>(rest);
}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute,
                                            int second) {
    // The month is tested before DaysInMonth is called, which keeps its table index in range.
    if (year < MinYear || year > MaxYear || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    return DateTime(static_cast<std::int32_t>(DayNumber(year, month, day)),
                    hour * 3600 + minute * 60 + second);
}

DateTime DateTime::LocalTime() {
    return FromUnixTime(static_cast<std::int64_t>(std::time(nullptr)));
}

DateTime DateTime::FromUnixTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // localtime_r fills the caller's own struct, so threads do not share a result. It gives null
    // when the year cannot be represented.
    if (!localtime_r(&t, &tm))
        return DateTime();
    return FromTm(tm);
}

int DateTime::GetYear() const {
    return FromDayNumber(day_).year;
}
int DateTime::GetMonth() const {
    return FromDayNumber(day_).month;
}
int DateTime::GetDayOfMonth() const {
    return FromDayNumber(day_).day;
}

// Both differences are taken in 64 bits, since about 24855 days of seconds already exhaust 32
// bits.
std::int64_t DateTime::GetDiffSeconds(const DateTime& other) const {
    return (static_cast<std::int64_t>(day_) - other.day_) * SecondsPerDay +
           (static_cast<std::int64_t>(seconds_) - other.seconds_);
}

std::optional<DateTime> DateTime::Parse(std::string_view text, std::string_view format) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);

    // Fields the format leaves out start at 1.1.1000, so "YYYY" reads "2024" as 1.1.2024. "D.M."
    // refuses "29.2.", because 1000 is no leap year.
    const Civil noDate = FromDayNumber(NoDateDay);
    int year = noDate.year, month = noDate.month, day = noDate.day;
    int hour = 0, minute = 0, second = 0;
    bool dateNamed = false;

    std::size_t t = 0;
    for (std::size_t f = 0; f < format.size();) {
        const char c = format[f];
        if (!IsField(c)) {
            // Other characters must match exactly, blanks inside the text included.
            if (t >= text.size() || text[t] != c)
                return std::nullopt;
            ++t;
            ++f;
            continue;
        }
        std::size_t count = 0;
        while (f + count < format.size() && format[f + count] == c)
            ++count;
        f += count;

        // "YY" is exactly two digits; a year otherwise takes up to four, every other
        // field up to two, so "D.M.YYYY" reads "1.2.2024" as well as "01.02.2024".
        const std::size_t most = c == 'Y' ? (count == 2 ? 2 : 4) : 2;
        const std::size_t least = c == 'Y' && count == 2 ? 2 : 1;
        std::size_t n = 0;
        int value = 0;
        // Takes as many digits as the field allows, without looking ahead: "hhmm" reads "930" as
        // hour 93 and minute 0, which FromCivil then refuses.
        while (n < most && t + n < text.size() && IsDigit(text[t + n])) {
            value = value * 10 + (text[t + n] - '0');
            ++n;
        }
        if (n < least)
            return std::nullopt;
        t += n;
        switch (c) {
        case 'D':
            day = value, dateNamed = true;
            break;
        case 'M':
            month = value, dateNamed = true;
            break;
        case 'Y':
            year = count == 2 ? (value < 70 ? 2000 + value : 1900 + value) : value;
            dateNamed = true;
            break;
        case 'h':
            hour = value;
            break;
        case 'm':
            minute = value;
            break;
        case 's':
            second = value;
            break;
        }
    }
    // Text left over after the format is used up is a mismatch, not ignored.
    if (t != text.size())
        return std::nullopt;
    auto result = FromCivil(year, month, day, hour, minute, second);
    if (result && !dateNamed)
        result->day_ = NoDateDay;
    return result;
}

std::string DateTime::Format(std::string_view format) const {
    const Civil civil = FromDayNumber(day_);
    std::string out;
    for (std::size_t f = 0; f < format.size();) {
        const char c = format[f];
        if (!IsField(c)) {
            out += c;
            ++f;
            continue;
        }
        std::size_t count = 0;
        while (f + count < format.size() && format[f + count] == c)
            ++count;
        f += count;
        // Drops what was already written as well, so "hh:mm D.M." gives an empty text and not a
        // lone time.
        if (IsNoDate() && (c == 'D' || c == 'M' || c == 'Y'))
            return {};
        const int width = count >= 2 ? 2 : 1;
        switch (c) {
        case 'D':
            AppendNumber(out, civil.day, width);
            break;
        case 'M':
            AppendNumber(out, civil.month, width);
            break;
        case 'Y':
            // Only exactly two letters shorten the year; any other count writes at least four
            // digits, so year 33 becomes "0033". Adding 100 before the second remainder keeps the
            // two digits positive for negative years.
            if (count == 2)
                AppendNumber(out, (civil.year % 100 + 100) % 100, 2);
            else
                AppendNumber(out, civil.year, 4);
            break;
        case 'h':
            AppendNumber(out, GetHour(), width);
            break;
        case 'm':
            AppendNumber(out, GetMinute(), width);
            break;
        case 's':
            AppendNumber(out, GetSecond(), width);
            break;
        }
    }
    return out;
}

} // namespace tool
