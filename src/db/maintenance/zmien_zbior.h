// Putting back a table that a step saved aside under name_.DBF (the step that rebuilt it was
// cut short, or a delivered copy waits to replace it).
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// When folder\name_.DBF exists, folder\name.DBF is deleted and the copy takes its name (the
// spelling the old file had on disk). The public variables NEW and OLD are left holding the
// two names, folder\name_.DBF and folder\name.DBF. When the old table cannot be deleted
// (another station has it open), both files stay as they are.
void ZMIEN_ZBIOR(Session& s, std::string_view folder, std::string_view name);

}  // namespace vq5::db
