// The start-up open of the company table, the stock items, the currency and batch tables and
// the document tables of the month.
#include "db/catalog/catalog_documents.h"
#include "db/catalog/site_reader.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/tworz.h"
#include "db/start_up/init_dbf_steps.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "platform/runtime/text.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::db::start_up {

namespace {

constexpr int kCompany = 1;
constexpr int kStockItems = 2;
constexpr int kCurrency = 12;
constexpr int kBatches = 202;
constexpr int kExternalCatalogue = 50;

bool text_var_begins(Session& s, std::string_view name, std::string_view literal) {
    const Value* v = s.vars().find(name);
    return v && v->is_text() && begins_with(v->as_text(), literal);
}

// "MM.YY" -> "YY\MM".
std::string month_folder_of(std::string_view bmr) {
    const std::string padded = pad_right(bmr, 5);
    return padded.substr(3, 2) + "\\" + padded.substr(0, 2);
}

bool exists(Session& s, const std::string& name) {
    return fs::file_exists(s.paths(), name);
}

}  // namespace

bool open_company(Run& run) {
    Session& s = run.s;
    table::Area& company = s.areas().area(kCompany);
    s.areas().select(kCompany);
    if (company.in_use() && upper_az(company.alias()) == "FIRMA") {
        // Held exclusively since a sign-on alone: let the other stations in without letting go,
        // so no station can slip in between and take it from us.
        if (company.table().exclusive() && !company.table().share().ok()) return false;
    } else {
        // opened anew below; nothing was written through it
        (void)s.areas().close(kCompany);
        if (!NET_USE(s, "firma", "firma", false, 1)) return false;
    }
    s.vars().set("PLIK",
                 Value::text("rob\\wydruk" + STR2(state::station_number(s.vars())) + ".prn"));
    const bool branch_names = has_field_beginning(s, "NODB1");
    s.vars().set("JEST_NODB1", Value::text(branch_names ? "T" : "N"));
    if (company.table().field_index("ODDZIAL")) {
        s.vars().set("M_ODDZIAL", Value::text(company.table().text("ODDZIAL")));
    }
    run.hh = run.folder.empty() ? month_folder_of(company.table().text("BMR")) : run.folder;
    s.vars().set("HH", Value::text(run.hh));
    return true;
}

void clean_local_scratch(Session& s) {
    if (!FILE_X(s, "C:\\ROB.TXT")) return;
    // the folder may be there already; a missing one shows up where it is used
    (void)fs::make_folders(s.paths(), "C:\\ROB");
    const auto files = fs::list_folder(s.paths(), "C:\\ROB\\*.*");
    if (!files.ok() || files.value().size() <= 1) return;
    for (const std::string& name : files.value()) {
        // an old local copy: it may be gone already
        if (!contains(upper_az(name), "WYDRUK"))
            (void)fs::delete_file(s.paths(), "C:\\ROB\\" + name);
    }
}

void find_external_catalogue(Session& s) {
    s.vars().set("M_SYRIUSZ", Value::text(""));
    if (!exists(s, "SYRIUSZ.DBF") || exists(s, "SYRIUSZ.---")) return;
    s.areas().select(kExternalCatalogue);
    if (!NET_USE(s, "syriusz", "syriusz", false, 1)) return;
    table::Area& area = s.areas().current();
    const std::string path = rtrim(area.table().text("SCIEZKA"));
    if (!area.eof() && !path.empty() && exists(s, path + "\\mat_art.dbf")) {
        s.vars().set("M_SYRIUSZ", Value::text(path));
    }
    // the catalogue is only read: nothing to lose on close
    (void)s.areas().close(kExternalCatalogue);
    s.console().wait_key_for(1);
}

