// An open index: seeks by prefix, the order of equal keys, unique indexes keeping the first
// record, cursor moves at both ends and across changes made meanwhile (also through another
// open of the same file), the index lock, share modes, and damaged files refused with the
// file, offset and fault named and nothing written.
#include "platform/table/ntx_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/fs/ofd_lock.h"
#include "platform/table/index_build.h"
#include "platform/table/ntx_model.h"
#include "support/small_disk.h"

namespace vq5::table::test {
namespace {

// Key size shared by most tests here; short keys such as "A" are brought to these 4 bytes through
// pad before they are stored or compared.
constexpr int kK = 4;

// Pads the key as the tests store it, so lists built here compare equal with what walk returns.
NtxItem item(std::string_view key, std::uint32_t recno) {
    return {pad(key, kK), recno};
}

TEST(NtxIndex, SeekMatchesByPrefixAndStopsAtTheNextGreaterKey) {
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    // The builder sorts these to AB(1), ABC(2), ABD(3), B(4), then the byte 0xA5 (5); the cases
    // below are read against that order.
    build(path, kK, {item("B", 4), item("ABD", 3), item("AB", 1), item("ABC", 2), item("\xA5", 5)});
    NtxIndex index = open_index(path);
    struct Case {
        std::string sought;
        bool found;
        std::uint32_t recno;  // 0: eof
    };
    // Worked cases: "ABE" matches no prefix, so the cursor rests on the next greater key B (4)
    // with found false; "AA" rests on AB (1); "" matches every key and lands on the first; "B
    // XYZ" is expected to match B although it runs past the key size; "\xA6" sorts after every key
    // and leaves eof.
    const Case cases[] = {
        {"AB", true, 1},    {"ABC", true, 2},  {"ABC ", true, 2}, {"ABE", false, 4},
        {"A", true, 1},     {"", true, 1},     {"AA", false, 1},  {"B   XYZ", true, 4},
        {"C", false, 5},    {"\xA5", true, 5},  // bytes compare unsigned: 0xA5 after 'C'
        {"\xA6", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.sought + "'");
        NtxCursor cur;
        ASSERT_TRUE(index.seek(c.sought, cur).ok());
        EXPECT_EQ(cur.found(), c.found);
        EXPECT_EQ(cur.eof(), c.recno == 0);
        if (c.recno != 0) {
            EXPECT_EQ(cur.recno(), c.recno);
        }
    }
}

TEST(NtxIndex, EqualKeysFollowRecordNumbersAndUniqueKeepsTheFirst) {
    ScratchDir dir;
    const std::string plain = dir.path("plain.ntx");
    const std::string uniq = dir.path("uniq.ntx");
    build(plain, kK, {});
    // Built from records 8 and 6 under equal keys, the unique build keeps record 6, the lower one.
    build(uniq, kK, {item("K", 8), item("K", 6)}, true);  // built: the lower record wins
    NtxIndex a = open_index(plain);
    NtxIndex u = open_index(uniq);
    // Inserted as 5, 2, 9 but walked as 2, 5, 9: equal keys are kept in record-number order.
    for (std::uint32_t r : {5u, 2u, 9u}) {
        auto ins = a.insert(pad("K", kK), r);
        ASSERT_TRUE(ins.ok() && ins.value());
    }
    // insert answers with a bool inside its result: an item already held is not an error, just
    // false.
    auto again = a.insert(pad("K", kK), 5);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value()) << "an item is held once";
    EXPECT_EQ(walk(a), (std::vector<NtxItem>{item("K", 2), item("K", 5), item("K", 9)}));
    NtxCursor c;
    // A seek on a repeated key lands on its lowest record number, here 2.
    ASSERT_TRUE(a.seek("K", c).ok());
    EXPECT_EQ(c.recno(), 2u);

