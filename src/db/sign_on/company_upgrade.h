// Bringing a company table of an older layout up to the current one, and rebuilding it on
// request (first argument "3"), while this station holds it alone.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// Whether the company table open in the current work area must be rebuilt: a field of the
// current layout is missing or too narrow (some only where a marker file asks for them), or
// the first argument (WWW) begins with "3".
bool company_needs_rebuild(Session& s);

// Rebuilds the company table open exclusively in work area 1 with the current layout,
// keeping its records (fields matched by name, texts cut or padded): the new table is written
// beside it under this station's own name, counted and flushed, and only then takes its name
// (replace_table); it is then opened exclusively again (20 attempts). On success work area 1
// holds the new table, exclusively, on its first record. False after the message naming the
// table when it could not be replaced (a full disk, a record that would not go in): the old
// table is then exactly as it was and nothing is left beside it.
bool rebuild_company_table(Session& s);

}  // namespace vq5::db
