// The parts of the start-up open, shared by its files (see init_dbf.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/session/session.h"

namespace vq5::db::start_up {

struct Run {
    Session& s;
    std::string folder;              // the folder asked for, or empty
    std::string hh;                  // the month folder being opened, "YY\MM"
    bool company_exclusive = false;  // taken while partner registers are rebuilt
};

// "YY\MM" + "\" + name: a table or index of the month folder.
std::string in_month(const Run& run, std::string_view name);

// The end of a run the station cannot go on from: every table closed, the orderly end (the
// sign-off follows).
[[noreturn]] void end_run(Session& s);

// How a step of the start-up open ended: the next step follows; the start-up fails (after its
// message); or the index rebuild took over and its result is the start-up's.
enum class Outcome { go_on, failed, handed_over };

// Index files (names as "26\12\dow1") opened into the current area, in order, the first one
// controlling. Each `required` one must exist: a missing one hands the start-up over to the
// index rebuild (its result in `result`). Of `optional_run` as many are opened as exist in an
// unbroken run.
struct IndexList {
    std::vector<std::string> required;
    std::vector<std::string> optional_run;
};
Outcome open_index_list(Run& run, const IndexList& list, bool& result);

// The index rebuild, called when the start-up open finds an index missing or the stock items
// too narrow.
bool hand_over_to_rebuild(Run& run);

// The maintenance run has already run in this run of the program: handing over again could
// only repeat it without end, so what is still missing is reported instead.
bool rebuilt_this_run(Session& s);

// True when a field of the current area's table begins with `prefix` (letter case ignored).
bool has_field_beginning(Session& s, std::string_view prefix);
bool area_has_field_beginning(Session& s, int area, std::string_view prefix);

// Step by step, in the order the start-up takes them.
bool open_company(Run& run);
void clean_local_scratch(Session& s);
void find_external_catalogue(Session& s);
Outcome open_stock_items(Run& run, bool& result);
Outcome open_currency(Run& run, bool& result);
void open_batches(Run& run);
Outcome open_partner_registers(Run& run, bool& result);
bool release_company(Run& run);
Outcome open_documents(Run& run, bool& result);
void run_start_up_jobs(Run& run);
bool run_exchange_rates(Run& run);

}  // namespace vq5::db::start_up
