// A demo directory as an installation that has not had a maintenance run for a long time leaves
// it: tables in the layouts older programs wrote (fields the run adds are missing, totals with
// fewer decimals, a narrower bank account), a company table that needs its upgrade, and a
// transfer queue of more than 200 orders, half of them old enough for the year's archive. So
// the maintenance run on it rebuilds, upgrades and trims, and a test can stop it half-way in
// every one of those.
#pragma once

#include <string>

#include "platform/runtime/date.h"

namespace vq5::demo {

// Ages the demo directory `dir` written for `date`. False with `error` when a table could not
// be rewritten.
bool write_old_layouts(const std::string& dir, JulianDay date, std::string& error);

}  // namespace vq5::demo
