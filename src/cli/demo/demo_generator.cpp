/*
 * Builds a demo installation directory: the company file, one month of document headers and lines,
 * stock cards, the month's other tables, partner registers and twelve earlier months of egg trade.
 * write_demo_directory makes the month folder, opens a session rooted at the directory with a
 * fixed clock, and hands it to DemoWriter, whose run() calls the stages in a fixed order and stops
 * at the first one that fails, leaving its message in `error`. The order matters: each
 * current-month line adds to moves_, which stock_items reads for its received and issued totals,
 * and document_types writes the last numbers that documents left in last_numbers_. Each table is
 * created in a work area, filled by field name through Filler, then indexed and closed. Headers
 * and lines stay open together in two areas.
 */
#include "cli/demo/demo_generator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "cli/demo/demo_catalog.h"
#include "cli/demo/demo_month_mix.h"
#include "cli/demo/demo_real_size.h"
#include "cli/demo/demo_rng.h"
#include "cli/demo/demo_task_inputs.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/primitives/tworz.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/folders.h"
#include "platform/fs/local_root.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/text.h"
#include "platform/session/session.h"

namespace vq5::demo {

namespace {

// Work area for most tables. Document headers use the next area up, so headers and lines can be
// filled side by side.
constexpr int kTableArea = 2;
constexpr int kScratchNumber = 1;
// Lines in a month of the document mix when real_size is set and no line count is given.
constexpr std::uint32_t kRealLines = 1000000;
// Documents in the small demo month, spread evenly from the first of the month to the date.
constexpr std::uint32_t kDemoDocuments = 18;
// Earlier months that archive_year writes, oldest first.
constexpr int kArchiveMonths = 12;

// Last two digits of n, zero-padded: 7 gives "07" and 123 gives "23".
std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// Rounds to cents, so 1.236 becomes 1.24.
double round2(double x) {
    return std::round(x * 100.0) / 100.0;
}

// Reads the leading number of the VAT text, so "23" gives 23. Text that does not start with a
// number gives 0.
double vat_rate(const char* vat) {
    return std::atof(vat);
}

// The selling price is the purchase price plus 25%, so a cena_pz of 8.00 gives 10.00.
double sale_price(const DemoItem& item) {
    return round2(item.cena_pz * 1.25);
}

// Movements of one item in one warehouse over the generated month.
struct Movement {
    // Quantities, and their values at cost, that this month's posted lines moved in or out.
    double received = 0, received_value = 0;
    double issued = 0, issued_value = 0;
    // Day of the latest "P" line with a positive quantity. It stays 0 when there is none, and
    // stock_item writes it as DATA_PZ.
    JulianDay last_receipt = 0;
};

// One open table of the demo being filled, fields reached by name.
class Filler {
  public:
    // Keeps references to the table and the error string, so both must outlive the Filler. Field
    // writes go to the current record, so append() must come first.
    Filler(table::Table& t, std::string& error) : t_(t), error_(error) {}
    bool append() { return check(t_.append_blank(), "append to"); }
    bool text(std::string_view field, std::string_view value) {
        return put(field, Value::text(std::string(value)));
    }
    bool number(std::string_view field, double value, int decimals = 0) {
        return put(field, Value::number(value, decimals));
    }
    bool date(std::string_view field, JulianDay value) { return put(field, Value::date(value)); }

  private:
    // Looks up the field by name on every call. An unknown field stops the chain with an error
    // that names the table and the field.
    bool put(std::string_view field, const Value& value) {
        const auto index = t_.field_index(field);
        if (!index) {
            error_ = t_.path() + ": no field " + std::string(field);
            return false;
        }
        return check(t_.set(*index, value), "write to");
    }
    // Turns a failed table status into "cannot <what> <path>: <message>" in the shared error
    // string.
    bool check(const table::Status& st, const char* what) {
        if (st.ok()) return true;
        error_ = std::string("cannot ") + what + " " + t_.path() + ": " + st.error().message();
        return false;
    }

    table::Table& t_;
    std::string& error_;
};

class DemoWriter {
  public:
    // Members are built in declaration order: mixed_lines_ comes before catalogue_, which uses it,
    // and moves_ comes after catalogue_ so it can size itself from the items. That gives three
    // Movement slots per item, one for each of warehouses 1 to 3.
    DemoWriter(const DemoOptions& o, Session& s, DemoSummary& summary, std::string& error)
        : o_(o),
          s_(s),
          summary_(summary),
          error_(error),
          rng_(o.seed),
          site_(demo_site(o.date)),
          month_(month_folder(o.date)),
          mixed_lines_(mixed_lines(o)),
          catalogue_(catalogue_size(o, mixed_lines_), o.seed),
          moves_(3 * catalogue_.items().size()) {
        // A task on tariff codes needs them in the stock table, as KOD_CN.TXT gives them.
        if (needs_tariff_codes(o.for_task)) site_.files.insert("KOD_CN.TXT");
    }

