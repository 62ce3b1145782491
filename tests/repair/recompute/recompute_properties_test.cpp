// The recomputation as a station starts it by name, on a month the demo generator wrote
// (a few thousand lines of every kind it posts, in three warehouses, a few lines dated in
// another month or without their partner's register), opened as the start-up opens it. The
// stock cards were left wrong on purpose, as a month whose cards drifted, so only a rebuild
// from the lines puts them right. Against it a small model of its own: the lines the checks
// keep, and what each kind of line does to the stock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/demo/demo_generator.h"
#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/register.h"
#include "db/start_up/init_dbf.h"
#include "platform/runtime/text.h"
#include "platform/table/table.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/recompute_task.h"
#include "repair/register.h"
#include "state/first_values.h"
#include "state/register.h"

namespace vq5::repair::recompute {
namespace {

namespace stdfs = std::filesystem;
using db::testing::DbSession;

constexpr std::uint32_t kLines = 3000;
constexpr double kQuantityDrift = 7;  // how far the cards are off before the run
constexpr double kQuantityEpsilon = 0.0005;

// The generated month, written once per program: each case works on a copy of it.
const std::string& generated_month() {
    static const std::string dir = [] {
        std::string pattern =
            (stdfs::temp_directory_path() / "vq5-recompute-month-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return std::string();
        demo::DemoOptions o;
        o.dir = pattern;
        o.date = *make_date(2026, 3, 15);  // the test clock's day
        o.seed = 28;
        o.lines = kLines;
        demo::DemoSummary summary;
        std::string error;
        if (!demo::write_demo_directory(o, summary, error)) {
            ADD_FAILURE() << error;
        }
        return pattern;
    }();
    return dir;
}

struct RemoveMonth : ::testing::Environment {
    void TearDown() override {
        std::error_code ec;
        stdfs::remove_all(generated_month(), ec);
    }
};
[[maybe_unused]] const auto* const kRemoveMonth =
    ::testing::AddGlobalTestEnvironment(new RemoveMonth);

// A field's value as text, to compare records.
std::string shown(const Value& v) {
    if (v.is_text()) return v.as_text();
    if (v.is_date()) return format_yyyymmdd(v.as_date());
    if (v.is_number()) return std::to_string(v.as_number());
    return "?";
}

// A document line as the model reads it.
struct Line {
    std::string key;  // MAG + INDEKS, the item it posts to
    std::string rd;
    char r_p, s_z, kto;
    char target;  // first character of ODB: where a transfer goes
    JulianDay data;
    double ilosc;
};

// Item key -> the stock, received and issued quantities.
struct Card {
    double ilosc = 0, received = 0, issued = 0;
};
using Cards = std::map<std::string, Card>;

bool kept_by_checks(const Line& l) {
    const char r_p = l.r_p == 'S' ? 'R' : l.r_p;  // a sale marked "S" counts as an issue
    if (l.key[0] == ' ' || l.key[0] == '0') return false;
    if (std::string_view("ODPF").find(l.kto) == std::string_view::npos) return false;
    if (std::string_view("RPMK").find(r_p) == std::string_view::npos) return false;
    if (l.data == 0) return false;
    const Ymd d = split_date(l.data);
    return d.year == 2026 && d.month == 3;
}

// What the kept lines make of the opening balances: a receipt ("P", a purchase correction)
// adds, an issue (a sale, a transfer, a sale correction) takes away, a transfer adds to the
// same goods of the receiving warehouse. The kind's second letter is the type's, as the run
// sets it on the line before it posts.
Cards model(const std::map<std::string, double>& opening, const std::vector<Line>& lines,
            const std::map<std::string, char>& type_s_z) {
    Cards cards;
    for (const auto& [key, q] : opening) cards[key].ilosc = q;
    for (const Line& l : lines) {
        if (!kept_by_checks(l)) continue;
        const char r_p = l.r_p == 'S' ? 'R' : l.r_p;
        const auto type = type_s_z.find(l.rd);
        const char s_z = type == type_s_z.end() ? ' ' : type->second;
        if (r_p == 'R' || r_p == 'M' || (r_p == 'K' && s_z == 'S')) {
            cards[l.key].ilosc -= l.ilosc;
            cards[l.key].issued += l.ilosc;
            if (r_p == 'M') {
                Card& target = cards[std::string(1, l.target) + l.key.substr(1)];
                target.ilosc += l.ilosc;
                target.received += l.ilosc;
            }
        } else if (r_p == 'P' || (r_p == 'K' && s_z == 'Z')) {
            cards[l.key].ilosc += l.ilosc;
            cards[l.key].received += l.ilosc;
        }
    }
    return cards;
}

class GeneratedMonth : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(generated_month().empty());
        stdfs::copy(generated_month(), db.tree().root(),
                    stdfs::copy_options::recursive | stdfs::copy_options::overwrite_existing);
        read_month();
        drift_the_cards();
        start_up();
    }

