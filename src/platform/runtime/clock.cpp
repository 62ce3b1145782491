/*
 * Reads the local calendar date and the time of day from the system clock through localtime_r.
 */
#include "platform/runtime/clock.h"

#include <ctime>

#include "platform/runtime/date.h"

namespace vq5 {

namespace {

std::tm local_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

std::int32_t SystemClock::today() const {
    std::tm tm = local_now();
    // tm counts years from 1900 and months from 0; a date that make_date rejects becomes
    // kEmptyDate.
    return make_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).value_or(kEmptyDate);
}

int SystemClock::seconds_of_day() const {
    std::tm tm = local_now();
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

}  // namespace vq5
