// The header variables an import fills for each document it posts: the partner's cleared
// before each document (ZO_ZER), and the document's number, checked free before it is used
// (SPRAWDZ_NRD).
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::db::imports {

// Clears the partner variables of the document header (codes, names, address, balances, terms)
// to their empty widths; the term becomes J_TEZ, M_DATA_INI today and M_NR_INI the operator's
// mark M_NR. Always true.
bool ZO_ZER(Session& s);

// The first free number from `number` on for document type `type` (3 characters) among the
// month's headers (dowod, area 6), as 8 characters; it is also written into the counter NRD of
// the type record current in slow (10-second lock), so that the next document the type draws
// comes after it. The current work area stays.
std::string SPRAWDZ_NRD(Session& s, const std::string& type, long number);

}  // namespace vq5::db::imports
