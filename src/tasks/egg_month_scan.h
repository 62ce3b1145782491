// The month walk of the egg report: the month folders of a period visited in date order, and
// in each the egg lines of the period's sales or purchase documents summed into the station's
// work table (area 92), one row per document, or per month for retail sales.
#pragma once

#include <string_view>

#include "platform/runtime/date.h"
#include "platform/session/session.h"

namespace vq5::tasks {

// The current month's documents are open from the start-up on; archive months are opened here.
inline constexpr int kLinesArea = 5;
inline constexpr int kHeadersArea = 6;
inline constexpr int kArchiveLinesArea = 105;
inline constexpr int kArchiveHeadersArea = 106;

// Visits the month folders YY\MM of the days from..to in date order: each is shown on the
// bottom row, given half a second (a key shortens it and is used up) and scanned. A month
// that cannot be read is told and passed over. True.
bool MIESIACE_JAJ(Session& s, JulianDay from, JulianDay to);

// Adds the egg lines of the documents of one month folder dated from..to, sales or purchases
// as M_S_Z says ("S" or "Z"), to the work table. HH is scanned through its open tables
// (areas 5 and 6); another month's dow and dowod are opened shared (5 attempts) in areas
// 105 and 106 with their indexes dow1 and dowod1, and closed again. A missing table shows
// "Brak pliku <month>\<table>" and one that cannot be opened "Problem z otwarciem ...", both
// left standing; a missing index "Brak pliku <month>\<index>" for a second; the month is then
// passed over with false. A table or index that fails while the month is read (a damaged
// page, a file gone bad) shows "Uszkodzony plik <month>\<file>" (or "Problem z odczytem ..."
// for another fault) for up to three seconds, and the month is passed over with false: it is
// read whole before any of it goes into the work table, so it adds nothing. The caller's work
// area is selected again.
bool MIESIAC_JAJ(Session& s, std::string_view month, JulianDay from, JulianDay to);

}  // namespace vq5::tasks
