// Replacing a table as a whole (a rebuild into a newer layout, a pack, a trim, an upgrade)
// without ever putting its records at risk: the new table is written beside the old one under
// a name of the station's own, its records are counted against what was meant to go in, it is
// flushed to the disk (the files, then their folder), and only then does it take the old
// table's name. Until that moment the old table stays whole and readable; on any failure it
// stays exactly as it was and what was written beside it is removed.
//
// A table with a memo file is two files, and two renames are not one step: before them a mark
// file says that the new pair is complete, so that a run that ends between the two renames is
// finished by the next one (finish_replacements) instead of leaving a table whose memo
// pointers lead into another table's memo file. The same mark lists the files whose records
// the new table took in (documents carried into a month), removed once it took its place: a
// run ended between the rename and their removal neither loses their records nor takes them
// twice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/table/work_areas.h"

namespace vq5::table {

struct Replacement {
    std::string path;              // the table's .dbf (it need not exist yet)
    std::vector<FieldDef> fields;  // the layout of the new table
    std::string own_mark;          // this station's own part of the new table's name ("03")
    int work_area = 0;             // a free work area the new table is written in
    int old_area = 0;              // the area holding the old table, closed before the rename
    // Files of the table's folder (their names without the folder) whose records the new table
    // took in: removed after the rename, as one step with it.
    std::vector<std::string> taken_in;
};

// Writes the records into the new table (open exclusively and current in the work area) and
// gives the number of records it meant to write there.
using ReplacementFill = std::function<Result<std::uint64_t>(Area& fresh)>;

// The new table's name beside the old one: "26/03/dow.dbf" with mark "03" is
// "26/03/dow$03.dbf" (its memo file "dow$03.dbt"). Other programs pass such names over.
std::string replacement_path(const std::string& path, std::string_view own_mark);

// Replaces the table. Errors, with the old table as it was: in_use when the new table's name
// is taken already (a replacement left by an earlier run: see below) or another station holds
// the old table; io_error when a write fails (a full disk) or when the new table holds another
// number of records than the fill meant to write; whatever the fill returned. The work area is
// empty afterwards, and so is the old table's area (closed for the rename, also on a failure
// after that point).
Status replace_table(WorkAreas& areas, const Replacement& r, const ReplacementFill& fill,
                     const Clock* clock = nullptr);

// Replaces several tables of one folder as one (a month's document lines and headers, which
// only make sense together): every new table is written, counted and flushed first, each is
// marked complete, and then all take their places in one move, which a file another station
// holds stops before anything moved. On any failure before that move every old table stays as
// it was and nothing is left beside them; a run that ends during the move leaves the marks,
// and finish_replacements completes the whole set. `fills` go with `replacements` one to one.
Status replace_tables(WorkAreas& areas, const std::vector<Replacement>& replacements,
                      const std::vector<ReplacementFill>& fills, const Clock* clock = nullptr);

// What a run that ended during replacements left in a folder.
struct LeftReplacements {
    std::vector<std::string> finished;    // tables whose complete new pair took its place now
    std::vector<std::string> unfinished;  // new tables (.dbf) written only in part, or not known
                                          // to be complete: the old tables are whole
};

// Finishes the replacements of `folder` whose new pair was complete (their mark file: the
// renames, then the removal of the files it names as taken in) and lists the new tables of
// those that stopped earlier, for the caller to keep aside.
Result<LeftReplacements> finish_replacements(const std::string& folder);

}  // namespace vq5::table
