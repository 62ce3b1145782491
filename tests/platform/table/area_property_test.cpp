// Thousands of random appends, key-changing writes, deletes and recalls, seeks and skips made
// through a work area with two open indexes, each checked against a plain ordered model of
// what the indexes must hold; then the full invariant check of both files with exactly the
// model's items.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "area_test_util.h"
#include "ntx_model.h"

namespace vq5::table {
namespace {

using namespace testing;

constexpr int kSteps = 3000;

std::string descend(std::string s) {
    for (char& c : s) c = static_cast<char>((256 - static_cast<unsigned char>(c)) & 0xFF);
    return s;
}

// The records as the test wrote them.
struct Rec {
    std::string kod = "   ";  // KOD C 3, as stored
    int id = 0;               // ID N 5
    bool deleted = false;
};

// Keys of the two indexes, written out by hand rather than by the engine's evaluator.
const char* const kKeyTexts[2] = {"kod", "DESCEND(kod)+STR(id,5)"};

std::string key_of(int index, const Rec& r) {
    if (index == 0) return r.kod;
    char id[16];
    std::snprintf(id, sizeof id, "%5d", r.id);
    return descend(r.kod) + id;
}

// An index as the model keeps it: keys to record numbers, equal keys in record order.
class IndexModel {
  public:
    void add(const std::string& key, std::uint32_t recno) {
        auto at = items_.lower_bound(key);
        while (at != items_.end() && at->first == key && at->second < recno) ++at;
        items_.emplace_hint(at, key, recno);
    }
    void remove(const std::string& key, std::uint32_t recno) {
        auto [from, to] = items_.equal_range(key);
        for (auto it = from; it != to; ++it) {
            if (it->second == recno) {
                items_.erase(it);
                return;
            }
        }
        ADD_FAILURE() << "model lost record " << recno;
    }
    const std::multimap<std::string, std::uint32_t>& items() const { return items_; }
    std::vector<NtxItem> as_items() const {
        std::vector<NtxItem> out;
        for (const auto& [key, recno] : items_) out.push_back({key, recno});
        return out;
    }

  private:
    std::multimap<std::string, std::uint32_t> items_;
};

class Model {
  public:
    std::vector<Rec> recs;  // record n at n - 1
    IndexModel index[2];

    std::uint32_t end() const { return static_cast<std::uint32_t>(recs.size()) + 1; }
    const Rec& rec(std::uint32_t r) const { return recs[r - 1]; }

    void append() {
        recs.push_back(Rec{});
        for (int i = 0; i < 2; ++i) index[i].add(key_of(i, recs.back()), end() - 1);
    }
    // Changes a record, moving its items.
    template <class Change>
    void change(std::uint32_t r, Change change) {
        Rec& x = recs[r - 1];
        const std::string before[2] = {key_of(0, x), key_of(1, x)};
        change(x);
        for (int i = 0; i < 2; ++i) {
            if (key_of(i, x) == before[i]) continue;
            index[i].remove(before[i], r);
            index[i].add(key_of(i, x), r);
        }
    }

