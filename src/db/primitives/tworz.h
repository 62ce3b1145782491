// Creating a table from its one-line structure description (see structure_description.h),
// with the scratch structure table strukt00..strukt99 as the interlock that keeps two
// stations creating tables at the same moment apart, and the creation trace of the period
// document tables (creation_trace.h).
#pragma once

#include <string_view>

#include "db/primitives/creation_trace.h"
#include "platform/session/session.h"

namespace vq5::db {

// Creates the table the description names (".dbf" added), empty and without indexes, in place
// of an existing table file; its other files (indexes, memo) are left alone for the caller to
// rebuild. `replace` is accepted as the callers pass it and changes nothing. `number` (1..99)
// names the scratch table strukt+NN, usually the station number; 0 takes the seconds of the
// clock. The current work area is the same afterwards, though a table open in it may have been
// closed on the way (the system did so). Work areas 88..98 must have one free.
//
// False, after a message, when the scratch table cannot be had ("Plik strukt.dbf niedostepny")
// or when the table cannot be replaced or written, among others because another station has
// it open ("Plik <table>.dbf niedostepny"). The old table is deleted only once the scratch
// table is held, so neither failure takes it away.
bool TWORZ(Session& s, std::string_view description, bool replace = true, int number = 0,
           CallSite site = CallSite::here());

}  // namespace vq5::db
