// The demo's egg trade: a year of month folders before the current one, each with its
// documents and sound indexes, holding invoices paid cash and on credit, till sales and
// deliveries of eggs named with and without a pack size; and what a newcomer sees: the egg
// report over the demo directory, taken with Enter, lists rows with eggs and amounts in them,
// for the current month and for the whole year.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cli/demo/demo_generator.h"
#include "platform/table/ntx_checker.h"
#include "tasks/egg_report.h"
#include "tasks/task_session.h"

namespace vq5::demo {
namespace {

using tasks::testing::TaskSession;

const JulianDay kDemoDay = *make_date(2026, 3, 15);

std::string text_of(const table::Table& t, const char* field) {
    return t.get(*t.field_index(field)).as_text();
}

class DemoEggs : public ::testing::Test {
  protected:
    DemoEggs() {
        DemoOptions o;
        o.dir = ts.db.tree().root();
        o.date = kDemoDay;
        o.seed = 3;
        std::string error;
        EXPECT_TRUE(write_demo_directory(o, summary, error)) << error;
    }
    TaskSession ts;  // a station in the demo directory; the clock says 15 March 2026
    DemoSummary summary;
};

TEST_F(DemoEggs, AYearOfMonthFoldersWithTheEggTrade) {
    EXPECT_EQ(summary.archive_months, 12u);
    EXPECT_EQ(summary.archive_documents, 120u);
    std::set<std::string> payments, types, names;
    std::uint32_t lines_seen = 0;
    for (const char* month : {"25/03", "25/04", "25/05", "25/06", "25/07", "25/08", "25/09",
                              "25/10", "25/11", "25/12", "26/01", "26/02"}) {
        SCOPED_TRACE(month);
        const std::string folder = month;
        for (const auto& [table, indexes] : std::map<std::string, std::vector<std::string>>{
                 {"dow", {"dow1", "dow2", "dow3"}}, {"dowod", {"dowod1", "dowod2"}}}) {
            auto t = ts.db.open_other(folder + "/" + table + ".dbf");
            ASSERT_TRUE(t);
            for (const std::string& ix : indexes) {
                const auto report = table::check_ntx(ts.db.path(folder + "/" + ix + ".ntx"));
                EXPECT_TRUE(report.ok()) << ix;
                EXPECT_EQ(report.items, t->known_count()) << ix;
            }
            for (std::uint32_t r = 1; r <= t->known_count(); ++r) {
                ASSERT_TRUE(t->go_to(r).ok());
                if (table == "dowod") {
                    types.insert(text_of(*t, "RD"));
                    if (text_of(*t, "RD") == "FV ") payments.insert(text_of(*t, "SPZ"));
                } else {
                    ++lines_seen;
                    const std::string name = text_of(*t, "NAZWA");
                    if (name.find("JAJA") != std::string::npos) {
                        names.insert(name.find("SZT") != std::string::npos ? "SZT" : "loose");
                    }
                }
            }
        }
        // The month runs from its first day to its last.
        auto headers = ts.db.open_other(folder + "/dowod.dbf");
        ASSERT_TRUE(headers);
        std::set<int> days;
        for (std::uint32_t r = 1; r <= headers->known_count(); ++r) {
            ASSERT_TRUE(headers->go_to(r).ok());
            days.insert(split_date(headers->get(*headers->field_index("DATA")).as_date()).day);
        }
        EXPECT_EQ(*days.begin(), 1);
        EXPECT_GE(*days.rbegin(), 28);
    }
    EXPECT_EQ(lines_seen, summary.archive_lines);
    EXPECT_EQ(types, (std::set<std::string>{"FV ", "PZ ", "SD "}));
    EXPECT_EQ(payments, (std::set<std::string>{"G", "P"}));
    EXPECT_EQ(names, (std::set<std::string>{"SZT", "loose"}));
}

class DemoReport : public DemoEggs {
  protected:
    DemoReport() {
        Session& s = ts.s();
        s.areas().select(1);
        EXPECT_TRUE(db::NET_USE(s, "firma", "FIRMA", false, 1));
        ts.open_current("26/03");
        ts.fake_viewer();
    }

    // Rows of the result table: sale row key -> eggs.
    std::map<std::string, double> result_rows() {
        std::map<std::string, double> rows;
        auto t = ts.db.open_other("raporty/jaja.dbf");
        if (!t) return rows;
        for (std::uint32_t r = 1; r <= t->known_count(); ++r) {
            EXPECT_TRUE(t->go_to(r).ok());
            rows[text_of(*t, "NRD")] += t->get(*t->field_index("ILOSC")).as_number();
            EXPECT_GT(t->get(*t->field_index("BRUTTO")).as_number(), 0.0);
        }
        return rows;
    }
};

TEST_F(DemoReport, EnterGivesTheCurrentMonthsEggs) {
    ts.db.keys().press({key::kEnter, key::kEnter, key::kEnter});
    EXPECT_TRUE(tasks::RAP_JAJA(ts.s()).is_nil());
    const std::map<std::string, double> rows = result_rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(rows.count("SD -03/2026 "), 0u);
    for (const auto& [nrd, eggs] : rows) EXPECT_GT(eggs, 0.0) << nrd;
    EXPECT_NE(ts.db.tree().read("rob/wydruk01.prn").find("DETAL"), std::string::npos);
}

TEST_F(DemoReport, AYearOfSalesAndOfPurchases) {
    for (const char* annex : {"1", "2"}) {
        ts.db.keys().type("01032025");
        ts.db.keys().press({key::kEnter, key::kEnter});
        ts.db.keys().type(annex);
        ts.db.keys().press(key::kEnter);
        EXPECT_TRUE(tasks::RAP_JAJA(ts.s()).is_nil());
        std::set<std::string> retail_months;
        std::set<std::string> kinds;
        for (const auto& [nrd, eggs] : result_rows()) {
            kinds.insert(nrd.substr(0, 3));
            if (nrd.rfind("SD -", 0) == 0) retail_months.insert(nrd);
        }
        if (*annex == '1') {
            EXPECT_EQ(retail_months.size(), 13u);  // a row per month of till sales
            // Releases (WZ) of the current month are sales documents as well.
            EXPECT_TRUE(kinds.count("FV ") && kinds.count("SD ")) << kinds.size();
            EXPECT_FALSE(kinds.count("PZ "));
        } else {
            EXPECT_EQ(kinds, (std::set<std::string>{"PZ "}));
        }
    }
}

}  // namespace
}  // namespace vq5::demo
