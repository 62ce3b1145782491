// Opening a table the way every station does: shared or exclusive in the current work area,
// trying again while another station holds it in a conflicting mode.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"
#include "platform/table/table.h"
#include "platform/table/table_error.h"

namespace vq5::db {

// Opens table `file` (a name such as "firma" or "05\12\as"; ".dbf" is added) in the current
// work area under alias `alias` (empty: the file name), exclusively when `exclusive`,
// read-write. `wait` is the number of attempts, about a second apart (a key press shortens a
// pause); 0 tries without limit. An exclusive open of a table other than the station's own
// (rob\...) or a scratch table (strukt...) shows "Otwieram plik <file>.dbf" meanwhile. The
// message area is as it was when the call returns.
//
// Only a table held by another station is tried again. A table that is missing shows
// "Plik <file> niedostepny", a damaged one "Plik <file> uszkodzony" and one the system will not
// let us read "Plik <file> nieczytelny"; each returns false at once, so the caller takes its
// failure path. An alias another work area holds is a run-time error.
bool NET_USE(Session& s, std::string_view file, std::string_view alias, bool exclusive, int wait);

// The message of a table (or file) that cannot be had: "Plik <name> niedostepny".
std::string unavailable_text(std::string_view name);

// Tells the station why a step could not go on with a table it had open (a record that cannot
// be read, a full disk, a table another station holds): "Plik <name> uszkodzony", "Blad zapisu
// <name>", "Plik <name> niedostepny" or "Plik <name> nieczytelny"; damage and failed writes
// stay three seconds in red. Always false, so that a step can return it.
bool say_table_fault(Session& s, std::string_view name, const table::TableError& error);

// The same for an open table, named as the station knows it ("26\03\zo.dbf": its path within
// the data directory; a table elsewhere by its full path).
bool say_table_fault(Session& s, const table::Table& t, const table::TableError& error);

}  // namespace vq5::db
