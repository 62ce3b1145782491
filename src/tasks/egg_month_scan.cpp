#include "tasks/egg_month_scan.h"

#include <algorithm>
#include <string>

#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"
#include "tasks/egg_rules.h"
#include "tasks/egg_tables.h"
#include "ui/message_window.h"

namespace vq5::tasks {

namespace {

constexpr double kMonthPauseSeconds = 0.5;
constexpr int kStatusRow = 24;

// Retail sales carry no partner: they are summed per month under this name.
constexpr std::string_view kRetail = "DETAL   ";
constexpr std::string_view kRetailType = "SD";

void check(const table::Status& st) {
    if (!st.ok()) throw RuntimeError("MIESIAC_JAJ: " + st.error().message());
}

void put(table::Area& area, std::string_view field, const Value& v) {
    check(area.set(field, v));
}

void put_text(table::Area& area, std::string_view field, std::string_view v) {
    put(area, field, Value::text(std::string(v)));
}

void add_amount(table::Area& area, std::string_view field, double amount) {
    put(area, field, Value::number(area.table().number(field) + amount, 2));
}

// "Left standing": the message stays on screen while the walk goes on.
const Value kLeftStanding = Value::text("");

// Closes the archive month and selects the caller's work area again however the scan ends.
class MonthScope {
  public:
    MonthScope(table::WorkAreas& areas, bool archive)
        : areas_(areas), caller_(areas.current_number()), archive_(archive) {}
    ~MonthScope() {
        if (archive_) {
            (void)areas_.close(kArchiveHeadersArea);
            (void)areas_.close(kArchiveLinesArea);
        }
        areas_.select(caller_);
    }
    MonthScope(const MonthScope&) = delete;
    MonthScope& operator=(const MonthScope&) = delete;

  private:
    table::WorkAreas& areas_;
    int caller_;
    bool archive_;
};

// Opens an archive month's table with its one index in `area`; false after the message.
bool open_month_table(Session& s, std::string_view month, std::string_view table,
                      std::string_view alias, std::string_view index, int area) {
    const std::string name = std::string(month) + "\\" + std::string(table);
    const std::string index_name = std::string(month) + "\\" + std::string(index);
    Console& c = s.console();
    (void)s.areas().close(area);
    if (!db::FILE_X(s, name + ".dbf")) {
        ui::OKNO_(c, "Brak pliku " + name, kLeftStanding);
        return false;
    }
    s.areas().select(area);
    if (!db::NET_USE(s, name, alias, false, 5)) {
        ui::OKNO_(c, "Problem z otwarciem " + name, kLeftStanding);
        return false;
    }
    // Without its index the month cannot be read in document order: it is passed over, and
    // the message stays a moment so the person sees which month is missing from the report.
    if (!db::FILE_X(s, index_name + ".ntx")) {
        ui::OKNO_(c, "Brak pliku " + index_name);
        return false;
    }
    if (!s.areas().current().open_index(resolved(s, index_name + ".ntx")).ok()) {
        ui::OKNO_(c, "Problem z otwarciem " + index_name, kLeftStanding);
        return false;
    }
    return true;
}

// The month scan over one month's open tables.
class MonthScan {
  public:
    MonthScan(Session& s, int lines, int headers, JulianDay from, JulianDay to)
        : lines_(s.areas().area(lines)),
          headers_(s.areas().area(headers)),
          rows_(s.areas().area(kEggArea)),
          from_(from),
          to_(to),
          kind_(state::text_of(s.vars(), "M_S_Z")),
          purchases_(begins_with(kind_, "Z")) {
        if (!lines_.in_use() || !headers_.in_use() || !rows_.in_use()) {
            throw RuntimeError("MIESIAC_JAJ: the month's documents or the work table are not open");
        }
    }

    void run() {
        check(headers_.go_top());
        while (!headers_.eof()) {
            const table::Table& h = headers_.table();
            const JulianDay d = h.date("DATA");
            if (d >= from_ && d <= to_ && !differs(h.text("S_Z"), kind_)) document(h);
            check(headers_.skip(1));
        }
    }

  private:
    void document(const table::Table& h) {
        const std::string key = h.text("RD") + h.text("NRD");
        check(lines_.seek(Value::text(key)));
        if (!lines_.found()) return;
        while (!lines_.eof()) {
            const table::Table& l = lines_.table();
            if (l.number("ILOSC") != 0) {
                if (differs(l.text("RD") + l.text("NRD"), key)) break;
                if (contains(upper_az(l.text("NAZWA")), "JAJA")) egg_line(h, l);
            }
            check(lines_.skip(1));
        }
    }