    // Sorts item indexes into eggs_ (group "JAJA") and others_, and partners by the first
    // character of their code. The stages are joined with &&, so a failure skips all later stages.
    bool run() {
        const auto items = catalogue_.items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            (std::string_view(items[i].group) == "JAJA" ? eggs_ : others_).push_back(i);
        }
        for (const DemoPartner& p : catalogue_.partners()) {
            if (p.odb[0] == '1') customers_.push_back(&p);
            if (p.odb[0] == '2') suppliers_.push_back(&p);
        }
        summary_.month = month_;
        return company() && documents() && stock_items() && other_month_tables() &&
               partner_registers() && archive_year();
    }

  private:
    // The lines of a month of the recomputation's document mix; 0 for the small demo month.
    static std::uint32_t mixed_lines(const DemoOptions& o) {
        // An explicit line count wins over real_size. A result of 0 selects the small demo month.
        if (o.lines > 0) return o.lines;
        return o.real_size ? kRealLines : 0;
    }

    // A real shop's catalogue, or one in step with the lines asked for: about twenty lines
    // a month of each item.
    static CatalogueSize catalogue_size(const DemoOptions& o, std::uint32_t lines) {
        // Without real_size, a count of lines / 20 items, and at least one: 1000 lines give 50
        // items and 10 lines give 1.
        if (o.real_size) return kRealCatalogue;
        if (lines == 0) return {};
        return {std::max<std::uint32_t>(lines / 20, 1), 40, 10};
    }

    // The warehouses an item is kept in: the small demo keeps everything in warehouse 1.
    bool kept(std::size_t item, char w) const {
        // With the mix, kept_in decides per item and warehouse. The small demo uses only warehouse
        // 1.
        return mixed_lines_ > 0 ? kept_in(item, w) : w == '1';
    }

    // Slot 3 * item + warehouse offset: item 4 in warehouse '3' is slot 14. w must be '1' to '3'.
    Movement& moves(std::size_t item, char w) {
        return moves_[3 * item + static_cast<std::size_t>(w - '1')];
    }

    // Returns false, so a caller can write `return fail(...)`.
    bool fail(std::string what) {
        error_ = std::move(what);
        return false;
    }

    std::string in_month(std::string_view name) const { return in_folder(month_, name); }
    // Paths are backslash-separated and relative to the session root. resolve() turns them into
    // real paths.
    static std::string in_folder(const std::string& folder, std::string_view name) {
        return folder + "\\" + std::string(name);
    }

    fs::Result<std::string> resolve(const std::string& dos) const {
        return s_.paths().resolve(dos);
    }

    // Creates a month table from its fields and opens it exclusively in an empty area.
    table::Table* create(std::string_view name, const std::vector<table::FieldDef>& fields,
                         int area = kTableArea) {
        return create_in(month_, name, fields, area);
    }

    table::Table* create_in(const std::string& folder, std::string_view name,
                            const std::vector<table::FieldDef>& fields, int area) {
        // Selects the area, creates the table with TWORZ, then reopens the new .dbf exclusively
        // through open(). On failure it returns null with error_ already set.
        const std::string table = in_folder(folder, name);
        s_.areas().select(area);
        if (!db::TWORZ(s_, db::describe(table, fields), true, kScratchNumber)) {
            fail("cannot create " + table + ".dbf");
            return nullptr;
        }
        return open(table + ".dbf", area);
    }

    table::Table* open(const std::string& dos, int area = kTableArea) {
        // The path is resolved before the area is selected, so a name that cannot be resolved
        // leaves the current area unchanged.
        auto path = resolve(dos);
        if (!path.ok()) {
            fail("cannot find " + dos);
            return nullptr;
        }
        s_.areas().select(area);
        const table::Status st = s_.areas().use(path.value(), "", fs::ShareMode::exclusive);
        if (!st.ok()) {
            fail("cannot open " + dos + ": " + st.error().message());
            return nullptr;
        }
        // The pointer comes from the area that was just selected. Callers keep it only until
        // index_and_close closes that area.
        return &s_.areas().current().table();
    }

    // Builds the index files one after the other, then closes the table.
    bool index_and_close(const std::vector<db::IndexFile>& files, int number = kTableArea) {
        return index_and_close_in(month_, files, number);
    }

    bool index_and_close_in(const std::string& folder, const std::vector<db::IndexFile>& files,
                            int number) {
        // Each index is folder\file.ntx and is built on the table open in area `number`. The first
        // failure returns with the table still open; write_demo_directory's close_all closes it.
        table::Area& area = s_.areas().area(number);
        for (const db::IndexFile& f : files) {
            const std::string index = in_folder(folder, f.file) + ".ntx";
            auto path = resolve(index);
            if (!path.ok()) return fail("cannot name " + index);
            const table::Status st = area.create_index(path.value(), f.key);
            if (!st.ok()) return fail("cannot index " + f.file + ": " + st.error().message());
        }
        const table::Status st = s_.areas().close(number);
        // True when the close works; otherwise false, with the close error in error_.
        return st.ok() || fail("cannot close a table: " + st.error().message());
    }

