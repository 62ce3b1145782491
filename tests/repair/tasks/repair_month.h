// A month of a warehouse as the repair tasks find it after the start-up open: the company
// record, the month folder's tables made from the catalogue with their index files, open
// shared in the start-up open's work areas (as, zo, dow, dowod, fa_N, fa_nx, slow, zd, zp, zf)
// with no records; records written in code; messages watched; and another station that holds
// a record of a table, as a second open of its file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/primitives/net_use.h"
#include "db/start_up_fixture.h"
#include "platform/runtime/text.h"
#include "repair/register.h"
#include "state/first_values.h"

namespace vq5::repair::tasks::testing {

using db::testing::DbSession;
using Fields = std::vector<std::pair<std::string, Value>>;

inline Value T(const std::string& t) {
    return Value::text(t);
}
inline Value N(double n, int decimals = 2) {
    return Value::number(n, decimals);
}
inline Value D(int day, int month = 3, int year = 2026) {
    return Value::date(*make_date(year, month, day));
}

// Work areas and files of the month.
struct MonthTable {
    int area;
    const char* name;  // file and alias
    const char* alias;
};
inline constexpr MonthTable kItems{2, "as", "as"};
inline constexpr MonthTable kCustomers{3, "zo", "zo"};
inline constexpr MonthTable kLines{5, "dow", "dow"};
inline constexpr MonthTable kHeaders{6, "dowod", "dowod"};
inline constexpr MonthTable kLedger{7, "fa_n", "fa_N"};
inline constexpr MonthTable kJournal{8, "fa_nx", "fa_nx"};
inline constexpr MonthTable kTypes{9, "slow", "slow"};
inline constexpr MonthTable kSuppliers{103, "zd", "zd"};
inline constexpr MonthTable kEmployees{104, "zp", "zp"};
inline constexpr MonthTable kCostPartners{203, "zf", "zf"};
inline constexpr MonthTable kMonthTables[] = {kItems,     kCustomers,   kLines, kHeaders,
                                              kLedger,    kJournal,     kTypes, kSuppliers,
                                              kEmployees, kCostPartners};

class RepairMonth {
  public:
    RepairMonth() {
        Session& s = db.s();
        state::create_public_variables(s);
        s.vars().set("HH", Value::text("26\\03"));
        s.vars().set("STACJA", Value::number(1));
        repair::register_procedures(s.procedures());
        const DbSession& made = made_once();
        std::filesystem::copy(made.tree().root(), db.tree().root(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        open_month();
        // The message row at each key read or wait; a message wider than the window (the bar
        // code count) is read whole.
        db.keys().on_read([this](const Screen& shown) {
            const std::string& last = db.s().console().last_message();
            const bool whole =
                !last.empty() && shown.text(17, 0, 80).find(last) != std::string::npos;
            seen_.push_back(whole ? last : trim(shown.text(17, 31, 41)));
        });
    }

    Session& s() { return db.s(); }
    table::Area& area(const MonthTable& t) { return s().areas().area(t.area); }
    std::string file(const MonthTable& t) const { return std::string("26/03/") + t.name + ".dbf"; }

    // Appends a record (unlocked again, as a station leaves it); its record number.
    std::uint32_t add(const MonthTable& t, const Fields& fields) {
        table::Area& a = area(t);
        EXPECT_TRUE(a.append_blank().ok());
        for (const auto& [f, v] : fields) EXPECT_TRUE(a.set(f, v).ok()) << t.name << "->" << f;
        const std::uint32_t recno = a.recno();
        EXPECT_TRUE(a.table().unlock().ok());
        return recno;
    }

    // A field of record `recno`, read by an open of the file of its own.
    Value field(const MonthTable& t, std::uint32_t recno, const std::string& name) {
        return field_of(file(t), recno, name);
    }
    Value field_of(const std::string& file, std::uint32_t recno, const std::string& name) {
        auto other = db.open_other(file);
        if (!other || !other->go_to(recno).ok()) return Value();
        return other->get(name);
    }
    double number(const MonthTable& t, std::uint32_t recno, const std::string& name) {
        const Value v = field(t, recno, name);
        return v.is_number() ? v.as_number() : -999;
    }
    std::string text(const MonthTable& t, std::uint32_t recno, const std::string& name) {
        const Value v = field(t, recno, name);
        return v.is_text() ? rtrim(v.as_text()) : "<not a text>";
    }
    bool deleted(const MonthTable& t, std::uint32_t recno) {
        auto other = db.open_other(file(t));
        return other && other->go_to(recno).ok() && other->deleted();
    }
    std::uint32_t records(const MonthTable& t) { return db.records_in(file(t)); }

    // Every record of a table as field -> value maps, read by an open of its own (deleted
    // records left out).
    std::vector<std::uint32_t> live_records(const MonthTable& t) {
        std::vector<std::uint32_t> out;
        auto other = db.open_other(file(t));
        const std::uint32_t n = other->record_count().value();
        for (std::uint32_t r = 1; r <= n; ++r) {
            if (other->go_to(r).ok() && !other->deleted()) out.push_back(r);
        }
        return out;
    }

    // Calls a procedure by the name the dispatcher or the maintenance run uses.
    Value run(const std::string& name) { return s().call(name); }

    const std::vector<std::string>& messages() const { return seen_; }
    bool showed(const std::string& text) const {
        for (const std::string& m : seen_)
            if (m == text) return true;
        return false;
    }

    DbSession db;

  private:
    static const DbSession& made_once() {
        static DbSession made;
        static const bool built = [] {
            db::testing::StartUpFixture f;
            f.make(made);
            // No items (the fixture's two blank ones would stand in every seek), and the items
            // carry bar codes.
            db::testing::make_indexed(made, "26/03/as", db::stock_item_fields(item_site()),
                                      db::stock_item_indexes(item_site()));
            return true;
        }();
        (void)built;  // made once per test program; the copy is what each case changes
        return made;
    }

    static const db::Site& item_site() {
        static const db::Site site = [] {
            db::Site made;
            made.files.insert("KOD13.TXT");
            db::decide_stock_item_flags(made);
            return made;
        }();
        return site;
    }

    void open_month() {
        Session& ses = s();
        const db::Site site;
        ses.areas().select(1);
        ASSERT_TRUE(db::NET_USE(ses, "firma", "FIRMA", false, 1));
        for (const MonthTable& t : kMonthTables) {
            std::vector<db::IndexFile> indexes;
            if (const db::DocumentTable* d = db::document_table(t.name)) {
                indexes = db::table_indexes(*d, site);
            } else if (std::string(t.name) == "as") {
                indexes = db::stock_item_indexes(item_site());
            } else {
                indexes = db::partner_indexes(t.name);
            }
            ses.areas().select(t.area);
            ASSERT_TRUE(db::NET_USE(ses, std::string("26\\03\\") + t.name, t.alias, false, 1))
                << t.name;
            for (const db::IndexFile& ix : indexes) {
                ASSERT_TRUE(
                    ses.areas().current().open_index(db.path("26/03/" + ix.file + ".ntx")).ok())
                    << ix.file;
            }
            ASSERT_TRUE(ses.areas().current().go_top().ok());
        }
        ses.areas().select(1);
    }

    std::vector<std::string> seen_;
};

// Another station holding one record of a table locked (or the whole file with recno 0) for
// as long as it lives: a second open of the file, whose locks the session sees as any other
// station's.
class OtherStation {
  public:
    OtherStation(DbSession& db, const std::string& file, std::uint32_t recno)
        : table_(db.open_other(file)) {
        EXPECT_TRUE(table_);
        if (!table_) return;
        const bool locked = recno == 0 ? table_->lock_file() : table_->lock_record(recno);
        EXPECT_TRUE(locked) << file << " record " << recno;
    }

  private:
    std::unique_ptr<table::Table> table_;
};

}  // namespace vq5::repair::tasks::testing
