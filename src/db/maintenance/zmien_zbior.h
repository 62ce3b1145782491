// Putting back a table that a step saved aside under name_.DBF (the step that rebuilt it was
// cut short, or a delivered copy waits to replace it).
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// When folder\name_.DBF exists, it is flushed to the disk and renamed over folder\name.DBF in
// one step (keeping the spelling the old file had on disk): the table is never missing. The
// public variables NEW and OLD are left holding the two names, folder\name_.DBF and
// folder\name.DBF. True when there was no copy or it took its place. False after the message
// naming the table when it could not ("Plik <table> niedostepny" while another station has
// either file open): both files stay as they are, for the next run.
bool ZMIEN_ZBIOR(Session& s, std::string_view folder, std::string_view name);

}  // namespace vq5::db
