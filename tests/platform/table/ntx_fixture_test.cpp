// Index files written byte by byte from the published layout are read as other stations
// wrote them, and the files we build for the same keys hold the same bytes wherever the
// layout leaves no choice.
#include <gtest/gtest.h>

#include "platform/table/ntx_model.h"

namespace vq5::table::test {
namespace {

// Ten item codes under a 100-byte key: max items = 1022 / 110 - 1 = 8, half page 4, so ten
// keys need a two-level tree: a root with one key over two leaves.
constexpr int kKeySize = 100;

std::vector<NtxItem> ten_items() {
    std::vector<NtxItem> items;
    for (int i = 0; i < 10; ++i) {
        items.push_back(
            {pad("TOWAR" + std::to_string(10 + i), kKeySize), static_cast<std::uint32_t>(30 - i)});
    }
    return items;
}

// The two-level tree as a station might have left it: root first (offset 1024), leaves
// after it, every page's items stored back to front with the offset table giving the order,
// leftover bytes in unused slots, a free page on the chain and a version counter of 7.
std::vector<std::uint8_t> foreign_fixture() {
    const auto items = ten_items();
    FixtureFile f(kKeySize, "nazwa");
    EXPECT_EQ(f.max_items(), 8);
    f.version(7);
    f.root(1024);
    f.free_head(4096);
    FixturePage root{1024, {2048, 3072}, {items[5].recno}, {items[5].key}, true, true};
    FixturePage left{2048, {}, {}, {}, true, true};
    for (int i = 0; i < 5; ++i) {
        left.recno.push_back(items[static_cast<std::size_t>(i)].recno);
        left.keys.push_back(items[static_cast<std::size_t>(i)].key);
    }
    FixturePage right{3072, {}, {}, {}, true, true};
    for (int i = 6; i < 10; ++i) {
        right.recno.push_back(items[static_cast<std::size_t>(i)].recno);
        right.keys.push_back(items[static_cast<std::size_t>(i)].key);
    }
    f.page(root);
    f.page(left);
    f.page(right);
    f.free_page(4096, 0);
    return f.bytes();
}

TEST(NtxFixture, ForeignTwoLevelTreeIsReadSoughtAndChanged) {
    ScratchDir dir;
    const std::string path = dir.path("towary.ntx");
    auto foreign = foreign_fixture();
    // Later writers keep more in the header after the unique flag; it must survive us.
    const std::string kept = "kept by another writer";
    std::copy(kept.begin(), kept.end(), foreign.begin() + 300);
    write_file(path, foreign);
    const auto items = ten_items();

    NtxCheckReport report = check_ntx(path, &items);
    ASSERT_TRUE(report.ok()) << faults_of(report);
    EXPECT_EQ(report.depth, 2);
    EXPECT_EQ(report.free_pages, 1u);

    NtxIndex index = open_index(path);
    EXPECT_EQ(index.key_text(), "nazwa");
    EXPECT_EQ(index.key_size(), kKeySize);
    EXPECT_EQ(walk(index), items);
    EXPECT_EQ(walk(index, true), items);

    NtxCursor c;
    for (const NtxItem& it : items) {  // every key, the root's one included
        ASSERT_TRUE(index.seek(it.key.substr(0, 7), c).ok());
        EXPECT_TRUE(c.found());
        EXPECT_EQ(c.recno(), it.recno);
    }
    ASSERT_TRUE(index.seek("TOWAR155", c).ok());  // between TOWAR15 and TOWAR16
    EXPECT_FALSE(c.found());
    EXPECT_EQ(c.recno(), items[6].recno);

    // Our changes keep the foreign file valid: the free page is used first.
    const std::string added = pad("TOWAR145", kKeySize);
    for (int r = 100; r < 106; ++r)
        ASSERT_TRUE(index.insert(added, static_cast<std::uint32_t>(r)).ok());
    auto expected = items;
    for (int r = 100; r < 106; ++r) expected.push_back({added, static_cast<std::uint32_t>(r)});
    report = check_ntx(path, &expected);
    EXPECT_TRUE(report.ok()) << faults_of(report);
    EXPECT_EQ(report.free_pages, 0u);
    EXPECT_EQ(read_file(path).size(), 5u * 1024)
        << "the split took the free page, the file did not grow";
    const auto bytes = read_file(path);
    EXPECT_EQ(get_u16(bytes.data() + 2), 7 + 6) << "every change steps the version counter";
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), bytes.begin() + 300));
}

TEST(NtxFixture, BuiltIndexMatchesTheLayoutByteForByte) {
    // What the layout fixes: the header fields (signature 0x06, item and key size, max items
    // and half page from the capacity formula, the key text, the unique byte, zeros after
    // it), every page's count, its offset table covering all max items + 1 slots, each item
    // as child offset + record number + key, the right-most child in slot count, and byte
    // offsets as page references.
    // What is our choice, written the same way into this fixture: a new file's version is
    // 1; pages are written children first (leaves at 1024 and 2048, the root last at 3072);
    // the ten keys split 5 | 1 | 4 (left pages as full as the shape allows); slots in
    // physical order; unused bytes and slot count's record number and key are zeros.
    const auto items = ten_items();
    FixtureFile f(kKeySize, "nazwa");
    f.version(1);
    f.root(3072);
    FixturePage left{1024, {}, {}, {}};
    for (int i = 0; i < 5; ++i) {
        left.recno.push_back(items[static_cast<std::size_t>(i)].recno);
        left.keys.push_back(items[static_cast<std::size_t>(i)].key);
    }
    FixturePage right{2048, {}, {}, {}};
    for (int i = 6; i < 10; ++i) {
        right.recno.push_back(items[static_cast<std::size_t>(i)].recno);
        right.keys.push_back(items[static_cast<std::size_t>(i)].key);
    }
    FixturePage root{3072, {1024, 2048}, {items[5].recno}, {items[5].key}};
    f.page(left);
    f.page(right);
    f.page(root);

    ScratchDir dir;
    const std::string path = dir.path("towary.ntx");
    // Given in another order: the builder sorts.
    std::vector<NtxItem> shuffled(items.rbegin(), items.rend());
    build(path, kKeySize, shuffled, false, "nazwa");
    const auto ours = read_file(path);
    ASSERT_EQ(ours.size(), f.bytes().size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        ASSERT_EQ(ours[i], f.bytes()[i]) << "first difference at byte " << i;
    }
}

TEST(NtxFixture, OneLeafIndexOfSmallKeysMatchesTheLayout) {
    // Key size 10 gives the documented 50 items per page, half 25.
    FixtureFile f(10, "rd+nrd", true);
    EXPECT_EQ(f.max_items(), 50);
    f.version(1);
    f.root(1024);
    f.page(FixturePage{1024, {}, {7, 3}, {"FV 0000001", "PZ 0000001"}});

    ScratchDir dir;
    const std::string path = dir.path("dowod.ntx");
    // Unique: the second record with key "FV 0000001" (record 9) is left out.
    build(path, 10, {{"PZ 0000001", 3}, {"FV 0000001", 9}, {"FV 0000001", 7}}, true, "rd+nrd");
    EXPECT_EQ(read_file(path), f.bytes());
    EXPECT_EQ(get_u16(f.bytes().data() + 18), 50);
    EXPECT_EQ(get_u16(f.bytes().data() + 20), 25);
}

}  // namespace
}  // namespace vq5::table::test
