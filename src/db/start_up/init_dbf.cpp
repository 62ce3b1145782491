#include "db/start_up/init_dbf.h"

#include <cstdio>

#include "db/catalog/catalog_station.h"
#include "db/maintenance/init_ntx.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/text_files.h"
#include "db/sign_on/company_table.h"
#include "db/start_up/init_dbf_steps.h"
#include "db/start_up/left_buffer.h"
#include "db/start_up/nowe_dd.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace start_up {

std::string in_month(const Run& run, std::string_view name) {
    return run.hh + "\\" + std::string(name);
}

void end_run(Session& s) {
    // every area is opened anew; their records went out on unlock
    (void)s.areas().close_all();
    s.areas().select(1);
    throw ProgramEnd{0};
}

bool hand_over_to_rebuild(Run& run) {
    return INIT_NTX(run.s, run.folder);
}

namespace {

bool open_index(Session& s, const std::string& name) {
    const fs::Result<std::string> path = s.paths().resolve(name + ".ntx");
    return path.ok() && s.areas().current().open_index(path.value()).ok();
}

}  // namespace

bool rebuilt_this_run(Session& s) {
    const Value* done = s.vars().find("BYLO_INDEKSOWANIE");
    return done && done->is_logical() && done->as_logical();
}

Outcome open_index_list(Run& run, const IndexList& list, bool& result) {
    Session& s = run.s;
    for (const std::string& name : list.required) {
        if (!fs::file_exists(s.paths(), name + ".ntx") || !open_index(s, name)) {
            // A rebuild that has just run and still left it missing would only run again.
            if (rebuilt_this_run(s)) {
                say_unavailable(s, name);
                return Outcome::failed;
            }
            result = hand_over_to_rebuild(run);
            return Outcome::handed_over;
        }
    }
    for (const std::string& name : list.optional_run) {
        if (!fs::file_exists(s.paths(), name + ".ntx") || !open_index(s, name)) break;
    }
    if (s.areas().current().index_count() > 0) {
        // moves in a table only read here
        (void)s.areas().current().set_order(1);
        (void)s.areas().current().go_top();
    }
    return Outcome::go_on;
}

bool area_has_field_beginning(Session& s, int area, std::string_view prefix) {
    table::Area& a = s.areas().area(area);
    if (!a.in_use()) return false;
    for (const auto& f : a.table().fields()) {
        if (begins_with(upper_az(f.name), upper_az(prefix))) return true;
    }
    return false;
}

bool has_field_beginning(Session& s, std::string_view prefix) {
    return area_has_field_beginning(s, s.areas().current_number(), prefix);
}

}  // namespace start_up

namespace {

constexpr int kStationBuffer = 4;

// The buffer of the document being prepared follows the stock items: moving in it positions
// `as` on the line's item.
void link_buffer_to_stock(Session& s) {
    table::Area& dd = s.areas().area(kStationBuffer);
    if (!dd.in_use()) return;
    dd.clear_relations();
    // the relation only shows the item beside the line; the lines are kept either way
    if (s.areas().find("as")) (void)dd.add_relation("as", "mag+indeks");
    // nothing was written in the buffer here: only a lock goes
    (void)dd.table().unlock();
    (void)dd.go_top();
}

// A handheld export run: the export, then the end of the run (the sign-off follows).
void export_to_handheld(Session& s) {
    const Value& www = s.vars().get("WWW");
    if (!www.is_text() || !begins_with(www.as_text(), "888")) return;
    if (FILE_X(s, "WIRAS.TXT") && FILE_X(s, "NOTEBOOK.TXT")) {
        s.call("oTB_rWZ_n");
    } else {
        s.areas().select(2);
        Args fento{Value::text("FENTO")};
        s.call("Zazider_zam", fento);
    }
    // every area is opened anew; their records went out on unlock
    (void)s.areas().close_all();
    ui::OKNO_(s.console(), "ZROBILEM EXPORT DO PALMY");
    s.console().clear_screen();
    throw ProgramEnd{0};
}

}  // namespace

bool INIT_DBF(Session& s, std::string_view folder) {
    using namespace start_up;
    PrivateScope scope(s.vars());
    for (const char* name : {"DBF", "NTX", "NTX1", "NTX2", "NTX3", "NTX4", "NTX5"}) {
        scope.declare(name, Value::text(""));
    }
    s.vars().set("M_DBF", Value::text(""));
    Run run{s, std::string(folder), {}};

    if (!open_company(run)) {
        ui::OKNO_(s.console(), "Musisz zaczekac");
        throw ProgramEnd{0};
    }
    clean_local_scratch(s);
    for (int n = 2; n <= table::WorkAreas::kLast; ++n) {
        // the areas are opened anew; their records went out on unlock
        if (n != 149) (void)s.areas().close(n);
    }
    find_external_catalogue(s);

    bool result = false;
    Outcome o = open_stock_items(run, result);
    if (o == Outcome::go_on) o = open_currency(run, result);
    if (o == Outcome::go_on) {
        open_batches(run);
        o = open_partner_registers(run, result);
    }
    if (o != Outcome::go_on) return o == Outcome::handed_over && result;
    if (!release_company(run)) end_run(s);

    o = open_documents(run, result);
    if (o != Outcome::go_on) return o == Outcome::handed_over && result;
    post_left_buffer(s);
    s.areas().select(kStationBuffer);
    if (!NOWE_DD(s)) return false;
    run_start_up_jobs(run);

    s.areas().select(kStationBuffer);
    link_buffer_to_stock(s);
    export_to_handheld(s);
    if (!run_exchange_rates(run)) return false;
    if (fs::file_exists(s.paths(), "ROB0\\GAZETKA1.DBF") && FILE_X(s, "GAZETKA1.TXT")) {
        s.call("Gazetka1");
    }
    return true;
}

}  // namespace vq5::db
