// What the start-up, the maintenance run and their steps read of the run and of the records
// they stand on: the station's number, whether the operator asked for a full rebuild, a text
// field of a record, and the company record's own fields.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"
#include "platform/table/table.h"

namespace vq5::db {

// A text field of the current record by name; "" when the table has no such field or it does
// not hold text.
std::string text_field(const table::Table& t, std::string_view name);

// A text field of the company record (work area 1, alias firma); "" when the company table is
// not open there.
std::string company_text(Session& s, std::string_view field);

}  // namespace vq5::db