    // On a unique index a second record under a held key is refused the same way, ok with false,
    // and record 6 stays.
    auto dup = u.insert(pad("K", kK), 1);
    ASSERT_TRUE(dup.ok());
    EXPECT_FALSE(dup.value());
    EXPECT_EQ(walk(u), std::vector<NtxItem>{item("K", 6)});
    // Once the key's record leaves, the key is free again.
    auto gone = u.remove(pad("K", kK), 6);
    ASSERT_TRUE(gone.ok() && gone.value());
    auto next = u.insert(pad("K", kK), 1);
    ASSERT_TRUE(next.ok() && next.value());
    EXPECT_EQ(walk(u), std::vector<NtxItem>{item("K", 1)});
}

TEST(NtxIndex, CursorAtBothEnds) {
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    build(path, kK, {});
    NtxIndex index = open_index(path);
    NtxCursor c;
    // On an empty index first leaves the cursor at both eof and bof, and a seek finds nothing.
    ASSERT_TRUE(index.first(c).ok());
    EXPECT_TRUE(c.eof());
    EXPECT_TRUE(c.bof());
    ASSERT_TRUE(index.seek("A", c).ok());
    EXPECT_TRUE(c.eof());
    EXPECT_FALSE(c.found());

    for (const auto& it : {item("A", 1), item("B", 2), item("C", 3)})
        ASSERT_TRUE(index.insert(it.key, it.recno).ok());
    ASSERT_TRUE(index.last(c).ok());
    EXPECT_EQ(c.recno(), 3u);
    ASSERT_TRUE(index.next(c).ok());
    EXPECT_TRUE(c.eof());
    ASSERT_TRUE(index.next(c).ok());
    EXPECT_TRUE(c.eof()) << "eof stays";
    ASSERT_TRUE(index.prev(c).ok());
    EXPECT_EQ(c.recno(), 3u) << "back from eof to the last key";
    ASSERT_TRUE(index.first(c).ok());
    // prev from the first key sets bof yet keeps the cursor on record 1, so the following next
    // goes to record 2, not back to 1.
    ASSERT_TRUE(index.prev(c).ok());
    EXPECT_TRUE(c.bof());
    EXPECT_EQ(c.recno(), 1u) << "bof stays on the first key";
    ASSERT_TRUE(index.next(c).ok());
    EXPECT_FALSE(c.bof());
    EXPECT_EQ(c.recno(), 2u);
    NtxCursor fresh;
    // A cursor never positioned acts as if at eof: prev takes it to the last key.
    ASSERT_TRUE(index.prev(fresh).ok());
    EXPECT_EQ(fresh.recno(), 3u);
}

// Many keys over small pages (key size 250: two items per page) so moves cross pages.
TEST(NtxIndex, CursorFindsItsWayAfterChangesThroughAnotherOpen) {
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    // Key size 250 leaves two items a page, so sixty keys spread over many pages.
    constexpr int k = 250;
    std::vector<NtxItem> items;
    for (std::uint32_t r = 1; r <= 60; ++r)
        items.push_back({pad("KEY" + std::to_string(100 + r), k), r});
    build(path, k, items);
    NtxIndex reader = open_index(path);
    // Two opens of the same file: changes made through writer must be seen through reader's cursor
    // without reopening.
    NtxIndex writer = open_index(path);

    NtxCursor c;
    ASSERT_TRUE(reader.seek("KEY130", c).ok());
    ASSERT_TRUE(c.found());
    // The other open removes the current key and its neighbours, and adds keys elsewhere.
    for (std::uint32_t r : {29u, 30u, 31u}) ASSERT_TRUE(writer.remove(items[r - 1].key, r).ok());
    // KEY0200..KEY0229 sort before every KEY1nn key since '0' is below '1', so these inserts
    // change pages away from the reader's place.
    for (std::uint32_t r = 200; r < 230; ++r)
        ASSERT_TRUE(writer.insert(pad("KEY0" + std::to_string(r), k), r).ok());
    // From the removed KEY130 the cursor goes on to KEY132 of record 32; prev from there passes
    // over the removed KEY131, KEY130 and KEY129 to record 28.
    ASSERT_TRUE(reader.next(c).ok());
    EXPECT_EQ(c.recno(), 32u) << "the next key after the removed one";
    ASSERT_TRUE(reader.prev(c).ok());
    EXPECT_EQ(c.recno(), 28u);
    ASSERT_TRUE(reader.seek("KEY0215", c).ok());
    EXPECT_TRUE(c.found()) << "keys added by the other open are seen at once";

    std::vector<NtxItem> expected;
    for (const auto& it : items) {
        if (it.recno < 29 || it.recno > 31) expected.push_back(it);
    }
    for (std::uint32_t r = 200; r < 230; ++r)
        expected.push_back({pad("KEY0" + std::to_string(r), k), r});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walk(reader), expected);
    EXPECT_EQ(walk(reader, true), expected);
    // check_ntx checks the tree's structure and its contents against the expected items.
    const NtxCheckReport report = check_ntx(path, &expected);
    EXPECT_TRUE(report.ok()) << faults_of(report);
}