    // The lines, the opening balances and the types, read before the station opens anything.
    void read_month() {
        auto dow = db.open_other("26/03/dow.dbf");
        ASSERT_TRUE(dow);
        for (std::uint32_t r = 1; r <= dow->record_count().value(); ++r) {
            ASSERT_TRUE(dow->go_to(r).ok());
            const auto first = [&](const char* f) {
                const std::string t = dow->text(f);
                return t.empty() ? ' ' : t[0];
            };
            lines.push_back({dow->text("MAG") + dow->text("INDEKS"), dow->text("RD"), first("R_P"),
                             first("S_Z"), first("KTO"), first("ODB"), dow->date("DATA"),
                             dow->number("ILOSC")});
        }
        auto as = db.open_other("26/03/as.dbf");
        ASSERT_TRUE(as);
        for (std::uint32_t r = 1; r <= as->record_count().value(); ++r) {
            ASSERT_TRUE(as->go_to(r).ok());
            opening[as->text("MAG") + as->text("INDEKS")] = as->number("B_BO_I");
        }
        auto slow = db.open_other("26/03/slow.dbf");
        ASSERT_TRUE(slow);
        for (std::uint32_t r = 1; r <= slow->record_count().value(); ++r) {
            ASSERT_TRUE(slow->go_to(r).ok());
            const std::string s_z = slow->text("S_Z");
            types[slow->text("RD")] = s_z.empty() ? ' ' : s_z[0];
        }
    }