    void egg_line(const table::Table& h, const table::Table& l) {
        JulianDay row_date = l.date("DATA");
        std::string row_nrd;
        if (begins_with(l.text("RD"), kRetailType)) {
            // A month of retail sales is one row, dated the month's last day.
            const std::string dmy = format_dmy(row_date);
            row_date = parse_dmy(K_MIES_XX(dmy)).value_or(kEmptyDate);
            row_nrd = "SD -" + dmy.substr(3, 2) + "/" + dmy.substr(6, 4) + " ";
        } else {
            row_nrd = pad_right(l.text("RD"), 3) + "-" + pad_right(l.text("NRD"), 8);
        }
        check(rows_.seek(Value::text(format_yyyymmdd(row_date) + row_nrd)));
        if (!rows_.found()) new_row(h, l, row_date, row_nrd);

        const double value = l.number("WARTOSC");
        const double vat = l.number("PODATEK");
        if (begins_with(l.text("NB"), "N") || begins_with(l.text("S_Z"), "Z")) {
            add_amount(rows_, "NETTO", value);
            add_amount(rows_, "BRUTTO", value + vat);
        } else {
            add_amount(rows_, "NETTO", value - vat);
            add_amount(rows_, "BRUTTO", value);
        }
        add_amount(rows_, "ILOSC", ILE_SZT(l.text("NAZWA"), l.number("ILOSC")));
    }

    void new_row(const table::Table& h, const table::Table& l, JulianDay row_date,
                 const std::string& row_nrd) {
        check(rows_.append_blank());
        const std::string partner = l.text("ODB");
        const bool retail = trim(partner).empty();
        put_text(rows_, "ODB", retail ? kRetail : std::string_view(partner));
        put_text(rows_, "NODB", retail ? std::string(kRetail) : h.text("NODB"));
        for (const char* field : {"NODB1", "KODB", "MODB", "UODB"}) {
            put_text(rows_, field, retail ? std::string() : h.text(field));
        }
        put_text(rows_, "NIP", h.text("REGON"));
        put_text(rows_, "NAZWA", "JAJA");
        put_text(rows_, "NRD", row_nrd);
        put(rows_, "DATA_SP", Value::date(row_date));
        const std::string payment = h.text("SPZ");
        put_text(rows_, "SPZ", payment);
        if (begins_with(payment, "G")) put(rows_, "DATA_ZA", Value::date(row_date));
        const std::string remark = h.text("ODBIORCA");
        if (purchases_) {
            put_text(rows_, "UWAGI", remark);
        } else {
            const std::string number =
                NUMER_FV(trim(remark.substr(0, std::min<std::size_t>(remark.size(), 12))));
            put_text(rows_, "UWAGI", number.empty() ? row_nrd : number);
        }
    }

    table::Area& lines_;
    table::Area& headers_;
    table::Area& rows_;
    JulianDay from_;
    JulianDay to_;
    std::string kind_;
    bool purchases_;
};

}  // namespace

bool MIESIAC_JAJ(Session& s, std::string_view month, JulianDay from, JulianDay to) {
    const bool current = month == state::text_of(s.vars(), "HH");
    MonthScope scope(s.areas(), !current);
    if (!current &&
        !(open_month_table(s, month, "dow", "dowx", "dow1", kArchiveLinesArea) &&
          open_month_table(s, month, "dowod", "dowodx", "dowod1", kArchiveHeadersArea))) {
        return false;
    }
    MonthScan(s, current ? kLinesArea : kArchiveLinesArea,
              current ? kHeadersArea : kArchiveHeadersArea, from, to)
        .run();
    return true;
}

bool MIESIACE_JAJ(Session& s, JulianDay from, JulianDay to) {
    // Day by day the folder changes only when the month does, so the walk steps by months.
    const JulianDay last = std::min(to, kLastDate);
    for (JulianDay day = std::max(from, kFirstDate); day <= last;
         day = last_day_of_month(day) + 1) {
        const std::string dmy = format_dmy(day);
        const std::string month = dmy.substr(8, 2) + "\\" + dmy.substr(3, 2);
        s.console().say(kStatusRow, 0, month + "  Miesiace_JAJ");
        (void)s.console().wait_key_for(kMonthPauseSeconds);
        Procedures::Frame frame(s.procedures(), "MIESIAC_JAJ");
        (void)MIESIAC_JAJ(s, month, from, to);
    }
    return true;
}

}  // namespace vq5::tasks
