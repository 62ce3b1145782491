// Helpers of the task tests: a station's session with the public variables of a run, the
// company record open in area 1, month folders of documents written in code through the
// table catalogue (and indexed with its keys), the current month opened as the start-up leaves
// it, and a stand-in report viewer that runs the report procedure into the report file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/sign_on/company_table.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/errors.h"
#include "state/first_values.h"
#include "tasks/register.h"

namespace vq5::tasks::testing {

using db::testing::DbSession;

inline JulianDay day(int d, int m, int y) {
    return *make_date(y, m, d);
}

// A document header as the fixtures need it; fields left empty stay blank.
struct Doc {
    std::string rd;
    std::string nrd;
    JulianDay data = kEmptyDate;
    std::string s_z;
    std::string spz;
    std::string odb;
    std::string regon;
    std::string nodb;
    std::string odbiorca;
    std::string nodb1, uodb, kodb, modb;
};

// A document line.
struct Line {
    std::string rd;
    std::string nrd;
    std::string lp;
    JulianDay data = kEmptyDate;
    std::string odb;
    std::string nazwa;
    double ilosc = 0;
    std::string nb;
    std::string s_z;
    double wartosc = 0;
    double podatek = 0;
};

// Field writes by name into a table opened on its own.
class Writer {
  public:
    explicit Writer(table::Table& t) : t_(t) {}
    void append() { ASSERT_TRUE(t_.append_blank().ok()); }
    void put(std::string_view field, const Value& v) {
        const auto i = t_.field_index(field);
        ASSERT_TRUE(i.has_value()) << field;
        ASSERT_TRUE(t_.set(*i, v).ok()) << field;
    }
    void text(std::string_view field, const std::string& v) { put(field, Value::text(v)); }

  private:
    table::Table& t_;
};

class TaskSession {
  public:
    // `working_folder`: see DbSession.
    explicit TaskSession(const std::string& working_folder = "") : db(working_folder) {
        Session& s = db.s();
        state::create_public_variables(s);
        s.vars().set("HH", Value::text("26\\03"));
        s.vars().set("STACJA", Value::number(1));
        s.vars().set("PLIK", Value::text("rob\\wydruk01.prn"));
        tasks::register_procedures(s.procedures());
    }

    Session& s() { return db.s(); }

    // The company record, open in area 1 under FIRMA as the sign-on leaves it.
    void company(const std::string& nodb, const std::string& nodb1 = "",
                 const std::string& nodb2 = "") {
        db.make_table("firma.dbf", db::company_fields(db::kSlotWidth));
        {
            auto t = db.open_other("firma.dbf", fs::ShareMode::exclusive);
            ASSERT_TRUE(t);
            Writer w(*t);
            w.append();
            w.text("NODB", nodb);
            w.text("NODB1", nodb1);
            w.text("NODB2", nodb2);
            w.text("UODB", "ul. Krotka 7");
            w.text("KODB", "05-800");
            w.text("MODB", "Pruszkow");
            ASSERT_TRUE(t->close().ok());
        }
        s().areas().select(db::kCompanyArea);
        ASSERT_TRUE(db::NET_USE(s(), "firma", db::kCompanyAlias, false, 1));
    }