    // firma.dbf lives at the root and gets one record. BMR is month.year with two digits each, so
    // month 3 of a year ending in 07 gives "03.07". It has no indexes, so index_and_close({}) only
    // closes it.
    bool company() {
        if (!db::TWORZ_FIRMA(s_)) return fail("cannot create firma.dbf");
        table::Table* t = open("firma.dbf");
        if (t == nullptr) return false;
        const DemoCompany& c = demo_company();
        const Ymd day = split_date(o_.date);
        Filler f(*t, error_);
        const bool ok = f.append() && f.text("ODB", "FIRMA") && f.text("NODB", c.nodb) &&
                        f.text("NODB1", c.nodb1) && f.text("UODB", c.uodb) &&
                        f.text("KODB", c.kodb) && f.text("MODB", c.modb) &&
                        f.text("NIP_KRAJ", "PL") && f.text("REGON", c.regon) &&
                        f.text("BMR", two_digits(day.month) + "." + two_digits(day.year)) &&
                        f.text("FK", "C:\\FF");
        return ok && index_and_close({});
    }

    bool documents() {
        const db::DocumentTable* lines_table = db::document_table("dow");
        const db::DocumentTable* headers_table = db::document_table("dowod");
        // Field lists depend on site_, so the same table can have different columns for different
        // sites.
        const auto line_fields = db::table_fields(*lines_table, site_);
        const auto header_fields = db::table_fields(*headers_table, site_);
        // Headers and lines are written side by side, each in an area of its own.
        table::Table* headers = create("dowod", header_fields, kTableArea + 1);
        if (headers == nullptr) return false;
        table::Table* lines = create("dow", line_fields);
        if (lines == nullptr) return false;

        const int days = split_date(o_.date).day;
        // Date minus its day-of-month plus one is the first of the month: day 15 gives date - 14.
        const JulianDay first = o_.date - days + 1;
        // One counter per document type, starting at 0. Each document takes the next number, and
        // document_types later stores the counter as NRD.
        last_numbers_.resize(demo_document_types().size(), 0);
        if (mixed_lines_ > 0) {
            if (!mixed_month(*headers, *lines, first)) return false;
        } else {
            for (std::uint32_t k = 0; k < kDemoDocuments; ++k) {
                // Day k is first + k * days / 18. With days = 9, k = 0 and 1 fall on the first and
                // k = 17 gives first + 8, the date itself.
                const JulianDay day = first + static_cast<JulianDay>(k * days / kDemoDocuments);
                if (!document(*headers, *lines, day)) return false;
            }
            // Eggs in every month's report: the egg trade up to yesterday, the last day the
            // report offers (all on the first when the month starts today).
            if (!egg_trade(*headers, *lines, first, std::max(first, o_.date - 1), last_numbers_,
                           true)) {
                return false;
            }
        }
        // Lines are closed first, in kTableArea, then headers in the area above, matching where
        // create() opened each one.
        return index_and_close(db::table_indexes(*lines_table, site_)) &&
               index_and_close(db::table_indexes(*headers_table, site_), kTableArea + 1);
    }

    const DemoDocumentType& pick_type() {
        const auto types = demo_document_types();
        // If below(20) draws 0 to 19, types 0 to 3 are chosen with weights 9, 5, 3 and 3 out of
        // 20.
        const int r = rng_.below(20);
        // Sales invoices most days, deliveries twice a week, a till and a few releases.
        if (r < 9) return types[0];
        if (r < 14) return types[1];
        if (r < 17) return types[2];
        return types[3];
    }

    const DemoPartner* pick_partner(const DemoDocumentType& type) {
        // Retail sales, the opening balance, the stocktaking and transfers have no partner.
        if (type.rd[0] == 'S' || type.s_z[0] == 'D') return nullptr;
        // Types with S_Z "Z" draw from suppliers_ and the rest from customers_. The chosen list
        // must not be empty.
        const std::vector<const DemoPartner*>& fit = type.s_z[0] == 'Z' ? suppliers_ : customers_;
        return fit[static_cast<std::size_t>(rng_.below(static_cast<int>(fit.size())))];
    }

    double quantity(const DemoItem& item, bool receipt) {
        // Items sold by kg get one-decimal amounts from (5 + draw) / 10. Other items get whole
        // counts. Receipts are four times the draw.
        double q =
            std::string_view(item.jm) == "kg" ? (5 + rng_.below(150)) / 10.0 : 1 + rng_.below(40);
        return receipt ? q * 4 : q;
    }

