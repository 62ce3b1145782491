// RAP_JAJA, the task a station runs by default: for one customer installation, the sales
// (annex 1) or purchase (annex 2) documents of a chosen period that hold eggs, one row per
// document with partner, values and the number of eggs (retail sales one row per month),
// left in raporty\jaja.dbf and listed through the report viewer.
#pragma once

#include <string_view>

#include "platform/runtime/date.h"
#include "platform/runtime/value.h"
#include "platform/session/session.h"

namespace vq5::tasks {

struct EggPeriod {
    JulianDay from = kEmptyDate;
    JulianDay to = kEmptyDate;
};

// The period offered: the month `hh` (YY\MM) up to yesterday at the latest, and never
// starting after its end (on the first of the month: the last day of the month before).
EggPeriod default_egg_period(std::string_view hh, JulianDay today);

// The task: work table, dialog (Esc leaves; a period that ends before it starts, or a date
// left empty, shows "Popraw daty"), month walk, result table in report order (sales by date,
// purchases by partner and date), then VIEW_DRUK("Listing", PLIK, 14, "Zalacznik <n>") and,
// when BROWSE.R2 lies in the working directory, a browse of the result. False when it ends
// early; nothing (nil) when the report was shown.
Value RAP_JAJA(Session& s);

}  // namespace vq5::tasks
