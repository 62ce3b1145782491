#include "app/unattended_log.h"

#include <cstdio>

#include "platform/runtime/cp852.h"

namespace vq5::app {

std::string unattended_line(JulianDay today, int seconds_of_day, std::string_view text) {
    const Ymd d = split_date(today);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", d.year, d.month, d.day,
                  seconds_of_day / 3600 % 24, seconds_of_day / 60 % 60, seconds_of_day % 60);
    // A window's text may end in blanks that centre it; a log line does not need them.
    std::string_view shown = text;
    while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
    return stamp + cp852_to_utf8(shown) + "\n";
}

}  // namespace vq5::app