TEST(NtxIndex, ChangeKeyMovesTheRecord) {
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    build(path, kK, {item("A", 1), item("B", 2), item("C", 3)});
    NtxIndex index = open_index(path);
    // change_key takes the old key, the new key and the record; record 1 leaves A and reappears
    // under D, after C.
    auto r = index.change_key(pad("A", kK), pad("D", kK), 1);
    ASSERT_TRUE(r.ok() && r.value());
    EXPECT_EQ(walk(index), (std::vector<NtxItem>{item("B", 2), item("C", 3), item("D", 1)}));
}

TEST(NtxIndex, LockHeldElsewhereFailsAfterTheWaitWithNothingWritten) {
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    build(path, kK, {item("A", 1)});
    const auto before = read_file(path);
    NtxOpenOptions quick;
    quick.lock_wait = std::chrono::milliseconds(50);
    NtxIndex index = open_index(path, quick);

    // Another station in the middle of a change holds the semaphore byte for writing.
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_TRUE(fs::try_ofd_lock(fd, kNtxSemaphoreOld, 1, fs::LockKind::write));
    auto ins = index.insert(pad("B", kK), 2);
    ASSERT_FALSE(ins.ok());
    EXPECT_EQ(ins.error().kind, Fault::busy);
    EXPECT_EQ(ins.error().offset, static_cast<std::int64_t>(kNtxSemaphoreOld));
    NtxCursor c;
    const Status seek = index.seek("A", c);
    // Reads take the semaphore too, so even a seek fails busy while another open holds it for
    // writing.
    ASSERT_FALSE(seek.ok()) << "a page walk waits for a change to end";
    EXPECT_EQ(seek.error().kind, Fault::busy);
    EXPECT_EQ(read_file(path), before);

    // A reader walking pages lets other readers in but keeps writers out.
    fs::ofd_unlock(fd, kNtxSemaphoreOld, 1);
    // A read lock on the same byte: the seek, itself a reader, goes through, while the insert
    // still fails and the bytes stay unchanged.
    ASSERT_TRUE(fs::try_ofd_lock(fd, kNtxSemaphoreOld, 1, fs::LockKind::read));
    EXPECT_TRUE(index.seek("A", c).ok());
    EXPECT_FALSE(index.insert(pad("B", kK), 2).ok());
    EXPECT_EQ(read_file(path), before);
    fs::ofd_unlock(fd, kNtxSemaphoreOld, 1);
    EXPECT_TRUE(index.insert(pad("B", kK), 2).ok());
    ::close(fd);
}

TEST(NtxIndex, ShareModes) {
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    build(path, kK, {item("A", 1)});
    {
        NtxOpenOptions alone;
        // The exclusive open refuses any other open of the file with in_use until mine goes out of
        // scope at the closing brace.
        alone.exclusive = true;
        NtxIndex mine = open_index(path, alone);
        auto other = NtxIndex::open(path);
        ASSERT_FALSE(other.ok());
        EXPECT_EQ(other.error().kind, Fault::in_use);
    }
    NtxIndex shared = open_index(path);
    const auto before = read_file(path);
    NtxKeySet keys(kK);
    // Rebuilding in place is refused while shared still has the index open, and the file's bytes
    // are left unchanged.
    const Status rebuilt = create_ntx(path, NtxKeyInfo{"klucz", kK, 0, false}, keys);
    ASSERT_FALSE(rebuilt.ok()) << "no rebuild under a station reading the index";
    EXPECT_EQ(rebuilt.error().kind, Fault::in_use);
    EXPECT_EQ(read_file(path), before);

    NtxOpenOptions ro;
    ro.read_only = true;
    NtxIndex reader = open_index(path, ro);
    auto ins = reader.insert(pad("B", kK), 2);
    ASSERT_FALSE(ins.ok());
    EXPECT_EQ(ins.error().kind, Fault::bad_request);
    // "AB" is two bytes against a key size of 4, so the key's length alone makes the insert a bad
    // request.
    auto wrong = shared.insert("AB", 2);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().kind, Fault::bad_request);
    auto missing = NtxIndex::open(dir.path("none.ntx"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, Fault::not_found);
}