    bool document(table::Table& headers, table::Table& lines, JulianDay day) {
        const DemoDocumentType& type = pick_type();
        const DemoPartner* partner = pick_partner(type);
        const auto types = demo_document_types();
        // The type's index is found by pointer difference, so pick_type must return a reference
        // into the same array that demo_document_types() gives here.
        const std::size_t type_no = static_cast<std::size_t>(&type - types.data());
        const std::uint32_t number = ++last_numbers_[type_no];
        const bool receipt = type.r_p[0] == 'P';

        const auto items = catalogue_.items();
        const int n_lines = 2 + rng_.below(7);
        std::vector<PlannedLine> planned;
        // Starts at a random item and steps forward 1 to 5 items for each line, wrapping at the
        // end of the catalogue. Each line's item is therefore a different one from its predecessor
        // unless the catalogue is small enough for the step to wrap onto it.
        std::size_t item_no = static_cast<std::size_t>(rng_.below(static_cast<int>(items.size())));
        for (int lp = 1; lp <= n_lines; ++lp) {
            item_no = (item_no + 1 + static_cast<std::size_t>(rng_.below(5))) % items.size();
            planned.push_back({item_no, quantity(items[item_no], receipt)});
        }
        // cash starts true for gross (NB "B") types. write_document treats every gross document as
        // cash anyway.
        DocumentPlan plan{&type, partner, number, day, type.nb[0] == 'B', "", std::move(planned)};
        if (receipt) {
            plan.odbiorca = supplier_invoice(number, day);
        } else if (is_invoice(type)) {
            // Some customers pay at the counter; some invoices carry their order number.
            plan.cash = rng_.below(3) == 0;
            if (rng_.below(2) == 0) plan.odbiorca = "ZAM " + std::to_string(100 + number);
        }
        return write_document(headers, lines, plan, true);
    }

    // A month of the recomputation's document mix: documents drawn until the month holds
    // the lines asked for.
    bool mixed_month(table::Table& headers, table::Table& lines, JulianDay first) {
        const auto types = demo_document_types();
        // MonthMix decides the type, day, warehouses, rate, items and flaws. This loop only
        // numbers the documents, picks partners and writes them.
        MonthMix mix(catalogue_.items(), mixed_lines_, first, o_.date, o_.seed);
        MixDocument d;
        while (mix.next(d)) {
            const DemoDocumentType& type = types[d.type];
            DocumentPlan plan{&type, pick_partner(type), ++last_numbers_[d.type], d.day, false, "",
                              {}};
            plan.warehouse = d.warehouse;
            plan.target = d.target;
            plan.rate = d.rate;
            // Deliveries get a supplier invoice number in ODBIORCA, as documents() gives its
            // receipts.
            if (d.type == kDeliveryType) plan.odbiorca = supplier_invoice(plan.number, d.day);
            for (const MixLine& l : d.lines) plan.lines.push_back({l.item, l.quantity, l.flaw});
            if (!write_document(headers, lines, plan, true)) return false;
        }
        // The summary gets twice the mix's flawed_each() count.
        summary_.flawed_lines = 2 * mix.flawed_each();
        return true;
    }

    struct PlannedLine {
        // Index into catalogue_.items().
        std::size_t item;
        double quantity;
        LineFlaw flaw = LineFlaw::none;
    };

    struct DocumentPlan {
        const DemoDocumentType* type;
        const DemoPartner* partner;  // none for retail sales
        std::uint32_t number;
        JulianDay day;
        bool cash;
        std::string odbiorca;  // the supplier's invoice number, a customer's order
        std::vector<PlannedLine> lines;
        char warehouse = '1';
        char target = ' ';  // the receiving warehouse of a transfer
        double rate = 0;    // KURS of a foreign-currency delivery
    };

    static bool is_invoice(const DemoDocumentType& type) { return type.rd[0] == 'F'; }

    // Number 7 gives "FV 1007/" followed by the day's year.
    static std::string supplier_invoice(std::uint32_t number, JulianDay day) {
        return "FV " + std::to_string(1000 + number) + "/" + std::to_string(split_date(day).year);
    }

