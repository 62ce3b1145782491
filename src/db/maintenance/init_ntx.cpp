#include "db/maintenance/init_ntx.h"

#include "db/catalog/site_reader.h"
#include "db/devices/price_verifier.h"
#include "db/maintenance/auxiliary_steps.h"
#include "db/maintenance/document_steps.h"
#include "db/maintenance/init_ntx_steps.h"
#include "db/maintenance/left_replacements.h"
#include "db/maintenance/partner_steps.h"
#include "db/maintenance/stock_item_step.h"
#include "db/maintenance/transfer_queue.h"
#include "db/maintenance/zip_pm.h"
#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "db/sign_on/company_table.h"
#include "db/start_up/init_dbf.h"
#include "db/start_up/left_buffer.h"
#include "db/start_up/nowe_dd.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "platform/runtime/date.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kStationBuffer = 4;

bool called_true(Session& s, std::string_view name, Args args = {}) {
    const Value v = s.call(name, args);
    return v.is_logical() && v.as_logical();
}

// One step of the run over its tables, in the run's order. The person at the station sees
// which tables the run is at and how far it has come ("Indeksowanie: 26\03\dow  (7/13)"): on
// a large database the run takes a while. A step without tables to name is neither shown nor
// counted; a step with a marker runs only where that marker file lies.
struct Step {
    const char* tables;  // as the progress window names them; nullptr: not shown
    bool in_month;       // the tables lie in the month folder, and are named with it
    bool (*run)(Session& s, std::string_view hh);
    const char* marker = nullptr;
};

// The station's own buffers are made anew between the company's tables and the month's
// documents.
bool station_buffers_step(Session& s, std::string_view) {
    s.vars().set("BYLO_INDEKSOWANIE", Value::logical(true));
    keep_left_buffer_aside(s);
    s.areas().select(kStationBuffer);
    return NOWE_DD(s) && create_settlement_buffer(s);
}

// The order archives of the installations that keep orders (FV_ZAL.TXT).
bool order_archives_step(Session& s, std::string_view) {
    if (!called_true(s, "FV_ZAL_ARCHIWA")) return false;
    if (!fs::file_exists(s.paths(), "fv_zam\\dow.dbf") ||
        !fs::file_exists(s.paths(), "fv_zam\\dowod.dbf")) {
        ui::OKNO_(s.console(), "Brak plikow w FV_ZAM");
    }
    return true;
}

const Step kSteps[] = {
    {"pp", false, transfer_queue_step},
    {"opak, as_zb, wal, dostawcy", false,
     [](Session& s, std::string_view hh) {
         return packaging_step(s, hh) && bar_code_alias_step(s, hh) && exchange_rate_step(s, hh) &&
                supplier_list_step(s, hh);
     }},
    {"as", true, stock_items_step},
    {"as_ex, partia20, p23", false,
     [](Session& s, std::string_view hh) {
         return foreign_name_step(s, hh) && batch_step(s, hh) && currency_step(s, hh);
     }},
    {"zo, zd, zp, zf, zn", false, partner_register_steps},
    {"hlp\\rabat", false, discount_step},
    {nullptr, false, station_buffers_step},
    {"dow", true, dow_step},
    {"dow_qr", true, dow_qr_step},
    {"dowod", true, dowod_step},
    {"slow", true, slow_step},
    {"fv_zam, fv_zal", false, order_archives_step, "FV_ZAL.TXT"},
    {"fa_n", true, fa_n_step},
    {"fa_nx", true,
     [](Session& s, std::string_view hh) {
         return fa_nx_step(s, hh) && settlement_scratch_step(s, hh);
     }},
    {"pk", true, pk_step},
};

bool runs_here(Session& s, const Step& step) {
    return step.marker == nullptr || FILE_X(s, step.marker);
}

// The run's progress stands on a row of its own below the message window, so the windows its
// steps show meanwhile ("Otwieram plik ...") never hide how far it has come.
constexpr int kProgressRow = 22;
constexpr int kProgressCol = 30;

void show_progress(Session& s, const std::string& text) {
    Console& c = s.console();
    c.narrate(text);
    const int row = c.row(), col = c.col();
    c.say(kProgressRow, kProgressCol, pad_right(text, Screen::kCols - kProgressCol));
    c.set_cursor(row, col);
    c.flush();
}

// The count goes once the steps are over, however they ended.
void end_progress(Session& s) {
    s.console().say(kProgressRow, kProgressCol, std::string(Screen::kCols - kProgressCol, ' '));
}