Outcome open_stock_items(Run& run, bool& result) {
    Session& s = run.s;
    const std::string as = in_month(run, "as");
    if (exists(s, as + ".dbf") && !exists(s, as + ".ntx") && !rebuilt_this_run(s)) {
        result = hand_over_to_rebuild(run);
        return Outcome::handed_over;
    }
    s.areas().select(kStockItems);
    if (!open_table(s, as, "as", {.exclusive = false})) return Outcome::failed;

    // Bar codes widened to 20 need the rebuild, which can only run with the station alone.
    if (FILE_X(s, "KOD20.TXT")) {
        table::Table& t = s.areas().current().table();
        const std::optional<int> kod13 = t.field_index("KOD13");
        if ((!kod13 || t.field(*kod13).width < 20) && !rebuilt_this_run(s)) {
            // nothing was written through it; the rebuild opens the table itself
            (void)s.areas().close(kStockItems);
            if (NET_USE(s, as, "as", true, 1)) {
                (void)s.areas().close(kStockItems);
                result = hand_over_to_rebuild(run);
                return Outcome::handed_over;
            }
            if (!open_table(s, as, "as", {.exclusive = false})) return Outcome::failed;
        }
    }

    table::Table& t = s.areas().current().table();
    const bool kod13 = t.field_index("KOD13").has_value();
    s.vars().set("JEST_KOD13", Value::logical(kod13));
    if (!kod13 && t.field_index("SUR")) s.vars().set("JEST_SUR", Value::text("T"));
    const bool nazwa1 = t.field_index("NAZWA1").has_value();
    s.vars().set("JEST_NAZWA1", Value::logical(nazwa1));
    if (nazwa1) s.vars().set("JEST_NAZ46", Value::text(FILE_X(s, "NAZWA46.TXT") ? "T" : "N"));
    if (text_var_begins(s, "J_ATEST", "T") && has_field_beginning(s, "ATEST")) {
        s.vars().set("JEST_ATEST", Value::text("T"));
    }
    const Value* level = s.vars().find("J_POZIOM");
    if (level && level->is_number() && level->as_number() > 1 && !has_field_beginning(s, "CENAM")) {
        s.vars().set("J_POZIOM", Value::number(1));
    }
    s.vars().set("LEN_KOD13", Value::number(kod13 ? t.field(*t.field_index("KOD13")).width : 13));

    IndexList list{
        {as},
        {in_month(run, "as2"), in_month(run, "as3"), in_month(run, "as4"), in_month(run, "as5")}};
    if (Outcome o = open_index_list(run, list, result); o != Outcome::go_on) return o;
    table::Area& area = s.areas().current();
    int group_order = 0;
    for (int position : {5, 4, 3}) {
        const std::string key = upper_az(remove_blanks(area.index_key(position)));
        if (begins_with(key, "T_W_O_K") || begins_with(key, "ATEST") ||
            begins_with(key, "MAG+STR(CENA2,7,2)")) {
            group_order = position;
            break;
        }
    }
    s.vars().set("I_AS_GRUPA", Value::number(group_order));
    // moves in a table only read here
    (void)area.set_order(1);
    (void)area.go_top();
    return Outcome::go_on;
}

Outcome open_currency(Run& run, bool& result) {
    Session& s = run.s;
    if (!text_var_begins(s, "J_WALUTA", "T")) return Outcome::go_on;
    const std::string p23 = in_month(run, "p23");
    if (!exists(s, p23 + ".dbf")) {
        s.vars().set("JEST_WALUTA", Value::text("N"));
        return Outcome::go_on;
    }
    s.areas().select(kCurrency);
    if (!open_table(s, p23, "p23", {.exclusive = false})) return Outcome::failed;
    if (Outcome o = open_index_list(run, {{p23}, {}}, result); o != Outcome::go_on) return o;
    const bool priced = area_has_field_beginning(s, kStockItems, "WALUTA");
    s.vars().set("JEST_WALUTA", Value::text(priced ? "T" : "N"));
    return Outcome::go_on;
}

void open_batches(Run& run) {
    Session& s = run.s;
    if (!FILE_X(s, "PARTIA20.TXT")) return;
    s.areas().select(kBatches);
    if (!NET_USE(s, "partia20", "partia20", false, 1)) {
        ui::OKNO_(s.console(), "2.Ktos uzywa PARTIA20.DBF");
        return;
    }
    // The batches are a help, not a need: without their indexes the station works without them
    // until the next rebuild makes them again.
    if (!exists(s, "partia20.ntx") || !exists(s, "partia21.ntx")) {
        // nothing was written through it: the station goes on without the batches
        (void)s.areas().close(kBatches);
        return;
    }
    bool result = false;
    if (open_index_list(run, {{"partia20", "partia21"}, {}}, result) != Outcome::go_on) {
        // nothing was written through it: the station goes on without the batches
        (void)s.areas().close(kBatches);
    }
}

bool release_company(Run& run) {
    if (!run.company_exclusive) return true;
    Session& s = run.s;
    table::Area& company = s.areas().area(kCompany);
    if (company.in_use() && company.table().share().ok()) {
        run.company_exclusive = false;
        return true;
    }
    ui::OKNO_(s.console(), "Mam problemy z wejsciem");
    return false;
}