    // Writes the lines and the header of a document. The current month's documents also move
    // the stock its items are given at the end; archive months only count.
    bool write_document(table::Table& headers, table::Table& lines, const DocumentPlan& plan,
                        bool current) {
        const DemoDocumentType& type = *plan.type;
        const DemoPartner* partner = plan.partner;
        const std::string nrd = pad_left(std::to_string(plan.number), 8);
        const char r_p = type.r_p[0], s_z = type.s_z[0];
        // What the stock cards count: receipts ("P" and purchase corrections) and issues
        // (sales, transfers out and sale corrections).
        const bool receipt = r_p == 'P' || (r_p == 'K' && s_z == 'Z');
        const bool issue = r_p == 'R' || r_p == 'M' || (r_p == 'K' && s_z == 'S');
        // Sales are priced at the selling price, the rest at the purchase price.
        const bool sale = s_z == 'S';
        const bool gross = type.nb[0] == 'B';
        const bool foreign = plan.rate > 0;
        // ODB holds the receiving warehouse's digit for a transfer, otherwise the partner's code,
        // or stays empty for documents without a partner.
        const std::string odb = plan.target != ' ' ? std::string(1, plan.target)
                                : partner          ? partner->odb
                                                   : "";
        const std::string mag(1, plan.warehouse);
        const JulianDay day = plan.day;

        const auto items = catalogue_.items();
        double net_total = 0, vat_total = 0;
        Filler l(lines, error_);
        int lp = 0;
        for (const PlannedLine& pl : plan.lines) {
            const DemoItem& item = items[pl.item];
            const double q = pl.quantity;
            const double rate = vat_rate(item.vat);
            const double home_price = sale ? sale_price(item) : item.cena_pz;
            // Foreign documents divide home prices by the rate, so 10.00 at rate 4 becomes 2.50.
            // The stock cost converts it back: 2.50 * 4 = 10.00.
            const double net_price = foreign ? round2(home_price / plan.rate) : home_price;
            const double price = gross ? round2(net_price * (1 + rate / 100)) : net_price;
            const double value = round2(q * price);
            const double vat =
                gross ? round2(value * rate / (100 + rate)) : round2(value * rate / 100);
            net_total += gross ? value - vat : value;
            vat_total += vat;
            ++lp;
            // A line the checks delete was never posted: it moves no stock.
            if (current && pl.flaw == LineFlaw::none) {
                // Receipts are valued at this cost. Issues, and the receipt side of a transfer,
                // are always valued at cena_pz.
                const double cost = foreign ? round2(net_price * plan.rate) : item.cena_pz;
                if (receipt) {
                    Movement& m = moves(pl.item, plan.warehouse);
                    m.received += q;
                    m.received_value += round2(q * cost);
                    if (r_p == 'P' && q > 0) m.last_receipt = day;
                } else if (issue) {
                    Movement& m = moves(pl.item, plan.warehouse);
                    m.issued += q;
                    m.issued_value += round2(q * item.cena_pz);
                    // A transfer ("M") issues from plan.warehouse and receives the same quantity
                    // into plan.target, which must then be '1' to '3'.
                    if (r_p == 'M') {
                        Movement& t = moves(pl.item, plan.target);
                        t.received += q;
                        t.received_value += round2(q * item.cena_pz);
                    }
                }
            }
            // A line dated in the month before, or one without its partner's register.
            const JulianDay first = day - split_date(day).day + 1;
            // other_month moves the line into the previous month: with lp = 3 it is dated four
            // days before the first of the month.
            const JulianDay line_day = pl.flaw == LineFlaw::other_month ? first - 1 - lp % 7 : day;
            const char* kto = pl.flaw == LineFlaw::blank_kto ? "" : type.kto;
            if (!(l.append() && l.text("R_P", type.r_p) && l.text("S_Z", type.s_z) &&
                  l.text("RD", type.rd) && l.text("NRD", nrd) && l.date("DATA", line_day) &&
                  l.text("MAG", mag) && l.text("LP", pad_left(std::to_string(lp), 3)) &&
                  l.text("KTO", kto) && l.text("ODB", odb) && l.text("INDEKS", item.indeks) &&
                  l.text("NAZWA", item.nazwa) && l.text("JM", item.jm) &&
                  l.number("CENA0", sale && mixed_lines_ > 0 ? item.cena_pz : price, 6) &&
                  l.number("CENA", price, 6) && l.text("NB", type.nb) && l.number("ILOSC", q, 3) &&
                  l.number("WARTOSC", value, 2) && l.text("PODATEK0", item.vat) &&
                  l.number("PODATEK", vat, 2) && l.number("CENA_N", net_price, 2) &&
                  l.number("CENA_B", round2(net_price * (1 + rate / 100)), 2))) {
                return false;
            }
            // Lines and documents are counted as current or archive, depending on `current`.
            ++(current ? summary_.lines : summary_.archive_lines);
        }
        ++(current ? summary_.documents : summary_.archive_documents);
        Filler h(headers, error_);
        // The header is written after its lines and holds their rounded totals. Cash documents get
        // SPZ "G" and TEZ 0; the rest get "P" and 14.
        const double gross_total = round2(net_total + vat_total);
        const bool cash = gross || plan.cash;
        const bool ok =
            h.append() && h.text("R_P", type.r_p) && h.text("S_Z", type.s_z) &&
            h.text("RD", type.rd) && h.text("NRD", nrd) && h.date("DATA", day) &&
            h.date("DATA_WYD", day) && h.text("MAG", mag) && h.text("KTO", type.kto) &&
            h.text("ODB", odb) && h.text("NIP_KRAJ", partner ? "PL" : "") &&
            h.text("REGON", partner ? partner->regon : "") &&
            h.text("NODB", partner ? partner->nodb : "") &&
            h.text("UODB", partner ? partner->uodb : "") &&
            h.text("KODB", partner ? partner->kodb : "") &&
            h.text("MODB", partner ? partner->modb : "") && h.text("ODBIORCA", plan.odbiorca) &&
            h.number("WARTOSC0", gross_total, 2) && h.number("NETTO", round2(net_total), 4) &&
            h.number("VAT", round2(vat_total), 4) && h.text("SPZ", cash ? "G" : "P") &&
            h.number("TEZ", cash ? 0 : 14) && h.number("KWOTA", gross_total, 2) &&
            h.date("DATA_FA", day) && h.date("R_DATA", day) && h.text("R_CZAS", "10:15:00") &&
            (!foreign || (h.text("WALUTA_X", "X") && h.text("WALUTA", "EUR") &&
                          h.number("KURS", plan.rate, 6) && h.date("DATA_KURSU", day - 1)));
        return ok;
    }

