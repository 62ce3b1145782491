/*
 * Writes the input files a named task reads into a demo directory that already holds the month's
 * tables. write_task_inputs makes the directory absolute and runs an Inputs object. run settles
 * the site, reads the first four items of the month's as.dbf, and then branches on the exact task
 * name. The branches create delivered .dbf tables in the data directory, empty marker .TXT files,
 * or records appended to the month's as, dow and dowod through the object's work areas. Each step
 * reports failure by setting the caller's error string and returning false, and the && chains stop
 * at the first failure. demo_task_name matches a given name to its canonical spelling through
 * upper_az, and run needs that spelling.
 */
#include "cli/demo/demo_task_inputs.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "cli/demo/demo_generator.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_stock_items.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "platform/table/work_areas.h"

namespace vq5::demo {

namespace {

namespace stdfs = std::filesystem;

using Row = std::vector<std::pair<std::string, Value>>;

// Work area numbers: the month's stock table as, the document lines dow and the document headers
// dowod.
constexpr int kStockArea = 1;
constexpr int kLinesArea = 2;
constexpr int kHeadersArea = 3;

// Rounds to two decimals, as 2.346 to 2.35.
double round2(double x) {
    return std::round(x * 100.0) / 100.0;
}

Value text(std::string t) {
    return Value::text(std::move(t));
}
// A money value is rounded and written with two decimals.
Value money(double n) {
    return Value::number(round2(n), 2);
}

// An item of the demo's warehouse "1" as the price and attribute deliveries name it.
struct Item {
    std::string indeks, nazwa, podatek0;
    double cena0 = 0, cena_pz = 0, cena = 0;
};

// Layout of the delivered price tables asss.dbf and ASSS_BO.DBF.
const std::vector<table::FieldDef> kPriceFields = {
    {"MAG", 'C', 1},         {"INDEKS", 'C', 8},   {"NAZWA", 'C', 30},    {"CENA0", 'N', 16, 6},
    {"CENA_PZ", 'N', 16, 6}, {"CENA", 'N', 14, 2}, {"CENA2", 'N', 14, 2}, {"CENAM", 'N', 14, 2},
    {"CENA2M", 'N', 14, 2},  {"PODATEK0", 'C', 2}};

// Holds the caller's error string, the site, the month's folder, the four items read and the work
// areas through which the month's tables are changed.
class Inputs {
  public:
    // month_folder's result has the character at index 2 replaced by '/', which turns it into the
    // relative path of the month below dir.
    Inputs(const std::string& dir, JulianDay date, std::string& error)
        : dir_(dir), date_(date), error_(error), site_(demo_site(date)) {
        month_ = month_folder(date);
        month_[2] = '/';
    }

    // The site is settled before any table is opened, because the field and index lists drawn from
    // it depend on its files and flags.
    bool run(const std::string& task) {
        // KOD_CN.TXT is added to the site before the flags are decided. The file itself is only
        // touched later by the tariff-code tasks.
        if (needs_tariff_codes(task)) site_.files.insert("KOD_CN.TXT");
        db::decide_stock_item_flags(site_);
        for (const table::FieldDef& f : db::stock_item_fields(site_))
            site_.table_fields.insert(f.name);
        if (!read_items()) return false;
        // Names are compared exactly, so any spelling other than those of demo_task_names falls
        // through to fail.
        if (task == "Rep_Cena") return prices();
        if (task == "Rep_CenaBO") return prices() && opening_balance();
        if (task == "rep_cenam") return touch("REPCENAM.TXT");
        if (task == "rep_zo_W_zooo") return customers();
        if (task == "rep_vat") return vat_rates();
        if (task == "rep_kod_cn") return touch("KOD_CN.TXT") && tariff_codes();
        if (task == "rep_2_all") return touch("KOD_CN.TXT") && touch("2_ALL.TXT") && warehouse_2();
        if (task == "rep_sww") return touch("REP_SWW.TXT") && dozo_groups();
        if (task == "Mag_3_4") return touch("MAG_3_4.TXT") && warehouses_3_and_4();
        return fail("no inputs known for " + task);
    }

  private:
    // Always returns false, so it can end a || chain.
    bool fail(std::string what) {
        error_ = std::move(what);
        return false;
    }
    // Gives true when the status is ok; otherwise it stores `what` followed by the status message.
    bool check(const table::Status& st, const std::string& what) {
        return st.ok() || fail(what + ": " + st.error().message());
    }
    std::string path(const std::string& relative) const { return dir_ + "/" + relative; }

