/*
 * Lays out, in a demo directory, the files each device, form and counter job looks for: a marker
 * file made with touch, plus a table or month table in the shape the job is meant to correct.
 * write_for_device upper-cases the job name and picks one of six private builders, and both excise
 * names share one builder. demo_device_tasks lists the seven job names, each with what the named
 * run does with the files. Every builder returns false with `error` set at its first failed step,
 * so later files are not written once one fails. Month tables live under the folder that month_dir
 * derives from the demo date.
 */
#include "cli/demo/demo_for_devices.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "cli/demo/demo_files.h"
#include "cli/demo/demo_generator.h"
#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/catalog_devices.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_stock_items.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "platform/table/work_areas.h"

namespace vq5::demo {

namespace {

// Path of the month's folder under `dir`, ending in a slash: month_folder's name for the date with
// its third character turned into '/', so the name becomes two folder levels.
std::string month_dir(const std::string& dir, JulianDay date) {
    std::string month = month_folder(date);
    month[2] = '/';
    return dir + "/" + month + "/";
}

// Copy of `fields` without any field called `name`. The rest keep their order, and a name not
// present returns every field unchanged.
std::vector<table::FieldDef> without(const std::vector<table::FieldDef>& fields,
                                     const std::string& name) {
    std::vector<table::FieldDef> kept;
    for (const table::FieldDef& f : fields) {
        if (f.name != name) kept.push_back(f);
    }
    return kept;
}

// AKCYZANR.TXT and the month's excise counters in an older layout, without R_DATA.
bool excise_counters(const std::string& dir, JulianDay date, std::string& error) {
    // The current excise counter layout with R_DATA dropped. The marker is touched first, and
    // akc.dbf with the two WZ counters 1 and 2 is written only if that succeeds.
    const auto fields = without(db::layout_fields(db::excise_counter_layout(), {}), "R_DATA");
    return touch(dir + "/AKCYZANR.TXT", error) &&
           write_table(month_dir(dir, date) + "akc.dbf", fields,
                       {{{"RD", Value::text("WZ")},
                         {"NRD", Value::text("1")},
                         {"LICZNIK", Value::text("00000001")}},
                        {{"RD", Value::text("WZ")},
                         {"NRD", Value::text("2")},
                         {"LICZNIK", Value::text("00000002")}}},
                       error);
}

// CMR.TXT and notes whose first one is 201 days old: the next maintenance run keeps those of
// the last 100 days.
bool consignment_notes(const std::string& dir, JulianDay date, std::string& error) {
    std::vector<Record> notes;
    // One note per age, numbered by its age so each record shows how old it is. With the date as
    // day D, the notes fall on D-201, D-150, D-60 and D-2, so only the last two lie within 100
    // days.
    for (int age : {201, 150, 60, 2}) {
        notes.push_back({{"RD", Value::text("WZ")},
                         {"NRD", Value::text(std::to_string(age))},
                         {"DATA", Value::date(date - age)},
                         {"P01_1", Value::text("HURTOWNIA DEMO")}});
    }
    return touch(dir + "/CMR.TXT", error) &&
           write_table(dir + "/cmr.dbf", db::layout_fields(db::consignment_note_layout(), {}),
                       notes, error);
}

// ZEBRA.TXT and label texts 40 wide: the next maintenance run widens them to 60.
bool label_texts(const std::string& dir, std::string& error) {
    std::vector<table::FieldDef> fields = db::layout_fields(db::label_text_layout(), {});
    for (table::FieldDef& f : fields) {
        // Only P01_1 is narrowed to 40. Every other field keeps the width the current layout gives
        // it.
        if (f.name == "P01_1") f.width = 40;
    }
    return touch(dir + "/ZEBRA.TXT", error) &&
           write_table(dir + "/zebra.dbf", fields,
                       {{{"JEZYK", Value::text("P")},
                         {"RODZAJ", Value::text("JAJ")},
                         {"P01_1", Value::text("Jaja kurze klasy A")}}},
                       error);
}

// ALT_W.TXT and WERYFIKA.NEW, and bar codes with the month's items: the next maintenance run
// loads the verifier table and writes WERYFIKA\TOWARY.TXT.
bool price_verifier(const std::string& dir, JulianDay date, std::string& error) {
    // Builds a copy of the month's stock table in the layout asked for with jest_kod13, fills
    // KOD13 with generated codes, and puts the copy in place of as.dbf.
    const std::string month = month_dir(dir, date);
    const std::string stock = month + "as.dbf";
    const std::string coded = month + "as_kod13.dbf";
    {
        // These work areas belong to this block, and close_all at its end writes and closes both
        // tables before the rename below.
        table::WorkAreas areas;
        if (table::Status s = areas.use(stock, "as", fs::ShareMode::exclusive); !s) {
            return failed(error, "cannot open " + stock, s.error());
        }
        db::Site site = demo_site(date);
        // jest_kod13 is set on the site before the stock item fields are asked for. The walk below
        // expects KOD13 in the layout they give.
        site.jest_kod13 = true;
        std::vector<table::FieldDef> fields = db::stock_item_fields(site);
        if (table::Status s = table::create_table(coded, fields); !s) {
            return failed(error, "cannot create " + coded, s.error());
        }
        // The stock table holds the current area, and the copy opens in the next area number, so
        // both stay open at once for append_from.
        const int items = areas.current_number();
        areas.select(items + 1);
        if (table::Status s = areas.use(coded, "coded", fs::ShareMode::exclusive); !s) {
            return failed(error, "cannot open " + coded, s.error());
        }
        table::Area& to = areas.current();
        table::Area& from = areas.area(items);
        // Copies the records from the stock area into the copy. KOD13 is then filled record by
        // record by the walk below.
        if (table::Result<table::AppendCounts> r = table::append_from(to, from); !r) {
            return failed(error, "cannot copy " + stock, r.error());
        }
        int n = 0;
        // a walk that stops on a record it cannot read or write, and says so
        const table::Status coded_all = table::for_each(to, {}, [&](table::Table& t) {
            // EAN-13 of the in-store range 20: 20 + ten digits + its check digit
            std::string code = "20" + pad_left(std::to_string(++n), 10);
            // pad_left leaves spaces in front of a short number, and these become zeros, so n = 1
            // gives 200000000001.
            for (char& c : code) c = c == ' ' ? '0' : c;
            int sum = 0;
            // Weights 1 and 3 alternate from the first digit. For 200000000001 the sum is 2·1 +
            // 1·3 = 5.
            for (std::size_t i = 0; i < code.size(); ++i) sum += (code[i] - '0') * (i % 2 ? 3 : 1);
            // The check digit brings the weighted sum to a multiple of ten: (10 - 5) % 10 = 5
            // gives 2000000000015. The outer % 10 turns a sum already ending in 0 into digit 0
            // rather than 10.
            code += static_cast<char>('0' + (10 - sum % 10) % 10);
            // Looked up on each record. A missing KOD13 ends the walk with a bad_request fault
            // naming the copy.
            const std::optional<int> field = t.field_index("KOD13");
            if (!field)
                return table::Status(
                    table::make_fault(table::Fault::bad_request, coded, "no field KOD13"));
            return t.set(*field, Value::text(code));
        });
        if (!coded_all) return failed(error, "cannot write " + coded, coded_all.error());
        // close_all writes the copy out, and the rename runs only after this succeeds.
        if (table::Status s = areas.close_all(); !s) {
            return failed(error, "cannot write " + coded, s.error());
        }
    }
    std::error_code ec;
    // The copy takes the stock table's name and replaces as.dbf.
    std::filesystem::rename(coded, stock, ec);
    if (ec) {
        error = "cannot replace " + stock + ": " + ec.message();
        return false;
    }
    // the indexes of the old layout: the maintenance run builds them all anew
    for (const auto& entry : std::filesystem::directory_iterator(month, ec)) {
        // Only files with the .ntx extension are removed. Other files of the month folder stay.
        if (entry.path().extension() == ".ntx") std::filesystem::remove(entry.path(), ec);
    }
    // Both markers are created before ALT_W.TXT is back-dated.
    if (!touch(dir + "/ALT_W.TXT", error) || !touch(dir + "/WERYFIKA.NEW", error)) return false;
    // the mark of a load two days ago: the next maintenance run loads the verifiers
    std::filesystem::last_write_time(
        dir + "/ALT_W.TXT", std::filesystem::file_time_type::clock::now() - std::chrono::hours(48),
        ec);
    // The result rests on the back-dating alone: a failure there sets `error` and returns false.
    if (ec) error = "cannot date " + dir + "/ALT_W.TXT: " + ec.message();
    return !ec;
}

// An operator log of the month (operator.txt is also the marker that switches its archiving
// on): the next maintenance run archives it under the month before.
bool operator_log(const std::string& dir, std::string& error) {
    // The third argument is the text put into operator.txt: two CRLF-ended log lines of one
    // cashier.
    return touch(dir + "/operator.txt", error,
                 "08:00:00 KASJER 1 zalogowany\r\n08:15:12 KASJER 1 paragon 1\r\n");
}

// WAL.DBF and WAL.INI, and settlement entries of the month's first customer, one in euro:
// every start recomputes the partners' totals from the ledger.
bool partner_balances(const std::string& dir, JulianDay date, std::string& error) {
    const std::string month = month_dir(dir, date);
    std::string customer;
    {
        // The month's customer table is opened only to read the ODB of its top record. This block
        // closes it before the ledger is opened.
        table::WorkAreas areas;
        if (table::Status s = areas.use(month + "zo.dbf", "zo", fs::ShareMode::exclusive); !s) {
            return failed(error, "cannot open " + month + "zo.dbf", s.error());
        }
        // a move in a table only read
        (void)areas.current().go_top();
        customer = areas.current().table().text("ODB");
        // only read: nothing to lose on close
        (void)areas.close_all();
    }
    const std::string ledger = month + "fa_n.dbf";
    table::WorkAreas areas;
    if (table::Status s = areas.use(ledger, "fa_n", fs::ShareMode::exclusive); !s) {
        return failed(error, "cannot open " + ledger, s.error());
    }
    // the ledger's indexes learn of the entries as they are written
    for (const db::IndexFile& ix :
         db::table_indexes(*db::document_table("fa_n"), demo_site(date))) {
        if (table::Status s = areas.current().open_index(month + ix.file + ".ntx"); !s) {
            return failed(error, "cannot open " + month + ix.file + ".ntx", s.error());
        }
    }
    // An invoice FV 901 of 100 in EUR at rate 4.2, and a payment KP 902 of 120 in OBMA, both for
    // the same customer. RD is padded to three characters and NRD right-aligned in eight.
    const std::vector<Record> entries = {{{"RD", Value::text("FV ")},
                                          {"NRD", Value::text("     901")},
                                          {"DATA", Value::date(date)},
                                          {"MAG", Value::text("1")},
                                          {"KTO", Value::text("O")},
                                          {"ODB", Value::text(customer)},
                                          {"OBWN", Value::number(100, 2)},
                                          {"WALUTA", Value::text("EUR")},
                                          {"KURS", Value::number(4.2, 6)}},
                                         {{"RD", Value::text("KP ")},
                                          {"NRD", Value::text("     902")},
                                          {"DATA", Value::date(date)},
                                          {"MAG", Value::text("1")},
                                          {"KTO", Value::text("O")},
                                          {"ODB", Value::text(customer)},
                                          {"OBMA", Value::number(120, 2)}}};
    for (const Record& r : entries) {
        if (table::Status s = areas.current().append_blank(); !s) {
            return failed(error, "cannot add to " + ledger, s.error());
        }
        for (const auto& [field, value] : r) {
            // Fields the ledger lacks are skipped, so a ledger without WALUTA or KURS still gets
            // the rest of each entry.
            if (!areas.current().table().field_index(field)) continue;
            if (table::Status s = areas.current().set(field, value); !s) {
                return failed(error, "cannot write " + ledger, s.error());
            }
        }
    }
    if (table::Status s = areas.close_all(); !s) {
        return failed(error, "cannot write " + ledger, s.error());
    }
    // wal.dbf is written empty, in the rates layout for the demo site. WAL.INI is touched only
    // after that succeeds.
    const db::AuxiliaryTable& rates = db::auxiliary_table("wal");
    return write_table(dir + "/wal.dbf", db::layout_fields(*rates.layout, demo_site(date)), {},
                       error) &&
           touch(dir + "/WAL.INI", error);
}

}  // namespace

// Built once, on the first call. write_for_device matches these names in any letter case.
const std::vector<DemoTask>& demo_device_tasks() {
    static const std::vector<DemoTask> tasks = {
        {"Init_ntx_akc", "vq5_tel 3 rebuilds the month's excise counters without R_DATA"},
        {"Init_dbf_akc", "every start opens the month's excise counters in area 60"},
        {"FUN_CMR", "vq5_tel 3 keeps only the consignment notes of the last 100 days"},
        {"FUN_ZEBRA", "vq5_tel 3 widens the label texts from 40 to 60 characters"},
        {"DO_WERYFIKATORA", "vq5_tel 3 loads the price verifiers and writes WERYFIKA\\TOWARY.TXT"},
        {"KAS_KANTY", "vq5_tel 3 archives operator.txt under OPERATOR\\ and starts it empty"},
        {"UZGODNIJ_FA_N", "every start sums the partners' totals anew from the ledger"},
    };
    return tasks;
}

bool write_for_device(const std::string& dir, JulianDay date, const std::string& name,
                      std::string& error) {
    // The name is compared in its upper_az form, so "Init_ntx_akc" and "INIT_NTX_AKC" both match.
    // The error message keeps the name as given.
    const std::string upper = upper_az(name);
    // Both excise jobs need the same files, so both names lay out the excise counters.
    if (upper == "INIT_NTX_AKC" || upper == "INIT_DBF_AKC")
        return excise_counters(dir, date, error);
    if (upper == "FUN_CMR") return consignment_notes(dir, date, error);
    if (upper == "FUN_ZEBRA") return label_texts(dir, error);
    if (upper == "DO_WERYFIKATORA") return price_verifier(dir, date, error);
    if (upper == "KAS_KANTY") return operator_log(dir, error);
    if (upper == "UZGODNIJ_FA_N") return partner_balances(dir, date, error);
    error = "no demo for " + name;
    return false;
}

}  // namespace vq5::demo