// The steps of the table in order, each announced with its number among those shown.
bool run_steps(Session& s, const std::string& hh) {
    int shown = 0;
    for (const Step& step : kSteps) shown += step.tables != nullptr && runs_here(s, step);
    int at = 0;
    for (const Step& step : kSteps) {
        if (!runs_here(s, step)) continue;
        if (step.tables != nullptr) {
            const std::string tables = (step.in_month ? hh + "\\" : "") + step.tables;
            show_progress(s, "Indeksowanie: " + tables + "  (" + std::to_string(++at) + "/" +
                                 std::to_string(shown) + ")");
        }
        if (!step.run(s, hh)) {
            end_progress(s);
            return false;
        }
    }
    end_progress(s);
    return true;
}

// A full warehouse code in every record whose code is blank (MAGPUSTY.TXT). A table that
// cannot be read or written to its end is told, and the marker stays for the next run.
void fill_blank_warehouses(Session& s, const std::string& hh) {
    ui::OKNO_(s.console(), "magpusty.txt");
    bool all_filled = true;
    for (const char* name : {"as", "dow", "dowod"}) {
        const std::optional<int> open = s.areas().find(name);
        const int area = open ? *open : 199;
        s.areas().select(area);
        if (!open && !NET_USE(s, hh + "\\" + name, name, true, 20)) continue;
        table::Area& a = s.areas().current();
        // In physical order: the new code moves a record in any index that leads with MAG,
        // and a walk in that order would follow it past the others still blank.
        const int order = a.order();
        (void)a.set_order(0);
        table::Scope blank;
        blank.condition = [](const table::Table& t) {
            const std::optional<int> mag = t.field_index("MAG");
            return mag && trim(t.get(*mag).as_text()).empty();
        };
        const table::Status filled = table::for_each(a, blank, [](table::Table& t) {
            return t.set(*t.field_index("MAG"), Value::text("1"));
        });
        if (!filled) all_filled = say_table_fault(s, a.table(), filled.error());
        // back to the order the start-up open left; nothing is written by it
        (void)a.set_order(order);
        if (!open) (void)s.areas().close(area);
    }
    s.areas().select(kStationBuffer);
    if (!all_filled) return;
    // the last run's list may be gone already
    (void)fs::delete_file(s.paths(), "magpusty.txt");
}

// The price verifiers are loaded once a day from the stock items.
void refresh_price_verifiers(Session& s) {
    const std::string name = upper_az(company_text(s, "NODB") + company_text(s, "NODB1"));
    if (!contains(name, "DUVO") && !FILE_X(s, "ALT_W.TXT")) return;
    if (const std::optional<int> as = s.areas().find("as")) {
        table::Area& stock = s.areas().area(*as);
        // moves in a table only read here
        (void)stock.go_top();
        const std::optional<int> mag =
            stock.in_use() ? stock.table().field_index("MAG") : std::nullopt;
        // a move in a table only read here
        if (mag && !stock.eof() && stock.table().get(*mag).as_text() < "1")
            (void)stock.seek(Value::text("1"));
    }
    const fs::Result<fs::FileInfo> marker = fs::file_info(s.paths(), "ALT_W.TXT");
    if (marker.ok() && marker.value().date == s.clock().today()) return;
    Args kasuj{Value::text("KASUJ")};
    s.call("DO_WERYFIKATORA", kasuj);
    // only the day's marker: without it the check runs once more
    (void)devices::mark_verifiers_loaded(s);
}

void archive_operator_log(Session& s, const std::string& hh) {
    if (!FILE_X(s, "OPERATOR.TXT")) return;
    const Ymd today = split_date(s.clock().today());
    if (hh != STR2(today.year % 100) + "\\" + STR2(today.month)) return;
    const fs::Result<fs::FileInfo> info = fs::file_info(s.paths(), "OPERATOR.TXT");
    if (!info.ok() || info.value().size == 0) return;
    const std::string before = FUN_HH_OLD(hh);
    const std::string archive =
        "OPERATOR\\20" + before.substr(0, 2) + "_" + before.substr(3, 2) + ".TXT";
    if (fs::file_exists(s.paths(), archive)) return;
    Args name{Value::text(archive)};
    s.call("KAS_KANTY", name);
}