    // Creates the file, or empties it if it exists, and writes nothing into it.
    bool touch(const std::string& name) {
        std::ofstream out(path(name));
        return out.good() || fail("cannot write " + path(name));
    }

    // A table of the month open alone with every index file, so that what is written reaches
    // them all.
    bool open_month(int area, const std::string& name, const std::vector<db::IndexFile>& indexes) {
        areas_.select(area);
        // Opened exclusively under its own name as alias, in the area selected just before.
        if (!check(areas_.use(path(month_ + "/" + name + ".dbf"), name, fs::ShareMode::exclusive),
                   "cannot open " + name)) {
            return false;
        }
        // Every index file is opened, so each appended record reaches all of them.
        for (const db::IndexFile& ix : indexes) {
            if (!check(areas_.current().open_index(path(month_ + "/" + ix.file + ".ntx")),
                       "cannot open " + ix.file)) {
                return false;
            }
        }
        return true;
    }

    // Appends a blank record and then sets the row's fields in order, so a field named twice keeps
    // its later value.
    bool append(int area, const Row& row) {
        table::Area& a = areas_.area(area);
        if (!check(a.append_blank(), "cannot append")) return false;
        for (const auto& [field, value] : row) {
            if (!check(a.set(field, value), "cannot write " + field)) return false;
        }
        return true;
    }

    // A delivered table in the data directory.
    bool deliver(const std::string& file, const std::vector<table::FieldDef>& fields,
                 const std::vector<Row>& rows) {
        // Creates the table, then fills it through work areas of its own. An empty row list leaves
        // just the empty table, as for ASSS_BO.DBF.
        if (!check(table::create_table(path(file), fields), "cannot create " + file)) return false;
        table::WorkAreas areas;
        if (!check(areas.use(path(file), "", fs::ShareMode::exclusive), "cannot open " + file)) {
            return false;
        }
        for (const Row& row : rows) {
            if (!check(areas.current().append_blank(), "cannot append to " + file)) return false;
            for (const auto& [field, value] : row) {
                if (!check(areas.current().set(field, value), "cannot write " + field))
                    return false;
            }
        }
        // The close is checked, so a failure to write the file out is reported.
        return check(areas.close_all(), "cannot close " + file);
    }

    // Reads, opened shared, the first four records in walk order into items_.
    bool read_items() {
        table::WorkAreas areas;
        if (!check(areas.use(path(month_ + "/as.dbf"), "", fs::ShareMode::shared),
                   "cannot open as")) {
            return false;
        }
        table::Area& a = areas.current();
        for (table::Walk at(a); at && items_.size() < 4; at.next()) {
            const table::Table& t = a.table();
            items_.push_back({t.text("INDEKS"), rtrim(t.text("NAZWA")), t.text("PODATEK0"),
                              t.number("CENA0"), t.number("CENA_PZ"), t.number("CENA")});
        }
        (void)areas.close_all();
        // The task steps index items_[0] to items_[3], so fewer than four items fail here.
        return items_.size() == 4 || fail("the demo's stock table has fewer than 4 items");
    }

    // The second price is 8% above the price, and the minimum is 90% of it. For a price of 10.00,
    // CENA2 is 10.80, CENAM is 9.00 and CENA2M is 9.72. An empty nazwa writes an empty NAZWA.
    static Row priced(const Item& item, double cena0, double cena_pz, double cena,
                      const std::string& nazwa) {
        const double minimum = round2(cena * 0.9);
        return {{"MAG", text("1")},
                {"INDEKS", text(item.indeks)},
                {"NAZWA", text(nazwa)},
                {"CENA0", Value::number(cena0, 6)},
                {"CENA_PZ", Value::number(cena_pz, 6)},
                {"CENA", money(cena)},
                {"CENA2", money(cena * 1.08)},
                {"CENAM", money(minimum)},
                {"CENA2M", money(minimum * 1.08)},
                {"PODATEK0", text(item.podatek0)}};
    }

