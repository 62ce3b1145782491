#include "tasks/egg_month_scan.h"

#include <algorithm>
#include <string>
#include <vector>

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

// A table or index of the month that fails while it is read: the month cannot be reported.
struct MonthUnreadable {
    table::TableError error;
};

void check_read(const table::Status& st) {
    if (!st.ok()) throw MonthUnreadable{st.error()};
}

// The file as the month names it: "26\01\dow1.ntx".
std::string month_file(std::string_view month, const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(month) + "\\" + (slash == std::string::npos ? path : path.substr(slash + 1));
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
            // read-only archive months: nothing to lose on close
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
    // the area held only an archive month read before; it is opened anew below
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

// One egg line of the month with what its row needs from the line and its header.
struct EggLine {
    JulianDay row_date = kEmptyDate;
    std::string row_nrd;
    std::string partner, nodb, nodb1, kodb, modb, uodb, regon, spz, odbiorca;
    std::string nazwa, nb, s_z;
    double value = 0, vat = 0, quantity = 0;
};

// The month scan over one month's open tables. The month is read whole before anything goes
// into the work table, so a month that cannot be read to its end adds nothing.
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

    // Throws MonthUnreadable when a table or index of the month fails while it is read.
    void read() {
        check_read(headers_.go_top());
        while (!headers_.eof()) {
            const table::Table& h = headers_.table();
            const JulianDay d = h.date("DATA");
            if (d >= from_ && d <= to_ && !differs(h.text("S_Z"), kind_)) document(h);
            check_read(headers_.skip(1));
        }
    }

    void write() {
        for (const EggLine& e : read_) add(e);
    }

  private:
    void document(const table::Table& h) {
        const std::string key = h.text("RD") + h.text("NRD");
        check_read(lines_.seek(Value::text(key)));
        if (!lines_.found()) return;
        while (!lines_.eof()) {
            const table::Table& l = lines_.table();
            if (l.number("ILOSC") != 0) {
                if (differs(l.text("RD") + l.text("NRD"), key)) break;
                if (contains(upper_az(l.text("NAZWA")), "JAJA")) egg_line(h, l);
            }
            check_read(lines_.skip(1));
        }
    }

    void egg_line(const table::Table& h, const table::Table& l) {
        EggLine e;
        e.row_date = l.date("DATA");
        if (begins_with(l.text("RD"), kRetailType)) {
            // A month of retail sales is one row, dated the month's last day.
            const std::string dmy = format_dmy(e.row_date);
            e.row_date = parse_dmy(K_MIES_XX(dmy)).value_or(kEmptyDate);
            e.row_nrd = "SD -" + dmy.substr(3, 2) + "/" + dmy.substr(6, 4) + " ";
        } else {
            e.row_nrd = pad_right(l.text("RD"), 3) + "-" + pad_right(l.text("NRD"), 8);
        }
        e.partner = l.text("ODB");
        e.nodb = h.text("NODB");
        e.nodb1 = h.text("NODB1");
        e.kodb = h.text("KODB");
        e.modb = h.text("MODB");
        e.uodb = h.text("UODB");
        e.regon = h.text("REGON");
        e.spz = h.text("SPZ");
        e.odbiorca = h.text("ODBIORCA");
        e.nazwa = l.text("NAZWA");
        e.nb = l.text("NB");
        e.s_z = l.text("S_Z");
        e.value = l.number("WARTOSC");
        e.vat = l.number("PODATEK");
        e.quantity = l.number("ILOSC");
        read_.push_back(std::move(e));
    }

    void add(const EggLine& e) {
        check(rows_.seek(Value::text(format_yyyymmdd(e.row_date) + e.row_nrd)));
        if (!rows_.found()) new_row(e);
        if (begins_with(e.nb, "N") || begins_with(e.s_z, "Z")) {
            add_amount(rows_, "NETTO", e.value);
            add_amount(rows_, "BRUTTO", e.value + e.vat);
        } else {
            add_amount(rows_, "NETTO", e.value - e.vat);
            add_amount(rows_, "BRUTTO", e.value);
        }
        add_amount(rows_, "ILOSC", ILE_SZT(e.nazwa, e.quantity));
    }

    void new_row(const EggLine& e) {
        check(rows_.append_blank());
        const bool retail = trim(e.partner).empty();
        put_text(rows_, "ODB", retail ? kRetail : std::string_view(e.partner));
        put_text(rows_, "NODB", retail ? std::string(kRetail) : e.nodb);
        put_text(rows_, "NODB1", retail ? std::string() : e.nodb1);
        put_text(rows_, "KODB", retail ? std::string() : e.kodb);
        put_text(rows_, "MODB", retail ? std::string() : e.modb);
        put_text(rows_, "UODB", retail ? std::string() : e.uodb);
        put_text(rows_, "NIP", e.regon);
        put_text(rows_, "NAZWA", "JAJA");
        put_text(rows_, "NRD", e.row_nrd);
        put(rows_, "DATA_SP", Value::date(e.row_date));
        put_text(rows_, "SPZ", e.spz);
        if (begins_with(e.spz, "G")) put(rows_, "DATA_ZA", Value::date(e.row_date));
        if (purchases_) {
            put_text(rows_, "UWAGI", e.odbiorca);
        } else {
            const std::string number =
                NUMER_FV(trim(e.odbiorca.substr(0, std::min<std::size_t>(e.odbiorca.size(), 12))));
            put_text(rows_, "UWAGI", number.empty() ? e.row_nrd : number);
        }
    }

    table::Area& lines_;
    table::Area& headers_;
    table::Area& rows_;
    JulianDay from_;
    JulianDay to_;
    std::string kind_;
    bool purchases_;
    std::vector<EggLine> read_;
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
    MonthScan scan(s, current ? kLinesArea : kArchiveLinesArea,
                   current ? kHeadersArea : kArchiveHeadersArea, from, to);
    try {
        scan.read();
    } catch (const MonthUnreadable& unreadable) {
        // A damaged file is not an impossible state: the month is left out of the report, the
        // person is told which file, and the other months still come.
        const table::TableError& e = unreadable.error;
        const std::string file = month_file(month, e.file);
        ui::OKNO_(s.console(),
                  e.kind == table::Fault::corrupt ? "Uszkodzony plik " + file
                                                  : "Problem z odczytem " + file,
                  Value::number(3));
        return false;
    }
    scan.write();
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
        // a key only cuts the pause short
        (void)s.console().wait_key_for(kMonthPauseSeconds);
        Procedures::Frame frame(s.procedures(), "MIESIAC_JAJ");
        // a month that cannot be read has said so and added nothing; the others still count
        (void)MIESIAC_JAJ(s, month, from, to);
    }
    return true;
}

}  // namespace vq5::tasks