// A reconciliation asked for by a marker: done on yes, the marker set aside on no.
void offer_reconciliation(Session& s, const std::string& hh) {
    struct Offer {
        const char* marker;
        const char* kept;
        const char* question;
        const char* task;
    };
    for (const Offer& o :
         {Offer{"SCAL_O_D.TXT", "SCAL_O_D.TX_", ": scalic zo, zd ?", "Scal_zo_zd"},
          Offer{"CTRL_F2.TXT", "CTRL_F2.TX_", ": uzgodnic fa_n ?", "TOTAL_ALT_F2"}}) {
        if (!FILE_X(s, o.marker)) continue;
        if (ui::OKNO(s.console(), hh + o.question, "N")) {
            s.call(o.task);
        } else {
            // the kept marker only keeps the question from being asked again; a failure asks it
            // once more
            (void)fs::delete_file(s.paths(), o.kept);
            (void)fs::rename_file(s.paths(), o.marker, o.kept);
        }
        return;
    }
}

// The run rewrites tables every station works in, so it runs only with this station alone.
// A station that signed on alone holds the company table exclusively already; the start-up
// open hands over with it shared, and it is taken alone again in place, without being let go,
// so that no station can sign on until the run ends (the final start-up open shares it
// again). While another station is signed on (it has the company table open) the run is left
// for a later start: the station says why and ends, the sign-off follows.
void hold_company_alone(Session& s) {
    table::Area& company = s.areas().area(kCompanyArea);
    if (!company.in_use() || company.table().exclusive()) return;
    if (company.table().take_alone().ok()) return;
    ui::OKNO_(s.console(), "Inne stanowiska pracuja - indeksowanie pozniej");
    // every area is opened anew below; their records went out on unlock
    (void)s.areas().close_all();
    s.areas().select(kCompanyArea);
    throw ProgramEnd{0};
}

}  // namespace

bool INIT_NTX(Session& s, std::string_view) {
    using namespace maintenance;
    hold_company_alone(s);
    PrivateScope scope(s.vars());
    for (const char* name : {"DBF", "NTX", "NTX1", "NTX2", "NTX3", "NTX4", "NTX5", "CTXT"}) {
        scope.declare(name, Value::text(""));
    }
    if (FILE_X(s, "KAMBLER.TXT") && !FILE_X(s, "UWAGI.DOW")) {
        // only the default notes: with UWAGI.DOW still missing it is tried at the next start
        (void)fs::copy_file(s.paths(), "kambler.txt", "uwagi.dow");
    }
    // a missing folder shows up where it is used
    if (contains(upper_az(company_text(s, "NODB1")), "DIRIR"))
        (void)fs::make_folder(s.paths(), "DIRIR");
    warn_badly_closed_months(s);
    for (int n = 2; n <= table::WorkAreas::kLast; ++n) {
        // the areas are opened anew for the indexing; their records went out on unlock
        if (n != 149) (void)s.areas().close(n);
    }
    // the index is built anew; a stale one left is rebuilt too
    (void)fs::delete_file(s.paths(), "kierowca.ntx");

    const std::string bmr = pad_right(company_text(s, "BMR"), 5);
    std::string hh = bmr.substr(3, 2) + "\\" + bmr.substr(0, 2);
    s.console().show_cursor(false);
    ui::OKNO_(s.console(), "Indeksowanie - prosze czekac");
    // the end marker may be gone already
    (void)fs::delete_file(s.paths(), "koniec.txt");
    find_month_folder(s, hh);
    s.vars().set("HH", Value::text(hh));
    take_up_left_replacements(s, hh);
    tidy_work_folders(s, hh);
    const std::string report_file = "rob\\wydruk" + STR2(state::station_number(s.vars())) + ".prn";
    s.vars().set("PLIK", Value::text(report_file));
    trim_user_names(s);

    if (!run_steps(s, hh)) return false;

    if (FILE_X(s, "CMR.TXT")) s.call("FUN_CMR");
    if (FILE_X(s, "ZEBRA.TXT")) s.call("FUN_ZEBRA");
    if (FILE_X(s, "MAGPUSTY.TXT")) fill_blank_warehouses(s, hh);
    refresh_price_verifiers(s);
    if (FILE_X(s, "HURT_RTP.TXT") && runs_site_program()) s.call("Init_ntx_rtp");
    if (FILE_X(s, "AKCYZANR.TXT")) s.call("Init_ntx_akc");

    s.vars().set("PLIK", Value::text(report_file));
    s.vars().set("KOREKTA__AS", Value::logical(false));
    if (!INIT_DBF(s)) return false;
    archive_operator_log(s, hh);
    offer_reconciliation(s, hh);
    return true;
}

}  // namespace vq5::db