// A valid two-level index (key size 250: 2 items a page), then one fault at a time.
struct Damage {
    const char* what;  // part of the message
    std::function<void(std::vector<std::uint8_t>&)> apply;
    std::uint32_t offset;  // named in the message
    bool at_open;          // the header is checked when opening; pages when first read
};

TEST(NtxIndex, DamagedFilesAreRefusedAndLeftAlone) {
    constexpr int k = 250;
    std::vector<NtxItem> items;
    // Five keys at two items a page need a root over leaves, so both header and page faults can be
    // placed.
    for (std::uint32_t r = 1; r <= 5; ++r) items.push_back({pad("K" + std::to_string(r), k), r});
    // Offsets of the root and its first leaf are read from the file, not assumed.
    const auto set16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
        put_u16(b.data() + at, v);
    };
    const auto set32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        put_u32(b.data() + at, v);
    };
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    build(path, k, items);
    const auto good = read_file(path);
    // The root page offset is read from header bytes 4..7.
    const std::uint32_t root = get_u32(good.data() + 4);
    // Bytes 2..3 of a page give slot 0's place in the page; an item starts with its child offset,
    // so this reads the root's first child.
    const std::uint32_t leaf =
        get_u32(good.data() + root + get_u16(good.data() + root + 2));  // child 0

    // Header cases change one field each: signature at 0, item size at 12, key size at 14, max
    // items at 18, half page at 20, the key text from 22 up to the unique flag at 278; page cases
    // change the root's count, its offset table or a child offset, or the leaf's child offsets.
    const Damage cases[] = {
        {"unknown signature", [&](auto& b) { set16(b, 0, 0x0026); }, 0, true},
        {"with a condition", [&](auto& b) { set16(b, 0, 0x0007); }, 0, true},
        {"key size", [&](auto& b) { set16(b, 14, 0); }, 0, true},
        {"item size", [&](auto& b) { set16(b, 12, 99); }, 0, true},
        {"does not fit a page", [&](auto& b) { set16(b, 18, 20); }, 0, true},
        {"half page", [&](auto& b) { set16(b, 20, 2); }, 0, true},
        {"root page offset", [&](auto& b) { set32(b, 4, 1000); }, 0, true},
        {"not terminated", [&](auto& b) { std::fill(b.begin() + 22, b.begin() + 278, 'x'); }, 0,
         true},
        {"unique flag", [&](auto& b) { b[278] = 7; }, 0, true},
        {"past the end", [&](auto& b) { set32(b, 4, 1024 * 50); }, 1024 * 50, false},
        {"exceeds max items", [&](auto& b) { set16(b, root, 9); }, root, false},
        {"outside the item area", [&](auto& b) { set16(b, root + 2, 3); }, root, false},
        {"share item bytes", [&](auto& b) { set16(b, root + 4, get_u16(b.data() + root + 2)); },
         root, false},
        {"not a page", [&](auto& b) { set32(b, root + get_u16(b.data() + root + 2), 1500); }, root,
         false},
        {"points to itself", [&](auto& b) { set32(b, root + get_u16(b.data() + root + 2), root); },
         root, false},
        {"mixes leaf and interior",
         [&](auto& b) { set32(b, leaf + get_u16(b.data() + leaf + 4), 1024); }, leaf, false},
        {"a page loop",
         [&](auto& b) {
             // The leaf's child offsets in slots 0 to 2 (two items and the right-most child in
             // slot count) are all pointed back at the root, so a descent comes round in a loop.
             set32(b, leaf + get_u16(b.data() + leaf + 2), root);
             for (int i = 1; i <= 2; ++i)
                 set32(b, leaf + get_u16(b.data() + leaf + 2 + 2 * i), root);
         },
         root, false},  // found when the walk comes round to the root once too often
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // Each case starts again from the good bytes, so one fault never hides behind another.
        auto bytes = good;
        d.apply(bytes);
        write_file(path, bytes);
        auto opened = NtxIndex::open(path);
        std::optional<TableError> err;
        // A fault seen while opening is taken as the header check's.
        if (!opened.ok()) {
            err = opened.error();
        } else {
            EXPECT_FALSE(d.at_open) << "the header fault was not seen at open";
            NtxIndex& index = opened.value();
            NtxCursor c;
            // Seeking every key and then walking from first to the end is meant to read every page
            // the good tree holds, so the damaged one is met.
            for (const NtxItem& it : items) {
                const Status s = index.seek(it.key, c);
                if (!s.ok()) {
                    err = s.error();
                    break;
                }
            }
            if (!err) {
                Status s = index.first(c);
                while (s.ok() && c.on_item()) s = index.next(c);
                if (!s.ok()) err = s.error();
            }
            // Whatever the reads met, a change must not write to the file.
            auto ins = index.insert(pad("K0", k), 99);
            EXPECT_FALSE(ins.ok());
            auto rem = index.remove(items[0].key, 1);
            EXPECT_FALSE(rem.ok() && rem.value());
        }
        ASSERT_TRUE(err.has_value());
        EXPECT_EQ(err->kind, Fault::corrupt);
        EXPECT_EQ(err->file, path);
        // The offset named is the header's 0, the root or leaf page, or for "past the end" the
        // offset that lies beyond the file.
        EXPECT_EQ(err->offset, static_cast<std::int64_t>(d.offset));
        EXPECT_NE(err->what.find(d.what), std::string::npos) << err->message();
        EXPECT_EQ(read_file(path), bytes) << "nothing written to a damaged file";
        EXPECT_FALSE(check_ntx(path).ok()) << "the checker sees it too";
    }
}

