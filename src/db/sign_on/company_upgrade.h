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
// keeping its records (fields matched by name, texts cut or padded): they are copied to
// xxx.dbf, firma is created anew and opened exclusively (20 attempts) and the copy is
// appended. On success work area 1 holds the new table, exclusively, on its first record.
// False when the table could not be made or opened again; the records are then back under
// firma.dbf, or kept in xxx.dbf when they could not be put back.
bool rebuild_company_table(Session& s);

}  // namespace vq5::db
