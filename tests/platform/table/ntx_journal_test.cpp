// The rollback journal of an index: a change stopped before any one of its writes (the
// journal, each page of a split that reaches the root, the header, the journal's end mark)
// by a station that is then gone is undone by the next station that takes the index lock,
// which then indexes the record the change was about as its table holds it; a reader that may
// not write sees the tree as it was before; a live writer's journal is left alone; a journal
// left beside an index built anew is not applied to it.
#include "platform/table/ntx_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/table/ntx_journal_format.h"
#include "platform/table/ntx_model.h"

namespace vq5::table::test {
namespace {

// Long keys make small pages (8 items), so a few dozen keys give a tree of three levels.
constexpr int kK = 100;

std::string key_of(std::uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "K%05u", n);
    return pad(text, kK);
}

// The table behind the index: record numbers and the keys the file holds.
struct FakeTable {
    std::map<std::uint32_t, std::string> keys;

    NtxTableView view() {
        NtxTableView v;
        v.record_count = [this]() -> Result<std::uint32_t> {
            return keys.empty() ? 0u : keys.rbegin()->first;
        };
        v.key_of = [this](std::uint32_t recno) -> Result<std::optional<std::string>> {
            auto it = keys.find(recno);
            if (it == keys.end()) return std::optional<std::string>();
            return std::optional<std::string>(it->second);
        };
        return v;
    }
    std::vector<NtxItem> items() const {
        std::vector<NtxItem> out;
        for (const auto& [recno, key] : keys) out.push_back({key, recno});
        return out;
    }
};

// Fails every write from the `from`-th on (counted from 1 after arm()), as a station that
// is killed there writes nothing more; counts them all when never armed to fail.
struct WriteStop {
    std::shared_ptr<int> count = std::make_shared<int>(0);
    std::shared_ptr<int> from = std::make_shared<int>(0);
    NtxWriteHook hook() const {
        return [count = count, from = from] { return ++*count >= *from && *from > 0; };
    }
    void arm(int k) {
        *count = 0;
        *from = k;
    }
};

NtxIndex open_with(const std::string& path, FakeTable& table, const NtxWriteHook& hook = {},
                   bool read_only = false) {
    NtxOpenOptions options;
    options.write_hook = hook;
    options.read_only = read_only;
    NtxIndex index = open_index(path, options);
    if (!read_only) index.set_table_view(table.view());
    return index;
}

// Records 1..n with keys K00002, K00004 ... so new keys fit between them, in a tree built in
// bulk: every page full, so any insert splits a leaf, its parent and the root.
FakeTable full_tree(const std::string& path, std::uint32_t n) {
    FakeTable table;
    for (std::uint32_t r = 1; r <= n; ++r) table.keys[r] = key_of(2 * r);
    build(path, kK, table.items());
    return table;
}

void expect_sound(const std::string& path, const FakeTable& table) {
    const std::vector<NtxItem> expected = table.items();
    const NtxCheckReport report = check_ntx(path, &expected);
    EXPECT_TRUE(report.ok()) << faults_of(report);
}

// What the station did before it was stopped: an append (the table's record written first),
// a key change killed before its record reached the table, a key change whose record was
// written once the index change went through.
enum class Change { append, key_change_unwritten, key_change_written };

const char* name_of(Change c) {
    switch (c) {
        case Change::append:
            return "append";
        case Change::key_change_unwritten:
            return "key change, record not written";
        case Change::key_change_written:
            return "key change, record written";
    }
    return "";
}

TEST(NtxJournal, AChangeStoppedBeforeAnyOfItsWritesIsUndoneAndTheRecordIndexedAsItsTableHoldsIt) {
    ScratchDir dir;
    const std::string path = dir.path("t.ntx");
    const std::string pristine = dir.path("pristine.ntx");
    // 8 items a page: a full tree of three levels.
    constexpr std::uint32_t kRecords = 9 * 9 * 9 - 1;
    const FakeTable start = full_tree(path, kRecords);
    std::filesystem::copy_file(path, pristine);
    ASSERT_EQ(check_ntx(path).depth, 3);
    const std::string new_key = key_of(kRecords + 1);

    // Runs the change on a fresh copy, every write from the k-th on failing (k = 0: none),
    // then lets the next station in; gives the writes the change made or tried.
    auto run = [&](Change change, int k) {
        std::filesystem::copy_file(pristine, path,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(ntx_journal_path(path));
        FakeTable table = start;
        constexpr std::uint32_t kMoved = 7;  // the record whose key changes
        WriteStop stop;
        bool killed_before_record = false;
        {
            NtxIndex station = open_with(path, table, stop.hook());
            if (change == Change::append) {
                // The table's append comes first: the record is there with its key.
                EXPECT_TRUE(station.hold(kRecords).ok());
                table.keys[kRecords + 1] = new_key;
                stop.arm(k);
                (void)station.insert(new_key, kRecords + 1);
            } else {
                EXPECT_TRUE(station.hold().ok());
                stop.arm(k);
                const bool moved = station.change_key(table.keys[kMoved], new_key, kMoved).ok();
                // Killed before the record reached the table: the hold is never released.
                if (change == Change::key_change_unwritten) killed_before_record = true;
                if (moved && change == Change::key_change_written) table.keys[kMoved] = new_key;
            }
            // Once a write failed, nothing more reaches the files: the station is as good
            // as killed, and goes with its open files and locks.
            if (!killed_before_record) (void)station.release();
        }
        const int made = *stop.count;
        // The next station's first look at the index finds the tree whole.
        NtxIndex next = open_with(path, table);
        NtxCursor c;
        EXPECT_TRUE(next.seek(new_key, c).ok());
        expect_sound(path, table);
        return made;
    };
    for (Change change :
         {Change::append, Change::key_change_unwritten, Change::key_change_written}) {
        const int all = run(change, 0);
        // The journal, three levels split in two and a new root, the header, the end mark.
        EXPECT_GE(all, 1 + 7 + 1 + 1);
        for (int k = 1; k <= all; ++k) {
            SCOPED_TRACE(std::string(name_of(change)) + ", stopped before write " +
                         std::to_string(k) + " of " + std::to_string(all));
            run(change, k);
        }
    }
}

// A station killed after its table append and before any page of the index moved leaves only
// its journal: the header counter did not move, yet a station that looked a moment ago and
// now makes a change of its own must not write over that journal before it indexed the
// record.
TEST(NtxJournal, AChangeLooksAtTheJournalBeforeItWritesOverIt) {
    ScratchDir dir;
    const std::string path = dir.path("t.ntx");
    FakeTable table = full_tree(path, 20);
    NtxIndex busy = open_with(path, table);
    table.keys[21] = key_of(99);
    ASSERT_TRUE(busy.insert(table.keys[21], 21).ok());  // it has just looked at the journal
    {
        NtxIndex dying = open_with(path, table);
        ASSERT_TRUE(dying.hold(21).ok());
        table.keys[22] = pad("", kK);  // the blank record it appended, then it was killed
    }
    table.keys[23] = key_of(101);
    ASSERT_TRUE(busy.hold(22).ok());
    ASSERT_TRUE(busy.insert(table.keys[23], 23).ok());
    ASSERT_TRUE(busy.release().ok());
    expect_sound(path, table);
}

}  // namespace
}  // namespace vq5::table::test