    // A month folder's dow and dowod with the catalogue's fields, rows and index files.
    void month(const std::string& folder, const std::vector<Doc>& docs,
               const std::vector<Line>& lines) {
        const db::Site site;
        write_table(folder, "dowod", site, [&](table::Table& t) {
            Writer w(t);
            for (const Doc& d : docs) {
                w.append();
                w.text("R_P", d.s_z == "Z" ? "P" : "R");
                w.text("S_Z", d.s_z);
                w.text("RD", d.rd);
                w.text("NRD", d.nrd);
                w.put("DATA", Value::date(d.data));
                w.text("SPZ", d.spz);
                w.text("ODB", d.odb);
                w.text("REGON", d.regon);
                w.text("NODB", d.nodb);
                w.text("NODB1", d.nodb1);
                w.text("UODB", d.uodb);
                w.text("KODB", d.kodb);
                w.text("MODB", d.modb);
                w.text("ODBIORCA", d.odbiorca);
            }
        });
        write_table(folder, "dow", site, [&](table::Table& t) {
            Writer w(t);
            for (const Line& l : lines) {
                w.append();
                w.text("R_P", l.s_z == "Z" ? "P" : "R");
                w.text("S_Z", l.s_z);
                w.text("RD", l.rd);
                w.text("NRD", l.nrd);
                w.text("LP", l.lp);
                w.put("DATA", Value::date(l.data));
                w.text("ODB", l.odb);
                w.text("NAZWA", l.nazwa);
                w.put("ILOSC", Value::number(l.ilosc, 3));
                w.text("NB", l.nb);
                w.put("WARTOSC", Value::number(l.wartosc, 2));
                w.put("PODATEK", Value::number(l.podatek, 2));
            }
        });
    }

    // The current month's documents in areas 5 and 6 with every index, the first controlling.
    void open_current(const std::string& folder) {
        const std::string dos = dos_name(folder);
        const struct {
            int area;
            const char* table;
            const char* alias;
        } opens[] = {{5, "dow", "dow"}, {6, "dowod", "dowod"}};
        for (const auto& o : opens) {
            s().areas().select(o.area);
            ASSERT_TRUE(db::NET_USE(s(), dos + "\\" + o.table, o.alias, false, 1));
            for (const db::IndexFile& ix :
                 db::table_indexes(*db::document_table(o.table), db::Site{})) {
                ASSERT_TRUE(s().areas()
                                .current()
                                .open_index(db.path(folder + "/" + ix.file + ".ntx"))
                                .ok());
            }
        }
        s().areas().select(1);
    }

    // The report viewer as the tasks call it: the named procedure with the further arguments,
    // its line output in the report file, which the test reads afterwards.
    void fake_viewer() {
        s().procedures().add("VIEW_DRUK", [this](Session& s, Args& a) {
            viewer_calls.push_back(a);
            const std::string file = s.paths().resolve(a.at(1).as_text()).value();
            EXPECT_TRUE(s.console().output().redirect_to_file(file).ok());
            Args rest(a.begin() + 2, a.end());
            s.call(a.at(0).as_text(), rest);
            EXPECT_TRUE(s.console().output().end_redirect().ok());
            return Value::logical(true);
        });
    }

    static std::string dos_name(std::string folder) {
        for (char& c : folder) {
            if (c == '/') c = '\\';
        }
        return folder;
    }

    DbSession db;
    std::vector<Args> viewer_calls;

  private:
    template <typename Fill>
    void write_table(const std::string& folder, const char* name, const db::Site& site, Fill fill) {
        const db::DocumentTable& table = *db::document_table(name);
        const std::string file = folder + "/" + name + ".dbf";
        db.make_table(file, db::table_fields(table, site));
        {
            auto t = db.open_other(file, fs::ShareMode::exclusive);
            ASSERT_TRUE(t);
            fill(*t);
            ASSERT_TRUE(t->close().ok());
        }
        // Built in a scratch area: each build leaves its file the only open index.
        table::WorkAreas& areas = s().areas();
        const int before = areas.current_number();
        areas.select(250);
        ASSERT_TRUE(areas.use(db.path(file), "BUILD", fs::ShareMode::exclusive).ok());
        for (const db::IndexFile& ix : db::table_indexes(table, site)) {
            ASSERT_TRUE(areas.current()
                            .create_index(db.path(folder + "/" + ix.file + ".ntx"), ix.key)
                            .ok());
        }
        ASSERT_TRUE(areas.close(250).ok());
        areas.select(before);
    }
};

}  // namespace vq5::tasks::testing
