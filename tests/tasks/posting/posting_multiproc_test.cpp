// Stations posting at the same time, each a process of its own with its own buffer: numbers
// are never drawn twice, every header has exactly its lines and totals, every item's stock is
// the sum of what was posted; an item another station holds past the wait keeps its stock
// while the rest of the document posts; two stations signing off together return an outlet's
// stock to the main warehouse once.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "db/sign_on/sign_off.h"
#include "platform/console/backend.h"
#include "posting_fixture.h"
#include "support/timed_backend.h"
#include "tasks/posting/rep_dow_with_d.h"

namespace vq5::tasks::posting {
namespace {

using namespace testing;

constexpr double kEps = 1e-6;
constexpr int kDocuments = 200;  // per station
constexpr int kLines = 5;

// A station of its own on the directory: its session, the month opened, its buffer made.
std::unique_ptr<Session> station(const std::string& root, int number) {
    auto s = std::make_unique<Session>(
        fs::PathResolver(root, root + "/local" + std::to_string(number)),
        std::make_unique<FixedClock>(*make_date(2026, 3, 15), db::testing::kTestSeconds),
        std::make_unique<Console>(std::make_unique<vq5::testing::TimedBackend>()));
    state::create_public_variables(*s);
    s->vars().set("HH", Value::text("26\\03"));
    s->vars().set("STACJA", Value::number(number));
    s->vars().set("J_1_KOMPUT", Value::text("N"));
    tasks::register_procedures(s->procedures());
    s->procedures().set_unknown_handler(
        [](Session&, std::string_view, Args&) { return Value::logical(true); });
    open_posting_month(*s, root);
    return s;
}

// The quantity of line `line` of document `doc` of station `st`.
double quantity(int st, int doc, int line) {
    return 1 + (st * 7 + doc * 3 + line) % 4;
}

std::string item_code(int line) {
    return "I" + std::to_string(line);
}

// Posts kDocuments receipts of kLines lines; the exit code says how far it got.
[[noreturn]] void post_documents(const std::string& root, int st) {
    std::unique_ptr<Session> s = station(root, st);
    table::Area& dd = s->areas().area(kBufferArea);
    if (!dd.in_use() || !s->areas().area(kHeaderArea).in_use()) ::_exit(3);
    for (int doc = 0; doc < kDocuments; ++doc) {
        if (!dd.table().zap().ok() || !dd.reindex().ok()) ::_exit(4);
        for (int line = 0; line < kLines; ++line) {
            if (!dd.append_blank().ok()) ::_exit(5);
            (void)dd.set("R_P", Value::text("P"));
            (void)dd.set("S_Z", Value::text("Z"));
            (void)dd.set("MAG", Value::text("1"));
            (void)dd.set("INDEKS", Value::text(item_code(line)));
            (void)dd.set("ILOSC", Value::number(quantity(st, doc, line)));
            (void)dd.set("CENA", Value::number(1.5));
        }
        Vars& v = s->vars();
        v.set("M_RD", Value::text("PZ "));
        v.set("M_ODB", Value::text("DOST" + std::to_string(st) + "   "));
        v.set("M_ODBIORCA", Value::text("FV " + std::to_string(st) + "/" + std::to_string(doc)));
        v.set("M_DATA", Value::date(*make_date(2026, 3, 15)));
        v.set("M_MAG", Value::text("1"));
        v.set("DRUK_F", Value::logical(false));
        if (!REP_DOW_WITH_D(*s)) ::_exit(6);
    }
    (void)s->areas().close_all();
    ::_exit(0);
}

void wait_all(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "exit " << WEXITSTATUS(status);
    }
}

TEST(PostingStations, TwoStationsPostingOneTypeNeverShareANumber) {
    PostingMonth m;
    m.type(
        {{"RD", T("PZ ")}, {"OPIS", T("PRZYJECIE ZEWNETRZNE")}, {"R_P", T("P")}, {"S_Z", T("Z")}});
    for (int line = 0; line < kLines; ++line) {
        m.item({{"MAG", T("1")}, {"INDEKS", T(item_code(line))}});
    }
    ASSERT_TRUE(m.s().areas().close_all().ok());
    std::vector<pid_t> pids;
    for (int st = 1; st <= 2; ++st) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) post_documents(m.db.tree().root(), st);
        pids.push_back(pid);
    }
    wait_all(pids);

    open_posting_month(m.s(), m.db.tree().root());
    // Each header: its number once, its own station's five lines, its totals.
    std::map<std::string, std::string> remark_of;  // number -> remark
    table::Area& dowod = m.area(kHeaderArea);
    for ((void)dowod.go_top(); !dowod.eof(); (void)dowod.skip()) {
        const std::string nrd = dowod.table().text("NRD");
        EXPECT_TRUE(remark_of.emplace(nrd, trim(dowod.table().text("ODBIORCA"))).second) << nrd;
    }
    ASSERT_EQ(remark_of.size(), 2u * kDocuments);
    EXPECT_EQ(remark_of.begin()->first, "       1");
    EXPECT_NEAR(m.at(kTypeArea, "PZ ").table().number("NRD"), 2 * kDocuments, kEps);

    std::map<std::string, int> lines_of;
    std::map<std::string, double> value_of;
    table::Area& dow = m.area(kLineArea);
    for ((void)dow.go_top(); !dow.eof(); (void)dow.skip()) {
        const std::string nrd = dow.table().text("NRD");
        ++lines_of[nrd];
        value_of[nrd] += dow.table().number("WARTOSC");
    }
    std::map<std::string, double> stock;
    for (const auto& [nrd, remark] : remark_of) {
        EXPECT_EQ(lines_of[nrd], kLines) << nrd;
        // "FV <station>/<document>": the lines must be that document's.
        const int st = std::stoi(remark.substr(3));
        const int doc = std::stoi(remark.substr(remark.find('/') + 1));
        double expected = 0;
        for (int line = 0; line < kLines; ++line) {
            expected += quantity(st, doc, line) * 1.5;
            stock[item_code(line)] += quantity(st, doc, line);
        }
        EXPECT_NEAR(value_of[nrd], expected, kEps) << nrd;
        ASSERT_TRUE(m.area(kHeaderArea).seek(Value::text("PZ " + nrd)).ok());
        EXPECT_NEAR(m.area(kHeaderArea).table().number("NETTO"), expected, kEps) << nrd;
    }
    for (const auto& [code, qty] : stock) {
        EXPECT_NEAR(m.item_number("1" + code, "ILOSC"), qty, kEps) << code;
    }
}

