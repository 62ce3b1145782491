// The stock tables of past months rewritten without their deleted records, month by month over
// a period the person chooses, each with its index files built anew. The other stations are
// expected to be out of the program; a month whose table one still holds is left alone.
#pragma once

#include <string>

#include "platform/runtime/date.h"
#include "platform/session/session.h"

namespace vq5::tasks::update {

// Asks for the period (from 01.01.2010 to today) and compacts every month of it; false when
// the person left with Esc or gave a start after the end (nothing changed), else true. The
// screen and the cursor are as they were afterwards.
bool TAMPELUS_AS(Session& s);

// Compacts each month folder ("YY\MM") of the period in date order, showing it at row 17;
// false when the start is after the end (or a date is empty), else true.
bool MIESIACE_AS(Session& s, JulianDay start, JulianDay end);

// Compacts the stock table of `month` ("YY\MM"): the records not deleted, in their order, take
// the table's place, and its index files are built anew. False without a message when the
// month has no stock table; false after "Problem z <month>\as" (left standing) when another
// station holds it, or after the message naming the table that could not be written, which
// then stays as it was.
bool KOP_AS(Session& s, const std::string& month);

}  // namespace vq5::tasks::update
