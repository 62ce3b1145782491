// The index checker names every kind of damage a tree can carry - keys out of order across
// pages, pages under half full, a page reached twice, leaves at different depths, a broken
// free chain, lost pages, items missing or extra against what the table says - with the
// file and the page offset, and passes a sound file without remarks.
#include "platform/table/ntx_checker.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/table/ntx_model.h"

namespace vq5::table::test {
namespace {

// Key size 100: 8 items a page, half 4. A root with two keys over three leaves of four.
constexpr int kK = 100;

std::string key(int i) {
    return pad("K" + std::to_string(100 + i), kK);
}

struct Tree {
    FixtureFile file{kK, "kod"};
    FixturePage root{4096, {1024, 2048, 3072}, {5, 10}, {key(5), key(10)}};
    FixturePage leaf[3] = {
        {1024, {}, {1, 2, 3, 4}, {key(1), key(2), key(3), key(4)}},
        {2048, {}, {6, 7, 8, 9}, {key(6), key(7), key(8), key(9)}},
        {3072, {}, {11, 12, 13, 14}, {key(11), key(12), key(13), key(14)}},
    };
    std::vector<std::uint8_t> bytes() {
        file.root(4096);
        file.page(root);
        for (const auto& l : leaf) file.page(l);
        return file.bytes();
    }
};

// Key i with byte `at` changed: for keys that differ past their first eight bytes, or in a
// byte with its high bit set (code page 852 letters), where a comparison a word at a time
// must still order as the bytes do.
std::string key_with(int i, std::size_t at, char byte) {
    std::string k = key(i);
    k[at] = byte;
    return k;
}

std::vector<NtxItem> all_items() {
    std::vector<NtxItem> items;
    for (int i = 1; i <= 14; ++i) items.push_back({key(i), static_cast<std::uint32_t>(i)});
    return items;
}

TEST(NtxChecker, SoundTreePasses) {
    ScratchDir dir;
    const std::string path = dir.path("k.ntx");
    write_file(path, Tree().bytes());
    const auto items = all_items();
    const NtxCheckReport r = check_ntx(path, &items);
    EXPECT_TRUE(r.ok()) << faults_of(r);
    EXPECT_TRUE(r.notes.empty());
    EXPECT_EQ(r.items, 14u);
    EXPECT_EQ(r.depth, 2);
    EXPECT_EQ(r.tree_pages, 4u);
}

TEST(NtxChecker, VisitorSeesEveryItemInKeyOrderWithItsPage) {
    ScratchDir dir;
    const std::string path = dir.path("k.ntx");
    write_file(path, Tree().bytes());
    std::vector<NtxItem> seen;
    std::vector<std::uint32_t> pages;
    const NtxCheckReport r =
        check_ntx_visiting(path, [&](std::string_view k, std::uint32_t recno, std::uint32_t page) {
            seen.push_back({std::string(k), recno});
            pages.push_back(page);
        });
    EXPECT_TRUE(r.ok()) << faults_of(r);
    ASSERT_EQ(seen.size(), r.items);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].key, all_items()[i].key);
        EXPECT_EQ(seen[i].recno, all_items()[i].recno);
    }
    EXPECT_EQ(pages[0], 1024u);  // first leaf
    EXPECT_EQ(pages[4], 4096u);  // key 5 stands in the root
}