    // The visible records in the order of an index.
    std::vector<std::uint32_t> visible(int i) const {
        std::vector<std::uint32_t> out;
        for (const auto& [key, r] : index[i].items()) {
            if (!rec(r).deleted) out.push_back(r);
        }
        return out;
    }
    // The first visible record whose key begins with `sought`; 0 for none.
    std::uint32_t seek(int i, const std::string& sought) const {
        const auto& items = index[i].items();
        for (auto it = items.lower_bound(sought);
             it != items.end() && it->first.compare(0, sought.size(), sought) == 0; ++it) {
            if (!rec(it->second).deleted) return it->second;
        }
        return 0;
    }
};

struct Params {
    fs::ShareMode mode;
    unsigned seed;
};

void PrintTo(const Params& p, std::ostream* os) {
    *os << (p.mode == fs::ShareMode::shared ? "shared" : "exclusive") << ", seed " << p.seed;
}

class AreaProperty : public ::testing::TestWithParam<Params> {};

TEST_P(AreaProperty, RandomWritesMovesAndSeeksAgreeWithTheModel) {
    const Params p = GetParam();
    TestTree tree;
    const std::string path =
        write_table(tree, "t.dbf", {{"KOD", 'C', 3}, {"ID", 'N', 5}}, std::vector<Row>{});
    const std::string ntx[2] = {tree.path("k1.ntx"), tree.path("k2.ntx")};
    WorkAreas areas;
    expect_ok(areas.use(path, "t", p.mode));
    Area& a = areas.current();
    expect_ok(a.create_index(ntx[1], kKeyTexts[1]));
    expect_ok(a.create_index(ntx[0], kKeyTexts[0]));
    expect_ok(a.open_index(ntx[1]));

    std::mt19937 rng(p.seed);
    auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    // A small alphabet with a byte above 0x7F: many equal keys and shared beginnings.
    auto random_kod = [&] {
        std::string s;
        const std::uint32_t len = pick(4);
        for (std::uint32_t i = 0; i < len; ++i) s += "AB\xA5"[pick(3)];
        return s;
    };
    auto stored = [](const std::string& kod) { return test::pad(kod, 3); };
    Model m;
    int order = 0;  // the model's index of the controlling order

    auto lock = [&](std::uint32_t r) {
        expect_ok(a.go_to(r));
        ASSERT_TRUE(a.table().lock_record(r));
    };
    auto write_kod = [&](std::uint32_t r) {
        const std::string kod = random_kod();
        expect_ok(a.set("KOD", Value::text(kod)));
        m.change(r, [&](Rec& x) { x.kod = stored(kod); });
    };
    auto write_id = [&](std::uint32_t r) {
        const int id = static_cast<int>(pick(40));
        expect_ok(a.set("ID", Value::number(id)));
        m.change(r, [&](Rec& x) { x.id = id; });
    };
    // Where the area must be after `steps` skips from the visible record at `at` of the order.
    auto expect_skips = [&](const std::vector<std::uint32_t>& in_order, std::ptrdiff_t at,
                            std::int64_t steps, int step) {
        const std::ptrdiff_t to = at + steps;
        if (to < 0) {
            EXPECT_EQ(spot(a), (Spot{in_order.front(), false, true})) << "step " << step;
        } else if (to >= static_cast<std::ptrdiff_t>(in_order.size())) {
            EXPECT_EQ(spot(a), (Spot{m.end(), true, false})) << "step " << step;
        } else {
            EXPECT_EQ(spot(a), (Spot{in_order[static_cast<std::size_t>(to)], false, false}))
                << "step " << step;
        }
    };

    for (int step = 0; step < kSteps && !HasFatalFailure(); ++step) {
        const std::uint32_t op = pick(100);
        if (op < 30 || m.recs.empty()) {
            expect_ok(a.append_blank());
            m.append();
            ASSERT_EQ(a.recno(), m.end() - 1);
            if (pick(10) < 7) write_kod(a.recno());
            if (pick(10) < 7) write_id(a.recno());
        } else if (op < 55) {
            const std::uint32_t r = 1 + pick(static_cast<std::uint32_t>(m.recs.size()));
            lock(r);
            pick(2) == 0 ? write_kod(r) : write_id(r);
        } else if (op < 65) {
            const std::uint32_t r = 1 + pick(static_cast<std::uint32_t>(m.recs.size()));
            lock(r);
            const bool deleted = !m.rec(r).deleted;
            expect_ok(a.set_deleted(deleted));
            m.change(r, [&](Rec& x) { x.deleted = deleted; });
        } else if (op < 90) {
            order = static_cast<int>(pick(2));
            expect_ok(a.set_order(order + 1));
            const std::string kod = random_kod();
            const std::string sought = order == 0 ? kod : descend(kod);
            expect_ok(a.seek(Value::text(sought)));
            const std::uint32_t want = m.seek(order, sought);
            EXPECT_EQ(a.found(), want != 0) << "step " << step;
            EXPECT_EQ(a.recno(), want != 0 ? want : m.end()) << "step " << step;
            const std::vector<std::uint32_t> in_order = m.visible(order);
            if (want != 0) {
                const auto at =
                    std::find(in_order.begin(), in_order.end(), want) - in_order.begin();
                const std::int64_t steps = static_cast<std::int64_t>(pick(9)) - 4;
                expect_ok(a.skip(steps));
                expect_skips(in_order, at, steps, step);
            } else if (!in_order.empty()) {
                expect_ok(a.skip(-1));  // from the end: the last visible record
                EXPECT_EQ(a.recno(), in_order.back()) << "step " << step;
            }
        } else {
            // A record by number, hidden or not; a skip goes on in key order from its item.
            const std::uint32_t r = 1 + pick(static_cast<std::uint32_t>(m.recs.size()));
            expect_ok(a.go_to(r));
            const std::int64_t dir = pick(2) == 0 ? 1 : -1;
            expect_ok(a.skip(dir));
            const std::string key = key_of(order, m.rec(r));
            std::vector<std::uint32_t> in_order;
            std::ptrdiff_t before = 0;  // visible records whose item comes before r's
            for (const auto& [k, x] : m.index[order].items()) {
                if (m.rec(x).deleted) continue;
                if (std::pair(k, x) < std::pair(key, r)) ++before;
                in_order.push_back(x);
            }
            if (m.rec(r).deleted) {
                // From a hidden record: the visible ones on either side of its item.
                if (dir > 0) {
                    expect_skips(in_order, before - 1, 1, step);
                } else if (before == 0) {
                    if (in_order.empty()) {
                        EXPECT_TRUE(a.eof()) << "step " << step;
                    } else {
                        EXPECT_EQ(spot(a), (Spot{in_order.front(), false, true}))
                            << "step " << step;
                    }
                } else {
                    expect_skips(in_order, before, -1, step);
                }
            } else {
                expect_skips(in_order, before, dir, step);
            }
        }
        if (step % 500 == 499) {
            EXPECT_EQ(shown(a), m.visible(order)) << "step " << step;
            for (int i = 0; i < 2; ++i) {
                const std::vector<NtxItem> items = m.index[i].as_items();
                const NtxCheckReport report = check_ntx(ntx[i], &items);
                EXPECT_TRUE(report.ok()) << kKeyTexts[i] << "\n" << test::faults_of(report);
            }
        }
    }
    expect_ok(a.set_order(2));
    EXPECT_EQ(shown_backwards(a), m.visible(1));
    areas.set_hide_deleted(false);
    expect_ok(a.set_order(1));
    std::vector<std::uint32_t> all;
    for (const auto& [key, r] : m.index[0].items()) all.push_back(r);
    EXPECT_EQ(shown(a), all);
    expect_ok(areas.close_all());
    for (int i = 0; i < 2; ++i) {
        const std::vector<NtxItem> items = m.index[i].as_items();
        const NtxCheckReport report = check_ntx(ntx[i], &items);
        EXPECT_TRUE(report.ok()) << kKeyTexts[i] << "\n" << test::faults_of(report);
        EXPECT_EQ(report.items, m.recs.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaProperty,
                         ::testing::Values(Params{fs::ShareMode::exclusive, 1},
                                           Params{fs::ShareMode::shared, 2}),
                         [](const auto& info) {
                             return info.param.mode == fs::ShareMode::shared ? "shared"
                                                                             : "exclusive";
                         });

}  // namespace
}  // namespace vq5::table