TEST(NtxIndex, BulkBuildsOfEverySizeAreValidTrees) {
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    // At each key size every count below is built, from an empty index through single pages to
    // several levels.
    for (int k : {250, 100, 40}) {  // 2, 8 and 19 items a page
        for (std::uint32_t n : {0u,  1u,  2u,  3u,  4u,  5u,  7u,   8u,   9u,   10u,   17u,
                                26u, 27u, 28u, 80u, 81u, 82u, 242u, 243u, 500u, 2186u, 2187u}) {
            SCOPED_TRACE("key size " + std::to_string(k) + ", " + std::to_string(n) + " keys");
            std::vector<NtxItem> items;
            for (std::uint32_t r = 1; r <= n; ++r)
                items.push_back({pad(std::to_string(r * 7919 % 1000), k), r});
            build(path, k, items);
            const NtxCheckReport report = check_ntx(path, &items);
            ASSERT_TRUE(report.ok()) << faults_of(report);
            EXPECT_EQ(report.items, n);
        }
    }
}

// A new index is written beside the old one and renamed over it: the old file's mode stays, its
// journal goes, nothing is left beside it.
TEST(NtxIndex, ABuildTakesTheOldIndexsPlace) {
    ScratchDir dir;
    const std::string path = dir.path("i.ntx");
    build(path, kK, {item("A", 1)});
    // Mode 0640 on the old file must carry over to the rebuilt one, as the permission check below
    // expects.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    {
        // A leftover journal beside the index, named by the _JR suffix, must be gone after the
        // build.
        std::ofstream journal(path + "_JR");
        journal << "left by a station that ended";
    }
    build(path, kK, {item("A", 1), item("B", 2)});
    EXPECT_EQ(check_ntx(path).items, 2u);
    EXPECT_FALSE(std::filesystem::exists(path + "_JR"));
    // ntx_fresh_path names the side file the new index is written to before the rename; none may
    // remain.
    EXPECT_FALSE(std::filesystem::exists(ntx_fresh_path(path)));
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

// A disk that fills up while the new index is written leaves the old one byte for byte.
TEST(NtxIndex, ABuildOnAFullDiskLeavesTheOldIndexAsItWas) {
    vq5::testing::SmallDisk disk(256);
    // Making the small file system needs root, so without it the test is skipped, not failed.
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    const std::string path = disk.path("i.ntx");
    build(path, kK, {item("A", 1)});
    const auto before = read_file(path);
    disk.fill_up_to(4 * 1024);
    NtxKeySet keys(kK);
    // Twenty thousand keys, repeating since r % 9999 wraps, more than the filled disk leaves room
    // for.
    for (std::uint32_t r = 1; r <= 20000; ++r) keys.add(std::to_string(r % 9999), r);
    const Status rebuilt = create_ntx(path, NtxKeyInfo{"klucz", kK, 0, false}, keys);
    ASSERT_FALSE(rebuilt.ok());
    // The failure comes back as io_error, the old index's bytes are unchanged and no side file is
    // left.
    EXPECT_EQ(rebuilt.error().kind, Fault::io_error);
    EXPECT_EQ(read_file(path), before);
    EXPECT_FALSE(std::filesystem::exists(ntx_fresh_path(path)));
}