    bool stock_items() {
        // Site flags are decided before the field list is built from them.
        db::decide_stock_item_flags(site_);
        const auto fields = db::stock_item_fields(site_);
        table::Table* t = create(db::kStockItemTable, fields);
        if (t == nullptr) return false;
        const auto items = catalogue_.items();
        const JulianDay first = o_.date - split_date(o_.date).day + 1;
        Filler f(*t, error_);
        // Each item with its records of warehouses 1 to 3 side by side.
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (char w = '1'; w <= '3'; ++w) {
                if (kept(i, w) && !stock_item(f, items[i], moves(i, w), w, first)) return false;
            }
        }
        // The stock table's field names are recorded in site_ for the later stages that read
        // site_.
        for (const table::FieldDef& fd : fields) site_.table_fields.insert(fd.name);
        return index_and_close(db::stock_item_indexes(site_));
    }

    // One item of a warehouse as the month's postings left it: the quantities and values the
    // month's lines moved on top of the opening balance.
    bool stock_item(Filler& f, const DemoItem& item, const Movement& m, char w, JulianDay first) {
        // Enough at the start of the month that the stock never goes below zero.
        double opening = 50 + rng_.below(400);
        // When issues exceed the opening plus receipts, the opening is raised to leave 20:
        // received 10 and issued 500 give an opening of 510 and an ILOSC of 20.
        if (opening + m.received < m.issued) opening = m.issued - m.received + 20;
        const double opening_value = round2(opening * item.cena_pz);
        const double price = sale_price(item);
        if (!(f.append() && f.text("MAG", std::string(1, w)) && f.text("INDEKS", item.indeks) &&
              f.text("NAZWA", item.nazwa) && f.text("JM", item.jm) &&
              f.number("CENA_01", item.cena_pz, 6) && f.number("CENA0", item.cena_pz, 6) &&
              f.number("CENA_PZ", item.cena_pz, 6) && f.text("PODATEK0", item.vat) &&
              f.number("N_BO_I", opening, 3) && f.number("N_BO_W", opening_value, 2) &&
              f.number("N_P_I", m.received, 3) && f.number("N_R_I", m.issued, 3) &&
              f.number("B_BO_I", opening, 3) && f.number("B_BO_W", opening_value, 4) &&
              f.number("B_P_I", m.received, 3) && f.number("B_P_W", m.received_value, 2) &&
              f.number("B_R_I", m.issued, 3) && f.number("B_R_W", m.issued_value, 2) &&
              f.number("CENA", price, 2) && f.number("CENA2", round2(price * 1.08), 2) &&
              f.number("ILOSC", opening + m.received - m.issued, 3) &&
              f.text("T_W_O_K", item.group) && f.number("PMIN", 10) &&
              f.date("DATA_PZ", m.last_receipt) && f.date("DATA_BO", first) &&
              f.date("DATA_INI", first))) {
            return false;
        }
        ++summary_.items;
        return true;
    }

    bool other_month_tables() {
        for (const db::DocumentTable& table : db::document_tables()) {
            // dow and dowod were already written, and tables the site lacks are skipped. slow gets
            // the document types and pk the accounts; every other table stays empty but indexed.
            if (table.name == "dow" || table.name == "dowod" || !db::has_table(table, site_)) {
                continue;
            }
            table::Table* t = create(table.name, db::table_fields(table, site_));
            if (t == nullptr) return false;
            if (table.name == "slow" && !document_types(*t)) return false;
            if (table.name == "pk" && !accounts(*t)) return false;
            if (!index_and_close(db::table_indexes(table, site_))) return false;
        }
        return true;
    }

    // Customers (codes 1...) in zo, suppliers (2...) in zd; the other registers start empty,
    // zn in the working directory, as an installation keeps them.
    bool partner_registers() {
        for (const db::PartnerRegister& r : db::partner_registers()) {
            // Company-wide registers go in the root folder ".", the rest in the month folder.
            const std::string folder = r.company_wide ? std::string(".") : month_;
            table::Table* t =
                create_in(folder, r.name, db::partner_fields(r.name, site_), kTableArea);
            if (t == nullptr) return false;
            // Only zo and zd are given partners, matched on the first character of the partner
            // code.
            const char kind = r.name == "zo" ? '1' : r.name == "zd" ? '2' : 0;
            Filler f(*t, error_);
            for (const DemoPartner& p : catalogue_.partners()) {
                if (p.odb[0] != kind) continue;
                if (!(f.append() && f.text("ODB", p.odb) && f.text("NODB", p.nodb) &&
                      f.text("UODB", p.uodb) && f.text("KODB", p.kodb) && f.text("MODB", p.modb) &&
                      f.text("NIP_KRAJ", "PL") && f.text("REGON", p.regon))) {
                    return false;
                }
            }
            if (!index_and_close_in(folder, db::partner_indexes(r.name), kTableArea)) return false;
        }
        return true;
    }