TEST(NtxChecker, NamesEachFault) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        std::function<void(std::vector<std::uint8_t>&)> patch;  // after writing the pages
        std::string expected;                                   // one of the messages
    };
    const Case cases[] = {
        {"key beyond its separator", [](Tree& t) { t.leaf[1].keys[3] = key(12); }, nullptr,
         "offset 4096: key \"K110"},
        {"key beyond its separator in a byte past the first word",
         [](Tree& t) { t.leaf[1].keys[3] = key_with(10, 8, '\xC0'); }, nullptr,
         "offset 4096: key \"K110"},
        {"keys of a page out of order in a letter of the code page",
         [](Tree& t) {
             t.leaf[1].keys[1] = key_with(7, 16, '\xA5');
             t.leaf[1].keys[2] = key_with(7, 16, 'A');
         },
         nullptr, "offset 2048: keys out of order at slot 2"},
        {"equal keys against record order",
         [](Tree& t) {
             t.leaf[1].keys[1] = key(6);
             t.leaf[1].recno[1] = 3;
         },
         nullptr, "offset 2048: equal keys not in record order"},
        {"duplicate in a unique index",
         [](Tree& t) {
             t.leaf[1].keys[1] = key(6);
             t.leaf[1].recno[1] = 7;
         },
         [](auto& b) { b[278] = 1; }, "offset 2048: unique index holds"},
        {"page under half full",
         [](Tree& t) {
             t.leaf[2].keys.resize(3);
             t.leaf[2].recno.resize(3);
         },
         nullptr, "offset 3072: holds 3 items, fewer than half a page (4)"},
        {"page reached twice", [](Tree& t) { t.root.child[2] = 2048; }, nullptr,
         "offset 2048: page reached twice"},
        {"leaves at different depths",
         [](Tree& t) {
             t.root.child[2] = 5120;  // an interior page over leaf 3072 where a leaf belongs
             t.file.page(FixturePage{5120, {3072, 6144}, {15}, {key(15)}});
             t.file.page(
                 FixturePage{6144, {}, {16, 17, 18, 19}, {key(16), key(17), key(18), key(19)}});
         },
         nullptr, "leaf at level 3, others at level 2"},
        {"free chain loop",
         [](Tree& t) {
             t.file.free_head(5120);
             t.file.free_page(5120, 6144);
             t.file.free_page(6144, 5120);
         },
         nullptr, "offset 5120: free chain runs in a loop"},
        {"free page in the tree", [](Tree& t) { t.file.free_head(2048); }, nullptr,
         "offset 2048: free page is also a page of the tree"},
        {"free chain past the end", [](Tree& t) { t.file.free_head(1024 * 40); }, nullptr,
         "offset 8: free page 40960 is not a page of the file"},
        {"lost page", [](Tree& t) { t.file.free_page(5120, 0); }, nullptr,
         "offset 5120: page neither in the tree nor on the free chain"},
        {"partial page at the end", nullptr, [](auto& b) { b.resize(b.size() + 100); },
         "is not a whole number of pages"},
        {"child past the end", [](Tree& t) { t.root.child[1] = 9216; }, nullptr,
         "offset 4096: child page 9216 is not a page"},
        {"damaged page", nullptr, [](auto& b) { put_u16(b.data() + 1024, 60); },
         "offset 1024: item count 60 exceeds"},
        {"damaged header", nullptr, [](auto& b) { put_u16(b.data() + 12, 5); },
         "offset 0: item size 5"},
    };
    ScratchDir dir;
    const std::string path = dir.path("k.ntx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        if (c.change) c.change(t);
        auto bytes = t.bytes();
        if (c.patch) c.patch(bytes);
        write_file(path, bytes);
        const NtxCheckReport r = check_ntx(path);
        const std::string all = faults_of(r);
        EXPECT_EQ(all.rfind(path, 0), 0u) << "faults name the file";
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    }
}

TEST(NtxChecker, ComparesWithWhatTheTableHolds) {
    ScratchDir dir;
    const std::string path = dir.path("k.ntx");
    write_file(path, Tree().bytes());
    auto expected = all_items();
    expected.erase(expected.begin() + 2);  // record 3 is in the index, not expected
    expected.push_back({key(20), 20});     // record 20 should be there
    expected.push_back({key(7), 7});       // and record 7 twice
    const NtxCheckReport r = check_ntx(path, &expected);
    const std::string all = faults_of(r);
    EXPECT_NE(all.find("missing key \"K120"), std::string::npos) << all;
    EXPECT_NE(all.find("missing key \"K107"), std::string::npos) << all;
    EXPECT_NE(all.find("not expected: key \"K103"), std::string::npos) << all;
    EXPECT_EQ(r.faults.size(), 3u) << all;
}

TEST(NtxChecker, OtherPageSizesAreNotedNotFaulted) {
    // A writer that keeps 6 items a page where the formula allows 8: readers go by the header.
    ScratchDir dir;
    const std::string path = dir.path("k.ntx");
    Tree t;
    auto bytes = t.bytes();
    put_u16(bytes.data() + 18, 6);
    put_u16(bytes.data() + 20, 3);
    write_file(path, bytes);
    const NtxCheckReport r = check_ntx(path);
    EXPECT_TRUE(r.ok()) << faults_of(r);
    ASSERT_FALSE(r.notes.empty());
    EXPECT_NE(r.notes[0].find("differs from the capacity formula"), std::string::npos);
}

}  // namespace
}  // namespace vq5::table::test