namespace {

constexpr int kLines = 5;
constexpr int kLineCodes = 15;
constexpr int kHeaders = 6;
constexpr int kSettlements = 7;
constexpr int kLedger = 8;
constexpr int kDocumentTypes = 9;
constexpr int kAccounts = 10;

// Opens a month table shared in its area with its index list; the step's outcome.
Outcome open_month_table(Run& run, int area, std::string_view name, std::string_view alias,
                         const IndexList& indexes, bool& result) {
    Session& s = run.s;
    s.areas().select(area);
    if (!open_table(s, in_month(run, name), alias, {.exclusive = false})) return Outcome::failed;
    return open_index_list(run, indexes, result);
}

// The ledger journal is new in older month folders: it is made here, empty and indexed.
bool make_ledger_journal(Run& run) {
    Session& s = run.s;
    const std::string fa_nx = in_month(run, "fa_nx");
    if (exists(s, fa_nx + ".dbf")) return true;
    const DocumentTable* journal = document_table("fa_nx");
    Site site = read_site(s, run.hh);
    if (!TWORZ(s, describe(fa_nx, table_fields(*journal, site)), true,
               state::station_number(s.vars()))) {
        return false;
    }
    s.areas().select(kLedger);
    if (!open_table(s, fa_nx, "fa_nx", {})) return false;
    for (const IndexFile& ix : table_indexes(*journal, site)) {
        const fs::Result<std::string> path = s.paths().resolve(in_month(run, ix.file) + ".ntx");
        // an index that cannot be built is built again at the next start
        if (path.ok()) (void)s.areas().current().create_index(path.value(), ix.key);
    }
    // only opened to build its indexes: nothing to lose on close
    (void)s.areas().close(kLedger);
    return true;
}

}  // namespace

Outcome open_documents(Run& run, bool& result) {
    Session& s = run.s;
    auto m = [&run](std::string_view name) { return in_month(run, name); };

    Outcome o = open_month_table(run, kLines, "dow", "dow", {{m("dow1"), m("dow2"), m("dow3")}, {}},
                                 result);
    if (o != Outcome::go_on) return o;
    s.vars().set("JEST_SWW", Value::text(has_field_beginning(s, "SWW") ? "T" : "N"));
    s.vars().set("JEST_CENA_N", Value::text(has_field_beginning(s, "CENA_N") ? "T" : "N"));

    if (exists(s, m("dow_qr") + ".dbf") && exists(s, m("dow_qr1") + ".ntx")) {
        o = open_month_table(run, kLineCodes, "dow_qr", "dow_qr", {{m("dow_qr1")}, {}}, result);
        if (o != Outcome::go_on) return o;
    }

    IndexList headers{{m("dowod1"), m("dowod2")}, {}};
    if (FILE_X(s, "TORVEL.TXT")) headers.optional_run.push_back(m("dowod3"));
    o = open_month_table(run, kHeaders, "dowod", "dowod", headers, result);
    if (o != Outcome::go_on) return o;
    s.vars().set("JEST_OPERATOR", Value::text(has_field_beginning(s, "OPERATOR") ? "T" : "N"));

    o = open_month_table(run, kSettlements, "fa_N", "fa_N", {{m("fa_N"), m("fa_N_")}, {}}, result);
    if (o != Outcome::go_on) return o;

    if (!make_ledger_journal(run)) return Outcome::failed;
    if (exists(s, m("fa_nx") + ".dbf")) {
        o = open_month_table(run, kLedger, "fa_nx", "fa_nx", {{m("fa_nx")}, {}}, result);
        if (o != Outcome::go_on) return o;
    }

    o = open_month_table(run, kDocumentTypes, "slow", "slow", {{m("slow")}, {}}, result);
    if (o != Outcome::go_on) return o;
    s.vars().set("JEST_POZIOM", Value::logical(has_field_beginning(s, "POZIOM")));

    o = open_month_table(run, kAccounts, "pk", "pk", {{m("pk")}, {}}, result);
    if (o != Outcome::go_on) return o;
    // The chart of accounts is never read empty: the entry forms expect a record to stand on.
    const table::Result<std::uint32_t> records = s.areas().current().table().record_count();
    if (records.ok() && records.value() == 0) {
        ADD_REC(s, 10);
        // an empty record to stand on: one lost is appended again at the next start
        (void)s.areas().current().table().unlock();
    }
    return Outcome::go_on;
}

}  // namespace vq5::db::start_up
