// What the document and partner steps of the maintenance run add to the table-step support
// (auxiliary_support.h): opening a table that must be had with the station told why not, the
// site the layouts see, field tests for older layouts, and repairs of one field in every
// record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"
#include "db/primitives/auxiliary_support.h"
#include "platform/session/session.h"

namespace vq5::db {

// The maintenance run opens tables exclusively and waits this many attempts for a station
// that still holds one.
inline constexpr int kStepAttempts = 20;

// The first argument of the run (WWW) begins with `prefix` ("0": the operator keeps the
// dates as they are).
bool first_argument_begins(Session& s, std::string_view prefix);

// Selects the work area, closes what it holds and opens the table there exclusively. With
// `report` a failure shows "Plik <table> niedostepny" (see open_or_report); without, the
// caller passes the table over quietly.
bool open_step_table(Session& s, int area, std::string_view table, std::string_view alias,
                     int attempts, bool report);

// The site as the document and partner layouts see it in month folder `hh`: the marker files,
// the company names, JEST_KOD13, and the fields of the stock-item table when work area 2 holds
// it; table_fields are those of the current work area's table.
Site step_site(Session& s, std::string_view hh);

// --- Fields of the table open in the current work area ---
// The first field (in the table's order) whose name is a leading part of `word` ("T", "TE"
// or "TEZ" for "TEZ"): older layouts named some fields shorter.
std::optional<table::Field> first_field_leading_part_of(Session& s, std::string_view word);
// How many fields have a name beginning with `prefix`.
int fields_beginning_with(Session& s, std::string_view prefix);

// No visible record.
bool table_is_empty(Session& s);

// Leading blanks removed from a text field in every record of the current work area (codes
// typed right-aligned on old stations would otherwise never be found); nothing when the table
// has no such field.
void strip_leading_blanks(Session& s, std::string_view field);

// Sets a field to one value in every record; nothing when the table has no such field.
void set_in_every_record(Session& s, std::string_view field, const Value& value);

// Opens the index files that exist, in order, as the area's index list (the first
// controlling); those missing are passed over. On the top record.
void open_existing_indexes(Session& s, std::string_view folder,
                           const std::vector<IndexFile>& files);

}  // namespace vq5::db
