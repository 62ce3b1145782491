// What an unattended run (a maintenance run from cron or a systemd timer) writes for the
// person who reads it in the morning: each message, question with its answer and progress
// step as one line with the date and time, in UTF-8, on standard error, where cron mails it
// and journald keeps it.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/date.h"

namespace vq5::app {

// "2026-12-13 02:00:04 Indeksowanie: 26\12\dow  (5/14)" from the code page 852 text.
std::string unattended_line(JulianDay today, int seconds_of_day, std::string_view text);

}  // namespace vq5::app
