// The transfer queue pp kept short: past 200 orders, those sent or entered more than 30 days ago
// move to the year's archive PP20YY (made from them, or appended to), orders without a date
// stay queued, and a queue another station holds or the bank package keeps is left alone.
#include "db/maintenance/transfer_queue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "db/catalog/catalog_auxiliary.h"
#include "db/db_session.h"
#include "state/first_values.h"
#include "support/shell.h"
#include "db/full_disk.h"

namespace vq5::db {
namespace {

using testing::DbSession;

// An order of the queue: its number (in O_NRBO) and its two dates as days before today
// (negative: no date).
struct Order {
    int number;
    int entered_days_ago;
    int sent_days_ago = -1;
};

// A data directory with the company-wide queue.
struct Queue {
    Queue() {
        state::create_public_variables(db.s());
        db.s().vars().set("STACJA", Value::number(2));
    }

    std::vector<table::FieldDef> fields() {
        return layout_fields(*auxiliary_table("pp").layout, Site{});
    }

    void table(const std::string& file, const std::vector<Order>& orders) {
        db.make_table(file, fields());
        auto t = db.open_other(file, fs::ShareMode::exclusive);
        auto date = [&](int days_ago) {
            return days_ago < 0 ? Value::empty_date() : Value::date(db.clock().today() - days_ago);
        };
        for (const Order& o : orders) {
            ASSERT_TRUE(t->append_blank().ok());
            ASSERT_TRUE(
                t->set(*t->field_index("O_NRBO"), Value::text(std::to_string(o.number))).ok());
            ASSERT_TRUE(t->set(*t->field_index("DATA"), date(o.entered_days_ago)).ok());
            ASSERT_TRUE(t->set(*t->field_index("DATA_DR"), date(o.sent_days_ago)).ok());
        }
        ASSERT_TRUE(t->close().ok());
    }

    // 201 orders: 50 entered 31 to 80 days ago, one without any date, the rest recent.
    std::vector<Order> queue_of_201() {
        std::vector<Order> orders;
        for (int i = 0; i < 201; ++i) {
            if (i % 4 == 1 && i < 200) {
                orders.push_back({i, 31 + i / 4});
            } else if (i == 100) {
                orders.push_back({i, -1});
            } else {
                orders.push_back({i, i % 30});
            }
        }
        return orders;
    }

    // The order numbers of a table, in record order.
    std::vector<int> numbers(const std::string& file) {
        std::vector<int> out;
        auto t = db.open_other(file);
        if (!t) return out;
        for (std::uint32_t r = 1; r <= t->known_count(); ++r) {
            EXPECT_TRUE(t->go_to(r).ok());
            out.push_back(std::stoi(t->get(*t->field_index("O_NRBO")).as_text()));
        }
        return out;
    }

