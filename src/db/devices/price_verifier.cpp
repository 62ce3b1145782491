#include "db/devices/price_verifier.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "db/catalog/catalog_devices.h"
#include "db/devices/device_support.h"
#include "db/devices/price_verifier_export.h"
#include "db/devices/price_verifier_rows.h"
#include "db/primitives/find_or_add.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "db/primitives/tworz.h"
#include "platform/fs/atomic_replace.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "state/station.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db::devices {

namespace {

constexpr std::string_view kTable = "weryfika\\tow";
constexpr std::string_view kAlias = "tow";
constexpr int kAloneAttempts = 5;
constexpr double kWaitSeconds = 10;
constexpr std::string_view kRebuild = "KASUJ";

bool rebuild_mode(std::string_view mode) {
    return upper_az(trim(mode)) == kRebuild;
}

std::string index_name() {
    return std::string(price_verifier_index().file) + ".ntx";
}

std::vector<table::FieldDef> verifier_fields(Session& s) {
    return price_verifier_fields(fs::file_exists(s.paths(), "WERYFIKA\\m_indeks.txt"),
                                 fs::file_exists(s.paths(), "WERYFIKA.ILO"));
}

// The warehouse the load keeps to: the current item's with WERYFIKA.MAG ("1" past the end).
std::optional<std::string> load_warehouse(Session& s) {
    if (!fs::file_exists(s.paths(), "WERYFIKA.MAG")) return std::nullopt;
    const std::optional<int> as = s.areas().find("as");
    if (!as || s.areas().area(*as).eof()) return std::string("1");
    return s.areas().area(*as).table().text("MAG");
}

// The whole table written anew beside the old one from the stock items.
bool load_anew(Session& s) {
    const VerifierRows rows = rows_from_stock(s, load_warehouse(s));
    const table::ReplacementFill fill =
        [&rows](table::Area& fresh) -> table::Result<std::uint64_t> {
        for (const auto& [code, row] : rows) {
            if (table::Status added = fresh.append_blank(); !added) return added.error();
            if (!write_row(fresh, row)) {
                return table::TableError{table::Fault::io_error, fresh.table().path(), -1,
                                         "a verifier record could not be written"};
            }
        }
        return static_cast<std::uint64_t>(rows.size());
    };
    s.areas().select(kVerifierArea);
    return replace_table(s, kTable, verifier_fields(s), fill);
}

// Each row sought by its bar code in the shared table, added when missing, written under its
// lock. A record another station holds keeps what it showed.
void load_in_place(Session& s) {
    const VerifierRows rows = rows_from_stock(s, load_warehouse(s));
    table::Area& tow = s.areas().area(kVerifierArea);
    for (const auto& [code, row] : rows) {
        const Lookup lookup = find_or_add(s, kVerifierArea, code, kWaitSeconds);
        if (lookup == Lookup::not_had || (lookup == Lookup::found && !REC_LOCK(s, kWaitSeconds)))
            continue;
        // what could not be written shows as an old price until the next load
        (void)write_row(tow, row);
        (void)tow.table().unlock();
    }
}

// Opens the table alone and builds its index from scratch. False when it cannot be had.
bool build_index_alone(Session& s, int attempts) {
    if (!open_table(s, kTable, kAlias,
                    {.area = kVerifierArea, .attempts = attempts, .report = false})) {
        return false;
    }
    const fs::Result<std::string> path = s.paths().resolve(index_name());
    const bool built =
        path && s.areas().current().create_index(path.value(), price_verifier_index().key);
    // the index is written whole; nothing waits in the buffer
    (void)s.areas().close(kVerifierArea);
    return built;
}

[[noreturn]] void end_program(Session& s) {
    ui::OKNO_(s.console(), "Problem z " + std::string(kTable), Value::text(""));
    throw ProgramEnd{0};
}

}  // namespace

