// The program-wide handler around one run: an orderly end gives its exit code; a run-time
// error, or any exception the run does not expect, ends the run the same way, with exit code
// 1, a line in bledy.txt for the people who look after the data, and a report for the
// station's own log. MAIN has signed the station off before such an end reaches here.
#pragma once

#include <functional>
#include <string>

#include "platform/session/session.h"

namespace vq5::app {

struct RunOutcome {
    int code = 0;
    std::string failure;  // the error with date, station, data directory; "" for an orderly end
};

// Calls run and returns its exit code, or the outcome of whatever it threw. A ProgramEnd that
// reaches here came before the sign-on: there is nothing to sign off.
RunOutcome run_guarded(Session& s, const std::function<int()>& run);

}  // namespace vq5::app