    DbSession db;
};

class TransferQueue : public ::testing::Test, protected Queue {};

TEST_F(TransferQueue, OldOrdersMakeTheYearsArchive) {
    const auto orders = queue_of_201();
    table("pp.dbf", orders);
    ASSERT_TRUE(transfer_queue_step(db.s(), "26\\03"));
    const std::vector<int> kept = numbers("pp.dbf");
    const std::vector<int> archived = numbers("PP2026.DBF");
    EXPECT_EQ(kept.size(), 151u);
    EXPECT_EQ(archived.size(), 50u);
    for (int n : archived) EXPECT_EQ(n % 4, 1) << n;
    EXPECT_NE(std::find(kept.begin(), kept.end(), 100), kept.end());  // no date: stays queued
    EXPECT_FALSE(db.s().areas().area(19).in_use());
    for (const char* scratch : {"xxx.dbf", "yyy.dbf"}) EXPECT_FALSE(db.tree().exists(scratch));
}

TEST_F(TransferQueue, OldOrdersJoinAnExistingArchive) {
    table("pp.dbf", queue_of_201());
    table("PP2026.DBF", {{1001, 400}, {1002, 380}});
    ASSERT_TRUE(transfer_queue_step(db.s(), "26\\03"));
    EXPECT_EQ(numbers("pp.dbf").size(), 151u);
    const std::vector<int> archived = numbers("PP2026.DBF");
    ASSERT_EQ(archived.size(), 52u);
    EXPECT_EQ(archived[0], 1001);
    EXPECT_EQ(archived[2], 1);
}

// Either date makes an order old; exactly 30 days is not yet old.
TEST_F(TransferQueue, AnOrderIsOldByEitherDate) {
    std::vector<Order> orders(198, Order{0, 1});
    for (int i = 0; i < 198; ++i) orders[static_cast<std::size_t>(i)].number = i;
    orders.push_back({500, -1, 31});  // sent long ago, entry date missing
    orders.push_back({501, 31, 2});   // entered long ago, sent lately
    orders.push_back({502, 30, 30});
    table("pp.dbf", orders);
    ASSERT_TRUE(transfer_queue_step(db.s(), "26\\03"));
    EXPECT_EQ(numbers("PP2026.DBF"), (std::vector<int>{500, 501}));
    EXPECT_EQ(numbers("pp.dbf").size(), 199u);
}

// A run ended after the archive took the old orders and before the queue was written anew
// leaves them in both. The next run does not archive them twice; a record that differs in
// any field (order 1 archived earlier with another date) is another order and is archived.
TEST_F(TransferQueue, OrdersAlreadyArchivedAreNotArchivedTwice) {
    const auto orders = queue_of_201();
    table("pp.dbf", orders);
    std::vector<Order> archived_before{{1001, 400}};
    for (const Order& o : orders) {
        if (o.number % 4 == 1 && o.number < 200) archived_before.push_back(o);
    }
    archived_before[1].entered_days_ago = 45;  // order 1, but not the same record
    table("PP2026.DBF", archived_before);
    ASSERT_TRUE(transfer_queue_step(db.s(), "26\\03"));
    EXPECT_EQ(numbers("pp.dbf").size(), 151u);
    const std::vector<int> archived = numbers("PP2026.DBF");
    ASSERT_EQ(archived.size(), 52u);
    EXPECT_EQ(std::count(archived.begin(), archived.end(), 1), 2);
    EXPECT_EQ(std::count(archived.begin(), archived.end(), 5), 1);
    EXPECT_EQ(archived.back(), 1);
}

// A full disk, at the archive or at the queue: the table that could not be written is as it
// was byte for byte, nothing is left beside it, the station is told which table, and the
// run goes on. With room again, the next run finishes the move without doubling an order.
TEST_F(TransferQueue, AFullDiskLeavesTheQueueAsItWas) {
    testing::FullDisk disk(db, 256);
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    struct Case {
        const char* what;
        int old_orders;
        std::size_t room;
        const char* failed;
        std::size_t archived;
    };
    for (const Case& c : {Case{"no room for the archive", 50, 8 * 1024, "Blad zapisu PP2026.DBF", 0},
                          Case{"no room for the queue", 1, 24 * 1024, "Blad zapisu pp.dbf", 1}}) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : db.tree().names_in()) {
            std::filesystem::remove_all(db.path(name));
        }
        std::vector<Order> orders;
        for (int i = 0; i < 201; ++i) orders.push_back({i, i < c.old_orders ? 60 : 2});
        table("pp.dbf", orders);
        const std::string queue_before = db.tree().read("pp.dbf");
        disk.leave(c.room);
        auto& seen = db.watch_message_row();
        seen.clear();
        EXPECT_TRUE(transfer_queue_step(db.s(), "26\\03"));
        EXPECT_TRUE(disk.said(seen, c.failed));
        EXPECT_EQ(db.tree().read("pp.dbf"), queue_before);
        EXPECT_EQ(disk.left_beside(), std::vector<std::string>{});
        EXPECT_EQ(db.tree().exists("PP2026.DBF") ? numbers("PP2026.DBF").size() : 0u, c.archived);
        EXPECT_FALSE(db.s().areas().area(19).in_use());

        disk.room();
        EXPECT_TRUE(transfer_queue_step(db.s(), "26\\03"));
        EXPECT_EQ(numbers("pp.dbf").size(), static_cast<std::size_t>(201 - c.old_orders));
        EXPECT_EQ(numbers("PP2026.DBF").size(), static_cast<std::size_t>(c.old_orders));
    }
}

TEST(TransferQueues, IsLeftAloneWhenShortBusyOrKeptByTheBank) {
    struct Case {
        const char* what;
        int orders;
        bool held;
        std::string pp_plik;
    };
    for (const Case& c :
         {Case{"200 orders", 200, false, ""}, Case{"held by another station", 201, true, ""},
          Case{"bank package", 201, false, "PACZKA_BNK"}}) {
        SCOPED_TRACE(c.what);
        Queue q;
        std::vector<Order> orders;
        for (int i = 0; i < c.orders; ++i) orders.push_back({i, 90});
        q.table("pp.dbf", orders);
        q.db.s().vars().set("J_PP_PLIK", Value::text(c.pp_plik));
        std::unique_ptr<table::Table> other;
        if (c.held) other = q.db.open_other("pp.dbf");
        EXPECT_TRUE(transfer_queue_step(q.db.s(), "26\\03"));
        other.reset();
        EXPECT_EQ(q.numbers("pp.dbf").size(), static_cast<std::size_t>(c.orders));
        EXPECT_FALSE(q.db.tree().exists("PP2026.DBF"));
        EXPECT_FALSE(q.db.s().areas().area(19).in_use());
    }
}

// Debian's dbfread reads the archive we made with the queue's layout.
TEST_F(TransferQueue, AnotherReaderReadsTheArchive) {
    if (!vq5::testing::have_dbfread()) {
        GTEST_SKIP() << "python3-dbfread is not installed";
    }
    table("pp.dbf", queue_of_201());
    ASSERT_TRUE(transfer_queue_step(db.s(), "26\\03"));
    const std::string script = db.path("read.py");
    std::ofstream(script)
        << "import sys, dbfread\n"
           "t = dbfread.DBF(sys.argv[1], encoding='cp852')\n"
           "rows = list(t)\n"
           "print(len(t.fields), len(rows), rows[0]['O_NRBO'], rows[0]['DATA'])\n";
    const std::string out = vq5::testing::python_output(script, db.path("PP2026.DBF"));
    EXPECT_EQ(out, "25 50 1 2026-02-12\n");
}

}  // namespace
}  // namespace vq5::db