    // A raise, an equal price with a new name, a purchase price only from the last receipt, a
    // lower price that is not taken, and an item this installation does not keep.
    bool prices() {
        const Item& a = items_[0];
        const Item& b = items_[1];
        const Item& c = items_[2];
        const Item& d = items_[3];
        // The unknown item copies the first item's prices and rate, but has a code padded to the
        // eight-character INDEKS.
        Item unknown = a;
        unknown.indeks = "NIEMA   ";
        return deliver("asss.dbf", kPriceFields,
                       {priced(a, a.cena0 * 1.05, a.cena_pz, a.cena * 1.1, ""),
                        priced(b, b.cena0, b.cena_pz, b.cena, b.nazwa + " (nowa nazwa)"),
                        priced(c, 0, c.cena_pz * 1.02, c.cena, ""),
                        priced(d, d.cena0, d.cena_pz, d.cena * 0.8, ""),
                        priced(unknown, 1, 1, 99, "TOWAR SPOZA MAGAZYNU")});
    }

    // R_P is "P" only for S_Z "Z", so a sale and the opening balance, with its empty S_Z, get "R".
    // The header is dated the first of the month, and NETTO has four decimals.
    Row header(const std::string& rd, const std::string& nrd, const std::string& s_z,
               double value) const {
        return {{"R_P", text(s_z == "Z" ? "P" : "R")},
                {"S_Z", text(s_z)},
                {"RD", text(rd)},
                {"NRD", text(nrd)},
                {"DATA", Value::date(first_day())},
                {"WARTOSC0", money(value)},
                {"NETTO", Value::number(round2(value), 4)}};
    }

    // CENA0 and CENA both take `cena`, and WARTOSC is the rounded product. For example, 30 × 0.75
    // gives 22.50.
    Row line(const std::string& rd, const std::string& nrd, const std::string& lp,
             const std::string& s_z, const std::string& mag, const std::string& indeks,
             double ilosc, double cena) const {
        return {{"R_P", text(s_z == "Z" ? "P" : "R")},
                {"S_Z", text(s_z)},
                {"RD", text(rd)},
                {"NRD", text(nrd)},
                {"LP", text(lp)},
                {"DATA", Value::date(first_day())},
                {"MAG", text(mag)},
                {"INDEKS", text(indeks)},
                {"ILOSC", Value::number(ilosc, 3)},
                {"CENA0", Value::number(cena, 6)},
                {"CENA", Value::number(cena, 6)},
                {"WARTOSC", money(ilosc * cena)}};
    }

    // Steps back to the first of the month. For a date on the 17th, date - 17 + 1 is the 1st.
    JulianDay first_day() const { return date_ - split_date(date_).day + 1; }

    // dow goes in the lines area and dowod in the headers area, each with the index files the site
    // gives that document table.
    bool open_documents() {
        const db::Site& s = site_;
        return open_month(kLinesArea, "dow", db::table_indexes(*db::document_table("dow"), s)) &&
               open_month(kHeadersArea, "dowod",
                          db::table_indexes(*db::document_table("dowod"), s));
    }

    // Closes every area of areas_, the stock table as well as the document tables.
    bool close_all() { return check(areas_.close_all(), "cannot close the month's tables"); }

    // The month's opening balance of the first two items, at their old purchase prices, and
    // ASSS_BO.DBF, which asks for it to be valued again.
    bool opening_balance() {
        const Item& a = items_[0];
        const Item& b = items_[1];
        // The header value equals the sum of the two lines before rounding. With CENA0 of 2.00 and
        // 3.00, that is 24.00 + 21.00 = 45.00.
        return deliver("ASSS_BO.DBF", kPriceFields, {}) && open_documents() &&
               append(kHeadersArea, header("BO ", "1", "", 12 * a.cena0 + 7 * b.cena0)) &&
               append(kLinesArea, line("BO ", "1", "  1", "", "1", a.indeks, 12, a.cena0)) &&
               append(kLinesArea, line("BO ", "1", "  2", "", "1", b.indeks, 7, b.cena0)) &&
               close_all();
    }