bool JEST_WERYFIKATOR(Session& s, std::string_view mode) {
    s.areas().select(kVerifierArea);
    table::Area& area = s.areas().current();
    if (area.in_use() && upper_az(area.table().field(0).name) != "KODPASK") {
        // another table lent the area: opened by its own job again
        (void)s.areas().close(kVerifierArea);
    }
    const bool rebuild = rebuild_mode(mode);
    bool loaded = false;
    if (rebuild) {
        // the verifier table is written anew below; nothing waits in its buffer
        (void)s.areas().close(kVerifierArea);
        // a missing folder shows as the table that cannot be written
        (void)fs::make_folder(s.paths(), "WERYFIKA");
        loaded = load_anew(s);
        if (!loaded) ui::OKNO_(s.console(), "Niepowodzenie przy kasowaniu");
        if (loaded && !build_index_alone(s, kAloneAttempts)) end_program(s);
    } else if (area.in_use()) {
        return true;
    }
    if (!fs::file_exists(s.paths(), std::string(kTable) + ".dbf")) {
        // a missing folder shows as the table that cannot be made
        (void)fs::make_folder(s.paths(), "WERYFIKA");
        s.areas().select(kVerifierArea);
        // TWORZ names a table it cannot make; the open below fails on it
        (void)TWORZ(s, describe(kTable, verifier_fields(s)), true, state::station_number(s.vars()));
    }
    if (!fs::file_exists(s.paths(), index_name())) {
        // an index that cannot be built now is built by the next load
        (void)build_index_alone(s, 1);
    }

    if (!open_table(s, kTable, kAlias,
                    {.area = kVerifierArea, .exclusive = false, .attempts = 1, .report = false})) {
        for (int i = 0; i < 2; ++i) ui::OKNO_(s.console(), "Weryfikacja blokowana ???");
        return false;
    }
    open_existing_indexes(s, "", {price_verifier_index()});
    if (!loaded && (rebuild || table_is_empty(s))) load_in_place(s);
    return true;
}

bool mark_verifiers_loaded(Session& s) {
    constexpr std::string_view kMark = "alt_w.txt";
    const table::Area& company = s.areas().area(1);
    if (!company.in_use() || !company.table().exclusive()) {
        return fs::copy_file(s.paths(), "firma.dbf", kMark).ok();
    }
    std::ifstream in(company.table().path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return false;
    return fs::replace_file(s.paths(), kMark, bytes).ok();
}

bool DO_WERYFIKATORA(Session& s, std::string_view mode) {
    const std::optional<int> as = s.areas().find("as");
    const bool with_bar_codes = as && s.areas().area(*as).table().field_index("KOD13");
    const bool wanted = contains(state::text_of(s.vars(), "J_NAZWA"), "(W)");
    const bool news = fs::file_exists(s.paths(), "WERYFIKA.NEW");
    if (!with_bar_codes || !(wanted || news)) return false;
    if (trim(mode).empty() && !news && fs::file_exists(s.paths(), "WERYFIKA.TXT")) return false;

    Console& console = s.console();
    const int row = console.row();
    const int col = console.col();
    const bool cursor = console.cursor_visible();
    KeepCurrentArea caller(s);
    table::Area& stock = s.areas().area(*as);
    const std::uint32_t item = stock.recno();
    const VerifierRow current = row_of_current_item(s);

    if (JEST_WERYFIKATOR(s, mode)) {
        ui::OKNO_(console, "Weryfikator...", Value::text(""));
        table::Area& tow = s.areas().area(kVerifierArea);
        s.areas().select(kVerifierArea);
        if (!trim(current.kodpask).empty()) {
            const bool found = tow.seek(Value::text(current.kodpask)).ok() && tow.found();
            VerifierRow wanted_row = current;
            wanted_row.mag = state::text_of(s.vars(), "M_MAG");
            wanted_row.indeks = state::text_of(s.vars(), "M_INDEKS");
            const table::Table& t = tow.table();
            const bool differs = !found || t.text("NAZWA") != current.nazwa ||
                                 t.text("CENA") != current.cena ||
                                 (t.field_index("ILOSC") && t.number("ILOSC") != current.ilosc);
            if (differs) {
                const Lookup lookup =
                    found ? Lookup::found
                          : find_or_add(s, kVerifierArea, current.kodpask, kWaitSeconds);
                if (lookup == Lookup::added ||
                    (lookup == Lookup::found && REC_LOCK(s, kWaitSeconds))) {
                    // what could not be written shows as an old price until the next load
                    (void)write_row(tow, wanted_row);
                    (void)tow.table().unlock();
                }
            }
        }
        if (news) export_verifier(s, "WERYFIKA\\TOWARY.TXT");
        // the verifier records went out on their unlocks
        (void)s.areas().close(kVerifierArea);
    }
    // back to the item the caller stood on: nothing changed waits in the buffer
    (void)stock.go_to(item);
    console.set_cursor(row, col);
    console.show_cursor(cursor);
    return true;
}

}  // namespace vq5::db::devices
