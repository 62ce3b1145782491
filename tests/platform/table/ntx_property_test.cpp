// Thousands of random changes and seeks on one index, each checked against a plain ordered
// set of (key, record) items, with the full invariant check along the way. Large keys make
// small pages (250 bytes: two items a page), so the tree gets deep and every split, borrow
// and merge path is taken; small keys make wide pages.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "platform/table/ntx_model.h"

namespace vq5::table::test {
namespace {

struct Params {
    int key_size;
    bool unique;
};

NtxItem item_at(const NtxCursor& c) {
    return NtxItem{std::string(c.key()), c.recno()};
}

void PrintTo(const Params& p, std::ostream* os) {
    *os << "key size " << p.key_size << (p.unique ? ", unique" : "");
}

class NtxProperty : public ::testing::TestWithParam<Params> {};

// What the index must hold: its items in order, and for every record the key it has now.
struct Model {
    std::set<NtxItem> items;
    std::map<std::uint32_t, std::string> record_key;
    bool unique = false;

    bool has_key(const std::string& key) const {
        auto it = items.lower_bound(NtxItem{key, 0});
        return it != items.end() && it->key == key;
    }
    bool insert(const std::string& key, std::uint32_t recno) {
        if (unique && has_key(key)) return false;
        return items.insert({key, recno}).second;
    }
    bool remove(const std::string& key, std::uint32_t recno) {
        return items.erase({key, recno}) == 1;
    }
    // First item whose key begins with the prefix or is greater.
    std::set<NtxItem>::const_iterator seek(const std::string& prefix) const {
        return items.lower_bound(NtxItem{prefix, 0});
    }
};

TEST_P(NtxProperty, RandomChangesAndSeeksAgreeWithTheModel) {
    const Params p = GetParam();
    const int k = p.key_size;
    std::mt19937 rng(static_cast<unsigned>(k * 2 + (p.unique ? 1 : 0)));
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    // Keys from a small alphabet (with bytes above 0x7F) so equal keys and shared prefixes
    // are common; the part that varies is at most 4 bytes, the rest blank.
    const std::string alphabet = "AB\xA5 ";
    auto random_key = [&] {
        std::string s;
        const int len = 1 + pick(4);
        for (int i = 0; i < len; ++i)
            s += alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
        return pad(s, k);
    };

    ScratchDir dir;
    const std::string path = dir.path("p.ntx");
    Model model;
    model.unique = p.unique;
    std::uint32_t next_recno = 1;
    {
        // Start from a bulk-built index of some records, as the maintenance run leaves it.
        NtxKeySet keys(k);
        for (int i = 0; i < 300; ++i) {
            const std::string key = random_key();
            const std::uint32_t r = next_recno++;
            keys.add(key, r);
            model.record_key[r] = key;
            model.insert(key, r);
        }
        NtxKeyInfo key_info{"klucz", k, 0, p.unique};
        ASSERT_TRUE(create_ntx(path, key_info, keys).ok());
    }
    NtxIndex index = open_index(path);

    auto expected = [&] { return std::vector<NtxItem>(model.items.begin(), model.items.end()); };
    auto random_record = [&] {
        auto it = model.record_key.begin();
        std::advance(it, pick(static_cast<int>(model.record_key.size())));
        return it;
    };

    constexpr int kSteps = 4000;
    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int op = pick(100);
        // Grow for the first half, shrink for most of the second so merges run deep.
        const bool growing = step < kSteps / 2;
        if (op < (growing ? 40 : 10) || model.record_key.empty()) {
            const std::string key = random_key();
            const std::uint32_t r = next_recno++;
            model.record_key[r] = key;
            auto got = index.insert(key, r);
            ASSERT_TRUE(got.ok()) << got.error().message();
            ASSERT_EQ(got.value(), model.insert(key, r));
        } else if (op < (growing ? 60 : 45)) {
            auto rec = random_record();
            const std::string key = random_key();
            auto got = index.change_key(rec->second, key, rec->first);
            ASSERT_TRUE(got.ok()) << got.error().message();
            model.remove(rec->second, rec->first);
            ASSERT_EQ(got.value(), model.insert(key, rec->first));
            rec->second = key;
        } else if (op < 70) {
            auto rec = random_record();
            auto got = index.remove(rec->second, rec->first);
            ASSERT_TRUE(got.ok()) << got.error().message();
            ASSERT_EQ(got.value(), model.remove(rec->second, rec->first));
            model.record_key.erase(rec);
        } else {
            // Seek a prefix, then walk a few keys either way.
            std::string prefix = random_key().substr(0, static_cast<std::size_t>(1 + pick(3)));
            if (prefix.back() == ' ') prefix.pop_back();
            NtxCursor c;
            ASSERT_TRUE(index.seek(prefix, c).ok());
            auto it = model.seek(prefix);
            if (it == model.items.end()) {
                ASSERT_TRUE(c.eof());
                continue;
            }
            ASSERT_TRUE(c.on_item());
            ASSERT_EQ(c.found(), it->key.compare(0, prefix.size(), prefix) == 0);
            ASSERT_EQ(item_at(c), *it);
            const bool forward = pick(2) == 0;
            for (int i = 0; i < 6; ++i) {
                ASSERT_TRUE((forward ? index.next(c) : index.prev(c)).ok());
                if (forward) {
                    ++it;
                    if (it == model.items.end()) {
                        ASSERT_TRUE(c.eof());
                        break;
                    }
                } else {
                    if (it == model.items.begin()) {
                        ASSERT_TRUE(c.bof());
                        ASSERT_EQ(c.recno(), it->recno);
                        break;
                    }
                    --it;
                }
                ASSERT_EQ(item_at(c), *it);
            }
        }
        if (step % 500 == 499) {
            const auto items = expected();
            const NtxCheckReport report = check_ntx(path, &items);
            ASSERT_TRUE(report.ok()) << faults_of(report);
        }
    }
    const auto items = expected();
    const NtxCheckReport report = check_ntx(path, &items);
    ASSERT_TRUE(report.ok()) << faults_of(report);
    EXPECT_EQ(walk(index), items);
    EXPECT_EQ(walk(index, true), items);
    if (k == 250) {
        EXPECT_GE(report.depth, 3) << "small pages should have made a deep tree";
    }

    // Emptied completely, the tree shrinks back to one root page.
    for (const auto& it : items) ASSERT_TRUE(index.remove(it.key, it.recno).ok());
    const std::vector<NtxItem> none;
    const NtxCheckReport empty = check_ntx(path, &none);
    ASSERT_TRUE(empty.ok()) << faults_of(empty);
    EXPECT_EQ(empty.depth, 1);
    EXPECT_EQ(empty.tree_pages, 1u);
}

INSTANTIATE_TEST_SUITE_P(KeySizes, NtxProperty,
                         ::testing::Values(Params{250, false}, Params{250, true},
                                           Params{100, false}, Params{100, true}, Params{14, false},
                                           Params{4, true}),
                         [](const ::testing::TestParamInfo<Params>& info) {
                             return "key" + std::to_string(info.param.key_size) +
                                    (info.param.unique ? "_unique" : "_plain");
                         });

}  // namespace
}  // namespace vq5::table::test