// Prices of stock items (MAG C 1, CENA N 7.2) as a table would present its records.
class PriceRecords : public RecordSource {
  public:
    std::vector<std::pair<std::string, double>> rows;
    // The current record, counted from 1; field_value reads rows[at - 1], so at must be set before
    // any field is read.
    std::uint32_t at = 1;
    // Field names are matched in all lower or all upper case only.
    std::optional<int> field_index(std::string_view name) const override {
        if (name == "mag" || name == "MAG") return 0;
        if (name == "cena" || name == "CENA") return 1;
        return std::nullopt;
    }
    Value field_value(int i) const override {
        const auto& row = rows[at - 1];
        return i == 0 ? Value::text(row.first) : Value::number(row.second, 2);
    }
    // Types, widths and decimals match MAG C 1 and CENA N 7.2: C width 1, N width 7 with 2
    // decimals.
    char field_type(int i) const override { return i == 0 ? 'C' : 'N'; }
    int field_width(int i) const override { return i == 0 ? 1 : 7; }
    int field_decimals(int i) const override { return i == 0 ? 0 : 2; }
    std::uint32_t recno() const override { return at; }
    const RecordSource* related(std::string_view) const override { return nullptr; }
};

TEST(IndexBuild, KeysEveryRecordThroughItsExpression) {
    PriceRecords t;
    t.rows = {{"1", 12.5}, {"0", 3}, {"1", -2.25}, {"0", 3}, {"1", 12.5}};
    // Positions t on record r and returns it; build_index calls this for each record in turn.
    auto at = [&](std::uint32_t r) -> const RecordSource* {
        t.at = r;
        return &t;
    };
    ScratchDir dir;
    for (const bool unique : {false, true}) {
        SCOPED_TRACE(unique ? "unique" : "plain");
        const std::string path = dir.path(unique ? "u.ntx" : "p.ntx");
        // The key is MAG's one byte then CENA as STR in 7 characters with 2 decimals, 8 bytes in
        // all; row 3 ("1", -2.25) keys as "1  -2.25".
        const KeyExprResult key = KeyExpr::compile("mag+STR(cena,7,2)", t);
        ASSERT_TRUE(key.ok());
        ASSERT_TRUE(build_index(path, key.value(), unique, 5, at).ok());
        NtxIndex index = open_index(path);
        EXPECT_EQ(index.key_text(), "mag+STR(cena,7,2)");
        EXPECT_EQ(index.key_size(), 8);
        EXPECT_EQ(index.unique(), unique);
        std::vector<NtxItem> expected = {
            {"0   3.00", 2}, {"0   3.00", 4}, {"1  -2.25", 3}, {"1  12.50", 1}, {"1  12.50", 5}};
        // Unique keeps the first record under each key: 2 over 4 for "0   3.00", 1 over 5 for "1
        // 12.50".
        if (unique) expected = {{"0   3.00", 2}, {"1  -2.25", 3}, {"1  12.50", 1}};
        EXPECT_EQ(walk(index), expected);
    }

    // A number used directly keys as STR with the field's width and decimals.
    const KeyExprResult cena = KeyExpr::compile("cena", t);
    ASSERT_TRUE(cena.ok());
    const std::string path = dir.path("c.ntx");
    ASSERT_TRUE(build_index(path, cena.value(), false, 5, at).ok());
    {
        NtxIndex index = open_index(path);
        // The key size and decimals come from CENA's width 7 and 2 decimals.
        EXPECT_EQ(index.key_size(), 7);
        EXPECT_EQ(index.key_decimals(), 2);
        NtxCursor c;
        // key_of formats 3 the same way, "   3.00", which records 2 and 4 hold; the seek lands on
        // 2, the lower.
        ASSERT_TRUE(index.seek(cena->key_of(Value::number(3)), c).ok());
        EXPECT_TRUE(c.found());
        EXPECT_EQ(c.recno(), 2u);
    }

    // A record that cannot be read stops the build before the old file is touched.
    const auto before = read_file(path);
    // The callback gives no record for number 4, so the build stops with an error naming it,
    // leaving c.ntx as it was.
    const Status failed = build_index(path, cena.value(), false, 5,
                                      [&](std::uint32_t r) { return r == 4 ? nullptr : at(r); });
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().what.find("record 4"), std::string::npos);
    EXPECT_EQ(read_file(path), before);
}

}  // namespace
}  // namespace vq5::table::test