    // Two customers of the register with new details (one with its name blanked, as a delivery
    // may) and one the register does not have yet.
    bool customers() {
        table::WorkAreas areas;
        if (!check(areas.use(path(month_ + "/zo.dbf"), "", fs::ShareMode::shared),
                   "cannot open zo")) {
            return false;
        }
        // The first two ODB codes in walk order of the month's customer table.
        std::vector<std::string> codes;
        table::Area& a = areas.current();
        for (table::Walk at(a); at && codes.size() < 2; at.next()) {
            codes.push_back(a.table().text("ODB"));
        }
        (void)areas.close_all();
        if (codes.size() < 2)
            return fail("the demo's customer register has fewer than 2 customers");
        // The second row sets only ODB and UODB, so its other fields stay blank. The third has a
        // code padded to eight characters.
        return deliver("zooo.dbf",
                       {{"ODB", 'C', 8},
                        {"NODB", 'C', 50},
                        {"NODB1", 'C', 50},
                        {"UODB", 'C', 25},
                        {"KODB", 'C', 6},
                        {"MODB", 'C', 20},
                        {"TEL", 'C', 20},
                        {"TEZ", 'N', 4}},
                       {{{"ODB", text(codes[0])},
                         {"NODB", text("PIEKARNIA POD LIPAMI S.C.")},
                         {"UODB", text("ul. Lipowa 12")},
                         {"KODB", text("05-800")},
                         {"MODB", text("Pruszkow")},
                         {"TEL", text("22 758 11 20")},
                         {"TEZ", Value::number(30)}},
                        {{"ODB", text(codes[1])}, {"UODB", text("ul. Nowa 3")}},
                        {{"ODB", text("1999    ")},
                         {"NODB", text("SKLEP SPOZYWCZY NOWY")},
                         {"UODB", text("ul. Polna 1")},
                         {"KODB", text("05-820")},
                         {"MODB", text("Piastow")}}});
    }

    // A changed rate, a blank one that is never written, the same one, another warehouse's.
    bool vat_rates() {
        const Item& a = items_[0];
        // other is " 8" when the first item's rate begins with "23" and "23" otherwise, so it
        // always differs from that rate.
        const std::string other = begins_with(a.podatek0, "23") ? " 8" : "23";
        auto rate = [](const std::string& mag, const std::string& indeks, const std::string& r) {
            return Row{{"MAG", text(mag)}, {"INDEKS", text(indeks)}, {"PODATEK0", text(r)}};
        };
        // The fourth row belongs to warehouse "2", not "1".
        return deliver(
            "asss_vat.dbf", {{"MAG", 'C', 1}, {"INDEKS", 'C', 8}, {"PODATEK0", 'C', 2}},
            {rate("1", a.indeks, other), rate("1", items_[1].indeks, "  "),
             rate("1", items_[2].indeks, items_[2].podatek0), rate("2", items_[3].indeks, " 5")});
    }

    // A blank record of an item before its filled one, codes for two more, a blank one only.
    bool tariff_codes() {
        auto code = [](const std::string& indeks, const std::string& cn) {
            return Row{{"INDEKS", text(indeks)}, {"KOD_CN", text(cn)}};
        };
        // The first item gets a blank code and then a filled one, the next two one code each, and
        // the fourth only a blank.
        return deliver("asss_cn.dbf", {{"INDEKS", 'C', 8}, {"KOD_CN", 'C', 10}},
                       {code(items_[0].indeks, ""), code(items_[0].indeks, "0407210000"),
                        code(items_[1].indeks, "0407110000"), code(items_[2].indeks, "1905901000"),
                        code(items_[3].indeks, "")});
    }

    // Opens the month's as with the index files the site gives the stock table.
    bool open_stock() { return open_month(kStockArea, "as", db::stock_item_indexes(site_)); }

    // The fields in `more` are written after the base fields, so one that repeats a base name
    // overrides it.
    Row card(const std::string& mag, const Item& item, Row more) const {
        Row r = {{"MAG", text(mag)},
                 {"INDEKS", text(item.indeks)},
                 {"NAZWA", text(item.nazwa)},
                 {"PODATEK0", text(item.podatek0)},
                 {"CENA0", Value::number(item.cena0, 6)},
                 {"CENA_PZ", Value::number(item.cena_pz, 6)},
                 {"CENA", money(item.cena)}};
        r.insert(r.end(), more.begin(), more.end());
        return r;
    }

    // Cards of the first two items in warehouse "2" with their tariff codes; the others take
    // them over.
    bool warehouse_2() {
        // Appends new cards to the month's stock table. The items' warehouse "1" records are not
        // changed.
        return open_stock() &&
               append(kStockArea, card("2", items_[0], {{"KOD_CN", text("0407210000")}})) &&
               append(kStockArea, card("2", items_[1], {{"KOD_CN", text("0407110000")}})) &&
               close_all();
    }

