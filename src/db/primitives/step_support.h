// What every step of the start-up open and the maintenance run does with its tables, once:
// opening a table (alone or shared) with the station told which one it could not have, the
// "Plik <name> niedostepny" message, the test of the first argument, naming a table inside a
// folder, creating it from its layout, asking about its fields, repairs of one field in every
// record, and building or opening its index files in order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"
#include "platform/session/session.h"

namespace vq5::db {

// The maintenance run opens tables exclusively and waits this many attempts for a station
// that still holds one.
inline constexpr int kStepAttempts = 20;

// --- Opening a table ---

// How a step opens its table.
struct OpenHow {
    // The work area it is opened in, after what that area holds is closed (and selected); 0:
    // the current work area as it is.
    int area = 0;
    // Alone (the maintenance run, the station's own tables) or shared with the other stations.
    bool exclusive = true;
    // NET_USE's attempts, about a second apart, while another station holds the table.
    int attempts = 1;
    // A table that is there but cannot be had is named: "Plik <file> niedostepny". Without,
    // the caller passes the table over quietly. (A missing or damaged table NET_USE names
    // either way.)
    bool report = true;
};

bool open_table(Session& s, std::string_view file, std::string_view alias, const OpenHow& how);

// "Plik <name> niedostepny" in the message window, for a table (or file) a step cannot have.
// Always false, so that a step can return it.
bool say_unavailable(Session& s, std::string_view name);

// --- The run ---

// The first argument of the run (WWW) begins with `prefix`, letters compared in upper case:
// "3" asks for a full rebuild, "0" keeps the document dates as they are, "CD" a start from a
// CD copy.
bool first_argument_begins(Session& s, std::string_view prefix);
inline constexpr std::string_view kFullRebuild = "3";

// "26\03" + "as" -> "26\03\as"; an empty folder leaves the name as it is.
std::string in_folder(std::string_view folder, std::string_view name);

// --- Creating a table and asking about its fields ---

// Creates `table` (".dbf" added) empty from a layout for this site (TWORZ).
bool create_from_layout(Session& s, std::string_view table, const Layout& layout, const Site& site);

// The site as the document and partner layouts see it in month folder `hh`: the marker files,
// the company names, JEST_KOD13, and the fields of the stock-item table when work area 2 holds
// it; table_fields are those of the current work area's table.
Site step_site(Session& s, std::string_view hh);

// The width of a field of the table in the current area; nothing when there is no such field.
std::optional<int> field_width(Session& s, std::string_view field);
bool has_field(Session& s, std::string_view field);
// A missing field counts as narrower than any width: a rebuild brings it in.
bool narrower(Session& s, std::string_view field, int width);

// The first field (in the table's order) whose name is a leading part of `word` ("T", "TE"
// or "TEZ" for "TEZ"): older layouts named some fields shorter.
std::optional<table::Field> first_field_leading_part_of(Session& s, std::string_view word);
// How many fields have a name beginning with `prefix`.
int fields_beginning_with(Session& s, std::string_view prefix);

// No visible record.
bool table_is_empty(Session& s);

// --- Repairs of one field in every record of the current work area ---

// Leading blanks removed from a text field (codes typed right-aligned on old stations would
// otherwise never be found); nothing when the table has no such field. False after the
// message naming the table when a record cannot be read or written (the walk stops there).
bool strip_leading_blanks(Session& s, std::string_view field);

// Sets a field to one value in every record; nothing when the table has no such field. False
// after the message naming the table when a record cannot be read or written.
bool set_in_every_record(Session& s, std::string_view field, const Value& value);

// --- Index files ---

// Builds each index file (in `folder`, ".ntx" added) of the table in the current area from
// scratch, except the first `already_built` ones, which were just written; then opens them all
// in the given order with the first one controlling, on the top record. False, after
// "Plik <file> niedostepny" naming the index, when one cannot be written or opened.
bool build_index_files(Session& s, std::string_view folder, const std::vector<IndexFile>& files,
                       std::size_t already_built = 0);

// Opens the index files that exist, in order, as the area's index list (the first
// controlling); those missing are passed over. On the top record.
void open_existing_indexes(Session& s, std::string_view folder,
                           const std::vector<IndexFile>& files);

}  // namespace vq5::db
