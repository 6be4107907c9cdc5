#pragma once
// Days of the device's local calendar, for rewards that follow the player's days. Tests and
// tools pin the day an engine context sees; otherwise it is the local date of the wall clock.

#include <optional>
#include <string>

namespace game {

struct CalendarDay {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31

    // Nothing for a date the calendar does not have (30 February).
    static std::optional<CalendarDay> FromDate(int year, int month, int day);

    int DayOfYear() const; // 1..366
    // The English name of the weekday: "Monday" .. "Sunday".
    std::string WeekdayName() const;
    CalendarDay Previous() const;
    CalendarDay Next() const;

    bool operator==(const CalendarDay&) const = default;
};

class LocalCalendar {
public:
    // The pinned day of this engine context, else today on the local wall clock.
    static CalendarDay Today();
    static void Pin(const CalendarDay& day);
    static void Unpin();
};

} // namespace game