    // Two items whose goods group holds DOZO, one of them inside a longer code.
    bool dozo_groups() {
        if (!open_stock()) return false;
        table::Area& a = areas_.area(kStockArea);
        // Under order 0 from the top, the first record gets XDOZO1 and the second DOZO. These
        // overwrite existing records rather than appending new ones.
        if (!check(a.set_order(0), "cannot order as") || !check(a.go_top(), "cannot read as")) {
            return false;
        }
        for (const char* group : {"XDOZO1", "DOZO"}) {
            if (!check(a.set("T_W_O_K", text(group)), "cannot write T_W_O_K") ||
                !check(a.skip(), "cannot read as")) {
                return false;
            }
        }
        return close_all();
    }

    // Eggs B, B1, B2 (and B3, which stays) kept in warehouses "3" and "4", and this month's
    // sales and a delivery of them from warehouse "3".
    bool warehouses_3_and_4() {
        if (!open_stock()) return false;
        for (const char* mag : {"3", "4"}) {
            for (const char* code : {"B", "B1", "B2", "B3"}) {
                // Warehouse "4" gets only B, B1 and B2, so seven cards are written in all.
                if (std::string(mag) == "4" && std::string(code) == "B3") continue;
                // Codes are padded to eight characters, and each card holds 500 units.
                Item egg{pad_right(code, 8), std::string("JAJA ") + code, " 8", 0.55, 0.55, 0.75};
                if (!append(kStockArea,
                            card(mag, egg,
                                 {{"ILOSC", Value::number(500, 3)}, {"T_W_O_K", text("JAJA")}}))) {
                    return false;
                }
            }
        }
        // The sale header is 30 × 0.75 + 10 × 0.8 + 5 × 0.7 = 22.50 + 8.00 + 3.50 = 34.00,
        // matching its three lines. The receipt is 100 × 0.55 = 55.00, and its S_Z "Z" gives R_P
        // "P".
        return open_documents() &&
               append(kHeadersArea, header("FV ", "M34/1", "S", 30 * 0.75 + 10 * 0.8 + 5 * 0.7)) &&
               append(kLinesArea, line("FV ", "M34/1", "  1", "S", "3", "B", 30, 0.75)) &&
               append(kLinesArea, line("FV ", "M34/1", "  2", "S", "3", "B1", 10, 0.8)) &&
               append(kLinesArea, line("FV ", "M34/1", "  3", "S", "3", "B3", 5, 0.7)) &&
               append(kHeadersArea, header("PZ ", "M34/2", "Z", 100 * 0.55)) &&
               append(kLinesArea, line("PZ ", "M34/2", "  1", "Z", "3", "B", 100, 0.55)) &&
               close_all();
    }

    std::string dir_;
    JulianDay date_;
    // A reference to the caller's string, so an Inputs must not outlive it.
    std::string& error_;
    db::Site site_;
    std::string month_;  // "YY/MM"
    std::vector<Item> items_;
    // Shared by the steps that change the month's tables. Delivered and read-only tables use work
    // areas of their own.
    table::WorkAreas areas_;
};

}  // namespace

const std::vector<std::string>& demo_task_names() {
    // The canonical spellings that run accepts.
    static const std::vector<std::string> names = {"Rep_Cena",      "Rep_CenaBO", "rep_cenam",
                                                   "rep_zo_W_zooo", "rep_vat",    "rep_kod_cn",
                                                   "rep_2_all",     "rep_sww",    "Mag_3_4"};
    return names;
}

std::optional<std::string> demo_task_name(std::string_view given) {
    for (const std::string& name : demo_task_names()) {
        // The first name equal to the given one after upper_az on both is returned in its
        // canonical spelling.
        if (upper_az(name) == upper_az(given)) return name;
    }
    return std::nullopt;
}

bool needs_tariff_codes(std::string_view task) {
    // The tasks whose site gets KOD_CN.TXT before the stock item flags are decided.
    return task == "rep_kod_cn" || task == "rep_2_all";
}

bool write_task_inputs(const std::string& dir, JulianDay date, const std::string& task,
                       std::string& error) {
    std::error_code ec;
    // std::filesystem::absolute with an error_code does not throw; any error is left in ec.
    const std::string absolute = stdfs::absolute(dir, ec).string();
    Inputs inputs(absolute, date, error);
    return inputs.run(task);
}

}  // namespace vq5::demo