TEST(PostingStations, AnItemHeldPastTheWaitKeepsItsStockWhileTheRestPosts) {
    PostingMonth m;
    m.type({{"RD", T("WZ ")}, {"R_P", T("R")}, {"S_Z", T("S")}});
    for (const char* code : {"A1", "B2", "C3"}) {
        m.item({{"MAG", T("1")}, {"INDEKS", T(code)}, {"ILOSC", N(10)}});
    }
    m.header("WZ ");
    for (const char* code : {"A1", "B2", "C3"}) {
        m.line({{"R_P", T("R")},
                {"S_Z", T("S")},
                {"MAG", T("1")},
                {"INDEKS", T(code)},
                {"ILOSC", N(4)},
                {"CENA", N(2)}});
    }
    // Another station holds item B2 until the posting is done.
    int held[2], done[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(done), 0);
    const std::string root = m.db.tree().root();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(held[0]);
        ::close(done[1]);
        auto opened = table::Table::open(root + "/26/03/as.dbf", fs::ShareMode::shared);
        if (!opened.ok() || !opened.value()->lock_record(2)) ::_exit(3);
        if (::write(held[1], "x", 1) != 1) ::_exit(4);
        char c;
        while (::read(done[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(held[1]);
    ::close(done[0]);
    char c;
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    // The wait ran out on the test's clock: 10 s of lock probe, then the 15 s lock.
    EXPECT_GE(m.db.keys().elapsed_ms(), 15000);
    ::close(done[1]);
    wait_all({pid});
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), 6, kEps);
    EXPECT_NEAR(m.item_number("1B2", "ILOSC"), 10, kEps);
    EXPECT_NEAR(m.item_number("1C3", "ILOSC"), 6, kEps);
    EXPECT_EQ(m.records(kLineArea), 3u);
    ASSERT_TRUE(m.area(kHeaderArea).go_top().ok());
    EXPECT_NEAR(m.area(kHeaderArea).table().number("NETTO"), 24, kEps);
}

TEST(PostingStations, TwoStationsSigningOffTogetherReturnAnOutletOnce) {
    PostingMonth m;
    m.db.tree().file("AUTO_GG.TXT");
    m.item({{"MAG", T("2")}, {"INDEKS", T("A1")}, {"ILOSC", N(1)}, {"CENA0", N(2)}});
    const std::pair<const char*, double> outlets[] = {{"1", 4}, {"3", 5}, {"5", -2}, {"9", 7}};
    for (const auto& [mag, stock] : outlets) {
        m.item({{"MAG", T(mag)}, {"INDEKS", T("A1")}, {"ILOSC", N(stock)}, {"CENA0", N(2)}});
        m.item({{"MAG", T(mag)}, {"INDEKS", T("B2")}, {"ILOSC", N(stock + 1)}, {"CENA0", N(3)}});
    }
    ASSERT_TRUE(m.s().areas().close_all().ok());
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> pids;
    for (int st = 1; st <= 2; ++st) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            std::unique_ptr<Session> s = station(m.db.tree().root(), st);
            char c;
            while (::read(start[0], &c, 1) > 0) {
            }
            if (!db::OUT_NET(*s)) ::_exit(3);
            (void)s->areas().close_all();
            ::_exit(0);
        }
        pids.push_back(pid);
    }
    ::close(start[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(start[1]);  // both at once
    wait_all(pids);

    open_posting_month(m.s(), m.db.tree().root());
    double a1 = 1, b2 = 0;
    for (const auto& [mag, stock] : outlets) {
        EXPECT_NEAR(m.item_number(std::string(mag) + "A1", "ILOSC"), 0, kEps) << mag;
        EXPECT_NEAR(m.item_number(std::string(mag) + "B2", "ILOSC"), 0, kEps) << mag;
        a1 += stock;
        b2 += stock + 1;
    }
    EXPECT_NEAR(m.item_number("2A1", "ILOSC"), a1, kEps);
    EXPECT_NEAR(m.item_number("2B2", "ILOSC"), b2, kEps);
    // Every "GG " document has its own number.
    std::set<std::string> numbers;
    table::Area& dowod = m.area(kHeaderArea);
    int headers = 0;
    for ((void)dowod.go_top(); !dowod.eof(); (void)dowod.skip()) {
        ++headers;
        numbers.insert(dowod.table().text("NRD"));
    }
    EXPECT_EQ(headers, 4);
    EXPECT_EQ(numbers.size(), 4u);
}

}  // namespace
}  // namespace vq5::tasks::posting
