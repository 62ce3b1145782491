// Customers delivered in zoo.dbf (the VAVAV installation's head office sends its new
// customers): those with a proper seven-digit code that the month's register lacks are added,
// once, while a progress bar shows how far the import has come.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// Only where the company name (NODB) holds "VAVAV" and zoo.dbf exists; false otherwise. The
// customers' register zo is open in the current work area with its odb index controlling.
// zoo is read in work area 93; each customer with a JEST_7CYFR code missing from zo is added
// (DOD_POLA_ZNAKOWE). Then zoo.dbf becomes zoo_.dbf, so the same delivery is not imported
// twice. The work area and the record of zo are restored. True.
bool ZO_ZOO_VAVAV(Session& s);

// The code without trailing blanks is exactly seven digits.
bool JEST_7CYFR(std::string_view code);

// Appends a record to the current work area's table (trying for 10 seconds) and copies into it
// every text field whose name zoo (open as `zoo`) also has. False when no record could be
// appended.
bool DOD_POLA_ZNAKOWE(Session& s);

// The progress of a walk through the current work area: at row 17, column 33 the percentage
// (record number of record count) followed by "% ", at row 18 from column 33 a bar of full
// blocks, 35 for the whole table. True.
bool RYSUNEK(Session& s);

}  // namespace vq5::db
