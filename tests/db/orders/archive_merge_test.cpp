// The merge of an archived period's orders (fv_zam\xx1902xx, fv_zam\xx1902) into the shared
// order tables: which orders and lines come over, by field name; the archive indexes with and
// without the date, sought with the full order key; a second run that finds nothing to do; and
// an archive another station holds.
#include "db/orders/archive_merge.h"

#include <gtest/gtest.h>

#include "db/orders/order_fixture.h"

namespace vq5::db {
namespace {

using testing::day;
using testing::Record;
using testing::text;

Record order(const char* odb, const char* nrd, Value date = day(2019, 2, 11)) {
    return {{"ODB", text(odb)}, {"RD", text("ZAM")}, {"NRD", text(nrd)}, {"DATA", date}};
}

Record with(Record r, const std::string& field, const Value& v) {
    r[field] = v;
    return r;
}

class ArchiveMerge : public testing::OrderSite {
  protected:
    // The shared tables with their indexes as the maintenance run keeps them.
    void shared(const std::vector<Record>& headers, const std::vector<Record>& lines) {
        const Site here = site();
        write("fv_zam/dowod.dbf", layout(order_headers()), headers);
        write("fv_zam/dow.dbf", layout(order_lines()), lines);
        index("fv_zam/dowod.dbf", "fv_zam/dowod1.ntx", order_header_indexes(here)[0].key);
        index("fv_zam/dow.dbf", "fv_zam/dow1.ntx", order_line_indexes(here)[0].key);
    }

    // The archive: a field the shared tables do not have (EXTRA), and none of the names.
    void archive(const std::vector<Record>& headers, const std::vector<Record>& lines) {
        const std::vector<table::FieldDef> keys = {{"ODB", 'C', 8, 0},
                                                   {"RD", 'C', 3, 0},
                                                   {"NRD", 'C', 8, 0},
                                                   {"DATA", 'D', 8, 0},
                                                   {"EXTRA", 'C', 5, 0}};
        std::vector<table::FieldDef> h = keys, l = keys;
        h.push_back({"NR_ZAM", 'C', 30, 0});
        l.push_back({"LP", 'C', 3, 0});
        l.push_back({"INDEKS", 'C', 8, 0});
        write("fv_zam/xx1902xx.dbf", h, headers);
        write("fv_zam/xx1902.dbf", l, lines);
    }

    std::string merge() {
        std::vector<std::string>& seen = db.watch_message_row();
        seen.clear();
        ADD_FV_ZAM_XX(s());
        EXPECT_TRUE(s().areas().close_all());
        return seen.empty() ? "" : seen.back();
    }
};

TEST_F(ArchiveMerge, NewOrdersComeOverWithTheirLinesOnce) {
    shared({order("K1", "1")},
           {with(order("K1", "1"), "LP", text("1")), with(order("K2", "2"), "LP", text("1"))});
    archive({with(order("K1", "1"), "NR_ZAM", text("known")),
             with(order("K2", "2"), "NR_ZAM", text("lines shared")),
             with(order("K3", "3"), "NR_ZAM", text("first")),
             with(with(order("K3", "3"), "NR_ZAM", text("second")), "EXTRA", text("x"))},
            {with(order("K1", "1"), "LP", text("1")), with(order("K1", "1"), "LP", text("2")),
             with(order("K2", "2"), "LP", text("1")), with(order("K2", "2"), "LP", text("2")),
             with(with(order("K3", "3"), "LP", text("1")), "INDEKS", text("A-1")),
             with(order("K3", "3"), "LP", text("2"))});

    EXPECT_EQ(merge(), "i_=    3, iii_:=    2");
    EXPECT_EQ(column("fv_zam/dowod.dbf", "NR_ZAM"),
              (std::vector<std::string>{"", "lines shared", "first", "second"}));
    EXPECT_EQ(column("fv_zam/dow.dbf", "ODB"), (std::vector<std::string>{"K1", "K2", "K3", "K3"}));
    EXPECT_EQ(column("fv_zam/dow.dbf", "INDEKS"), (std::vector<std::string>{"", "", "A-1", ""}));
    EXPECT_EQ(column("fv_zam/dow.dbf", "DATA")[2], "11.02.2019");
    EXPECT_EQ(column("fv_zam/dow.dbf", "NAZWA")[2], "");  // not in the archive: blank
    const std::vector<std::string> names = field_names("fv_zam/dowod.dbf");
    EXPECT_EQ(std::count(names.begin(), names.end(), "EXTRA"), 0);

    EXPECT_EQ(merge(), "i_=    0, iii_:=    0");
    EXPECT_EQ(column("fv_zam/dowod.dbf", "ODB").size(), 4u);
    EXPECT_EQ(column("fv_zam/dow.dbf", "ODB").size(), 4u);
}

TEST_F(ArchiveMerge, AnOrderOfAnotherDayIsAnotherOrder) {
    shared({order("K1", "1", day(2019, 2, 1))}, {});
    archive({order("K1", "1", day(2019, 2, 11))}, {with(order("K1", "1"), "LP", text("1"))});
    EXPECT_EQ(merge(), "i_=    1, iii_:=    1");
}

// The headers are sought with the whole order key in indexes that end before the date; the
// lines, whose indexes hold the line number there, by customer, type and number.
TEST_F(ArchiveMerge, KamblerKeysWithoutTheDate) {
    marker("KAMBLER.TXT");
    shared({order("K1", "1")}, {with(order("K3", "3"), "LP", text("7"))});
    archive({order("K1", "1"), order("K2", "2"), order("K3", "3")},
            {with(order("K2", "2"), "LP", text("1")), with(order("K2", "2"), "LP", text("2")),
             with(order("K3", "3"), "LP", text("1"))});
    EXPECT_EQ(merge(), "i_=    2, iii_:=    2");
    EXPECT_EQ(index_key("fv_zam/xx1902xx.dbf", "fv_zam/xx1902xx.ntx"), "odb+rd+nrd");
    EXPECT_EQ(index_key("fv_zam/xx1902.dbf", "fv_zam/xx1902.ntx"), "odb+rd+nrd+lp");
    EXPECT_EQ(column("fv_zam/dowod.dbf", "ODB"), (std::vector<std::string>{"K1", "K2", "K3"}));
    EXPECT_EQ(column("fv_zam/dow.dbf", "LP"), (std::vector<std::string>{"7", "1", "2"}));
    EXPECT_EQ(merge(), "i_=    0, iii_:=    0");
}

TEST_F(ArchiveMerge, AnArchiveAnotherStationHoldsStopsTheMerge) {
    shared({}, {});
    archive({order("K1", "1")}, {with(order("K1", "1"), "LP", text("1"))});
    auto held = db.open_other("fv_zam/xx1902.dbf");
    EXPECT_EQ(merge(), "problem z fv_zam\\xx1902");
    EXPECT_EQ(column("fv_zam/dowod.dbf", "ODB").size(), 0u);
    EXPECT_EQ(column("fv_zam/dow.dbf", "ODB").size(), 0u);
}

}  // namespace
}  // namespace vq5::db