    bool document_types(table::Table& t) {
        Filler f(t, error_);
        const auto types = demo_document_types();
        for (std::size_t i = 0; i < types.size(); ++i) {
            const DemoDocumentType& type = types[i];
            // NRD is the last number this month used for the type, so a new document continues
            // from it. Types beyond the counters get 0.
            const double last = i < last_numbers_.size() ? last_numbers_[i] : 0;
            if (!(f.append() && f.text("RD", type.rd) && f.text("OPIS", type.opis) &&
                  f.text("R_P", type.r_p) && f.text("S_Z", type.s_z) && f.number("NRD", last) &&
                  f.text("MAG", "1") && f.text("NB", type.nb) && f.text("KTO", type.kto) &&
                  f.text("CUV", type.cuv))) {
                return false;
            }
        }
        return true;
    }

    bool accounts(table::Table& t) {
        // A fixed list of account numbers and names. Each account is written with CZLON 1 and
        // POZIOM 1.
        static const char* const kAccounts[][2] = {
            {"100", "KASA"},
            {"130",
             "RACHUNEK BIE\xBD\xA4"
             "CY"},
            {"201", "ROZRACHUNKI Z ODBIORCAMI"},
            {"202", "ROZRACHUNKI Z DOSTAWCAMI"},
            {"330", "TOWARY"},
            {"731", "SPRZEDA\xBD TOWAR\xE0W"},
        };
        Filler f(t, error_);
        for (const auto& a : kAccounts) {
            if (!(f.append() && f.text("NRKON", a[0]) && f.number("CZLON", 1) &&
                  f.number("POZIOM", 1) && f.text("NAZWA", a[1]))) {
                return false;
            }
        }
        return true;
    }

    // A year of egg trade before the current month: in each month folder its document tables,
    // so the egg report has months to walk. Only the documents: the other tables of an old
    // month are of no use to a newcomer.
    bool archive_year() {
        const Ymd now = split_date(o_.date);
        // Walks back 12 months down to 1, so the oldest month is written first. From month 3,
        // going back 5 gives -2, which wraps to month 10 of the year before.
        for (int back = kArchiveMonths; back >= 1; --back) {
            int year = now.year;
            int month = now.month - back;
            if (month < 1) {
                month += 12;
                --year;
            }
            if (!archive_month(*make_date(year, month, 1))) return false;
        }
        return true;
    }

    // Draws from the egg stream. `from` must not be empty, so the catalogue needs at least one
    // item of group "JAJA" and at least one other item.
    std::size_t pick(const std::vector<std::size_t>& from) {
        return from[static_cast<std::size_t>(egg_rng_.below(static_cast<int>(from.size())))];
    }

    // Draws from demo_partners() rather than the catalogue's partners. Codes starting with `group`
    // must exist.
    const DemoPartner* archive_partner(char group) {
        std::vector<const DemoPartner*> fit;
        for (const DemoPartner& p : demo_partners()) {
            if (p.odb[0] == group) fit.push_back(&p);
        }
        return fit[static_cast<std::size_t>(egg_rng_.below(static_cast<int>(fit.size())))];
    }

    // A few egg lines (packs of the farm when bought, more of them), now and then something else.
    std::vector<PlannedLine> egg_lines(bool receipt) {
        std::vector<PlannedLine> lines;
        // One to three egg lines. A receipt takes four times the packs drawn. A sale may add one
        // line of another item.
        const int n = 1 + egg_rng_.below(3);
        for (int i = 0; i < n; ++i) {
            const double packs = 1 + egg_rng_.below(receipt ? 60 : 20);
            lines.push_back({pick(eggs_), receipt ? packs * 4 : packs});
        }
        if (!receipt && egg_rng_.below(2) == 0) {
            lines.push_back({pick(others_), static_cast<double>(1 + egg_rng_.below(10))});
        }
        return lines;
    }

