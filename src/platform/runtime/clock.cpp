#include "platform/runtime/clock.h"

#include <ctime>

namespace vq5 {

namespace {

std::tm local_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Julian day number of a Gregorian date (Fliegel and Van Flandern).
std::int32_t julian(int y, int m, int d) {
    int a = (m - 14) / 12;
    return (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
           (3 * ((y + 4900 + a) / 100)) / 4 + d - 32075;
}

}  // namespace

std::int32_t SystemClock::today() const {
    std::tm tm = local_now();
    return julian(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

int SystemClock::seconds_of_day() const {
    std::tm tm = local_now();
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

}  // namespace vq5
