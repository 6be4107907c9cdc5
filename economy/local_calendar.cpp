/*
 * Does date arithmetic on plain year, month and day values by turning them into std::chrono day
 * counts and back, and supplies the current day. Today prefers a day set by Pin in the current
 * engine context and reads the clock only when none is set.
 */
#include "economy/local_calendar.h"

#include <array>
#include <chrono>
#include <ctime>

#include "engine/core/core.h"

namespace game {

namespace {

namespace chrono = std::chrono;

struct PinnedDay {
    std::optional<CalendarDay> day;
};

chrono::year_month_day ToChrono(const CalendarDay& d) {
    return chrono::year{d.year} / chrono::month{static_cast<unsigned>(d.month)} /
           chrono::day{static_cast<unsigned>(d.day)};
}

CalendarDay FromChrono(const chrono::year_month_day& ymd) {
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Going through a day count carries over month and year ends: 1 March 2024 shifted by -1 is 29
// February 2024.
CalendarDay Shifted(const CalendarDay& d, int days) {
    return FromChrono(chrono::year_month_day{chrono::sys_days{ToChrono(d)} + chrono::days{days}});
}

} // namespace

std::optional<CalendarDay> CalendarDay::FromDate(int year, int month, int day) {
    const CalendarDay d{year, month, day};
    // The ranges are tested before the casts to unsigned; ok() then rejects days the month lacks,
    // such as 29 February 2023.
    if (month < 1 || month > 12 || day < 1 || day > 31 || !ToChrono(d).ok()) {
        return std::nullopt;
    }
    return d;
}

int CalendarDay::DayOfYear() const {
    const chrono::sys_days first{chrono::year{year} / chrono::January / 1};
    // The difference from 1 January starts at 0, hence the 1: 1 March 2024 is 31 + 29 + 1 = 61.
    return static_cast<int>((chrono::sys_days{ToChrono(*this)} - first).count()) + 1;
}

std::string CalendarDay::WeekdayName() const {
    static constexpr std::array<const char*, 7> kNames = {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // c_encoding counts from Sunday as 0, so the table must start there.
    return kNames[chrono::weekday{chrono::sys_days{ToChrono(*this)}}.c_encoding()];
}

CalendarDay CalendarDay::Previous() const {
    return Shifted(*this, -1);
}

CalendarDay CalendarDay::Next() const {
    return Shifted(*this, 1);
}

CalendarDay LocalCalendar::Today() {
    if (const std::optional<CalendarDay>& pinned =
            engine::Context::Current().State<PinnedDay>().day) {
        return *pinned;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void LocalCalendar::Pin(const CalendarDay& day) {
    engine::Context::Current().State<PinnedDay>().day = day;
}

void LocalCalendar::Unpin() {
    engine::Context::Current().State<PinnedDay>().day.reset();
}

} // namespace game