    // The egg trade of a month in date order from `first` to `last`: F an invoice (every third
    // paid cash, every second naming the customer's order), S a day's till sales, P a delivery
    // from a farm or a wholesaler. `numbers` holds the last number used per document type.
    bool egg_trade(table::Table& headers, table::Table& lines, JulianDay first, JulianDay last,
                   std::vector<std::uint32_t>& numbers, bool current) {
        // Ten documents per month, in this order. Document k falls on first + k * (last - first) /
        // 9, so a 30-day month puts k = 1 on day 4 and k = 9 on the last day. When last equals
        // first, all ten fall on the first; documents() uses std::max to keep last from going
        // below first.
        static constexpr std::string_view kMonth = "FSFPSFFSPF";
        const auto types = demo_document_types();
        for (std::size_t k = 0; k < kMonth.size(); ++k) {
            DocumentPlan plan{};
            plan.day = first + static_cast<JulianDay>(k * static_cast<std::size_t>(last - first) /
                                                      (kMonth.size() - 1));
            const std::size_t type = kMonth[k] == 'F'   ? kInvoiceType
                                     : kMonth[k] == 'S' ? kTillType
                                                        : kDeliveryType;
            plan.type = &types[type];
            plan.number = ++numbers[type];
            switch (kMonth[k]) {
                case 'F':
                    plan.partner = archive_partner('1');
                    // Invoice numbers 2, 5, 8 and so on are paid cash, and even numbers carry an
                    // order number.
                    plan.cash = plan.number % 3 == 2;
                    if (plan.number % 2 == 0) {
                        plan.odbiorca = "ZAM " + std::to_string(40 + plan.number);
                    }
                    plan.lines = egg_lines(false);
                    break;
                case 'S':
                    plan.lines = egg_lines(false);
                    break;
                default:
                    plan.partner = archive_partner('2');
                    // Adding 100 times the month keeps deliveries of different months apart:
                    // delivery 2 in month 5 uses 502, giving "FV 1502/...".
                    plan.odbiorca =
                        supplier_invoice(plan.number + 100 * split_date(plan.day).month, plan.day);
                    plan.lines = egg_lines(true);
                    break;
            }
            if (!write_document(headers, lines, plan, current)) return false;
        }
        return true;
    }

    bool archive_month(JulianDay first) {
        const std::string folder = month_folder(first);
        if (!fs::make_folders(s_.paths(), folder).ok()) return fail("cannot make " + folder);
        // Each archive month gets its own site and field lists, and numbering from zero. Passing
        // current = false keeps these documents out of moves_ and counts them as archive.
        const db::Site site = demo_site(first);
        const db::DocumentTable& lines_table = *db::document_table("dow");
        const db::DocumentTable& headers_table = *db::document_table("dowod");
        table::Table* headers =
            create_in(folder, "dowod", db::table_fields(headers_table, site), kTableArea + 1);
        if (headers == nullptr) return false;
        table::Table* lines =
            create_in(folder, "dow", db::table_fields(lines_table, site), kTableArea);
        if (lines == nullptr) return false;

        std::vector<std::uint32_t> numbers(demo_document_types().size(), 0);
        if (!egg_trade(*headers, *lines, first, last_day_of_month(first), numbers, false)) {
            return false;
        }
        ++summary_.archive_months;
        return index_and_close_in(folder, db::table_indexes(lines_table, site), kTableArea) &&
               index_and_close_in(folder, db::table_indexes(headers_table, site), kTableArea + 1);
    }

    const DemoOptions& o_;
    Session& s_;
    DemoSummary& summary_;
    std::string& error_;
    Rng rng_;
    db::Site site_;
    std::string month_;
    const std::uint32_t mixed_lines_;
    const Catalogue catalogue_;
    // Three Movement entries per catalogue item, read through moves().
    std::vector<Movement> moves_;
    // Sized and filled by documents(), then read by document_types().
    std::vector<std::uint32_t> last_numbers_;
    // The egg trade has its own stream, so the other documents stay as they were without it.
    Rng egg_rng_{o_.seed ^ 0x5EEDE66u};
    std::vector<std::size_t> eggs_, others_;
    std::vector<const DemoPartner*> customers_, suppliers_;  // codes 1..., codes 2...
};

}  // namespace

// Two-digit year, a backslash, then the two-digit month, relative to the demo root.
std::string month_folder(JulianDay date) {
    const Ymd d = split_date(date);
    return two_digits(d.year) + "\\" + two_digits(d.month);
}

// The site takes the demo company's names and the month folder of `date`.
db::Site demo_site(JulianDay date) {
    db::Site site;
    const DemoCompany& c = demo_company();
    site.nodb = c.nodb;
    site.nodb1 = c.nodb1;
    site.uodb = c.uodb;
    site.month = month_folder(date);
    return site;
}

bool write_demo_directory(const DemoOptions& options, DemoSummary& summary, std::string& error) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(options.dir, ec);
    std::string month = month_folder(options.date);
    // Index 2 is the backslash between year and month. Replacing it with '/' lets std::filesystem
    // create both levels.
    month[2] = '/';
    std::filesystem::create_directories(dir / month, ec);
    if (ec) {
        error = "cannot make " + (dir / month).string() + ": " + ec.message();
        return false;
    }
    // The session is rooted at the demo directory and reads time from a fixed clock set to
    // options.date.
    Session s(fs::PathResolver(dir.string(), fs::local_root_from_env()),
              std::make_unique<FixedClock>(options.date, 8 * 3600));
    DemoWriter writer(options, s, summary, error);
    const bool ok = writer.run();
    // Every area is closed even after a failure. A close error is reported only when run
    // succeeded, so an earlier error message is kept.
    const table::Status closed = s.areas().close_all();
    if (ok && !closed.ok()) {
        error = "cannot close the tables: " + closed.error().message();
        return false;
    }
    return ok;
}

}  // namespace vq5::demo