    // Stock cards that no longer match the lines: each item's quantities off by some pieces.
    void drift_the_cards() {
        auto as = db.open_other("26/03/as.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(as);
        for (std::uint32_t r = 1; r <= as->record_count().value(); ++r) {
            ASSERT_TRUE(as->go_to(r).ok());
            for (const char* f : {"ILOSC", "B_P_I", "B_R_I"}) {
                ASSERT_TRUE(as->set(*as->field_index(f),
                                    Value::number(as->number(f) + kQuantityDrift * (r % 3 + 1)))
                                .ok());
            }
        }
        ASSERT_TRUE(as->close().ok());
    }

    // The station signed on and the month opened as the start-up opens it.
    void start_up() {
        Session& s = db.s();
        state::create_public_variables(s);
        state::register_procedures(s.procedures());
        db::register_procedures(s.procedures());
        repair::register_procedures(s.procedures());
        s.vars().set("STACJA", Value::number(1));
        s.areas().select(1);
        ASSERT_TRUE(db::NET_USE(s, "firma", "firma", false, 1));
        ASSERT_TRUE(db::INIT_DBF(s));
    }

    // The cards as the run left them, read through the station's own work area.
    Cards cards_now() {
        Cards cards;
        table::Area& as = db.s().areas().area(kItemArea);
        for (std::uint32_t r = 1; r <= as.table().record_count().value(); ++r) {
            EXPECT_TRUE(as.go_to(r).ok());
            if (as.table().deleted()) continue;
            cards[as.table().text("MAG") + as.table().text("INDEKS")] = {
                as.table().number("ILOSC"), as.table().number("B_P_I"), as.table().number("B_R_I")};
        }
        return cards;
    }

    // Every record of an area as text: its deleted flag and the named fields.
    std::vector<std::string> records(int area, const std::vector<const char*>& fields) {
        std::vector<std::string> out;
        table::Area& a = db.s().areas().area(area);
        for (std::uint32_t r = 1; r <= a.table().record_count().value(); ++r) {
            EXPECT_TRUE(a.go_to(r).ok());
            std::string text = a.table().deleted() ? "*" : " ";
            for (const char* f : fields) text += "|" + shown(a.table().get(f));
            out.push_back(text);
        }
        return out;
    }

    // The stored quantities next to the model's, item by item: the first differences.
    static void expect_cards(const Cards& got, const Cards& want) {
        int reported = 0;
        for (const auto& [key, w] : want) {
            const auto g = got.find(key);
            if (g == got.end()) {
                ADD_FAILURE() << "no item " << key;
                if (++reported == 10) return;
                continue;
            }
            if (std::fabs(g->second.ilosc - w.ilosc) > kQuantityEpsilon ||
                std::fabs(g->second.received - w.received) > kQuantityEpsilon ||
                std::fabs(g->second.issued - w.issued) > kQuantityEpsilon) {
                ADD_FAILURE() << key << ": ILOSC " << g->second.ilosc << " B_P_I "
                              << g->second.received << " B_R_I " << g->second.issued
                              << ", the lines give " << w.ilosc << " " << w.received << " "
                              << w.issued;
                if (++reported == 10) return;
            }
        }
        for (const auto& [key, g] : got) {
            if (!want.count(key)) ADD_FAILURE() << "an item no line made: " << key;
        }
    }

    Cards expected() const { return model(opening, lines, types); }

    DbSession db;
    std::vector<Line> lines;
    std::map<std::string, double> opening;
    std::map<std::string, char> types;
};

TEST_F(GeneratedMonth, QuantitiesAreTheOpeningBalancePlusTheKeptLines) {
    // The month holds every kind the run posts, and lines for its checks to delete.
    std::set<std::string> kinds;
    std::set<char> warehouses;
    int dropped = 0;
    for (const Line& l : lines) {
        kinds.insert(trim(l.rd));
        warehouses.insert(l.key[0]);
        if (!kept_by_checks(l)) ++dropped;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"BO", "FV", "KS", "KZ", "MM", "PZ", "SD", "WZ", "ZB"}));
    EXPECT_EQ(warehouses, (std::set<char>{'1', '2', '3'}));
    ASSERT_GE(dropped, 4);

    ASSERT_TRUE(recomputation_task(db.s(), false));
    expect_cards(cards_now(), expected());
    // Exactly the lines the checks do not keep are deleted.
    const std::vector<std::string> after = records(kLineArea, {"RD"});
    ASSERT_EQ(after.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(after[i][0] == '*', !kept_by_checks(lines[i])) << "line " << i + 1;
    }
}

TEST_F(GeneratedMonth, ASecondRunChangesNoQuantityLineOrHeader) {
    const std::vector<const char*> line_fields = {"RD",  "NRD", "LP",  "MAG",  "INDEKS",
                                                  "R_P", "S_Z", "KTO", "DATA", "ILOSC"};
    const std::vector<const char*> header_fields = {"RD",  "NRD", "MAG", "R_P",
                                                    "S_Z", "KTO", "ODB", "DATA"};
    ASSERT_TRUE(recomputation_task(db.s(), false));
    const Cards first = cards_now();
    const std::vector<std::string> first_lines = records(kLineArea, line_fields);
    const std::vector<std::string> first_headers = records(kHeaderArea, header_fields);

    // Prices may move: the second run starts from the averages the first one left.
    ASSERT_TRUE(recomputation_task(db.s(), false));
    expect_cards(cards_now(), first);
    EXPECT_EQ(records(kLineArea, line_fields), first_lines);
    EXPECT_EQ(records(kHeaderArea, header_fields), first_headers);
}

TEST_F(GeneratedMonth, TheTwoRunsOfBoZbKorPostEveryLineOnce) {
    db.tree().file("BO_ZB.KOR");
    ASSERT_TRUE(recomputation_task(db.s(), false));
    expect_cards(cards_now(), expected());
}

}  // namespace
}  // namespace vq5::repair::recompute
