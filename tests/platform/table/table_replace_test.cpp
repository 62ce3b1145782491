// Replacing a table as a whole: the new table takes the old one's name only once it holds every
// record it was meant to hold and is on the disk; every failure on the way (a fill that fails or
// stops short, a station holding the table, a full disk, a name left by an earlier run) leaves
// the old table byte for byte as it was and nothing beside it; and a run that ended between the
// two renames of a table with a memo file is finished by the next one.
#include "platform/table/table_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dbf_test_util.h"
#include "platform/fs/shared_file.h"
#include "platform/table/table_ops.h"
#include "support/shell.h"
#include "support/small_disk.h"

namespace vq5::table {
namespace {

using testing::expect_ok;
using testing::open_table;
using testing::TestTree;

namespace stdfs = std::filesystem;

constexpr int kOldArea = 2;
constexpr int kFreshArea = 90;

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Items with a memo of remarks, the second one deleted: what a rebuild carries over is the
// first and the third.
class TableReplace : public ::testing::Test {
  public:  // the cases below arrange through the fixture
    void make_old(const std::string& folder) {
        path_ = folder + "/ITEMS.DBF";
        expect_ok(create_table(path_, {{"INDEKS", 'C', 8}, {"UWAGI", 'M', 10}}, &clock_));
        auto t = open_table(path_, fs::ShareMode::exclusive);
        for (const char* code : {"JAJA", "MLEKO", "SER"}) {
            expect_ok(t->append_blank());
            testing::put(*t, "INDEKS", Value::text(code));
            testing::put(*t, "UWAGI", Value::text(std::string("uwagi ") + code));
            if (std::string(code) == "MLEKO") expect_ok(t->set_deleted(true));
        }
        expect_ok(t->close());
    }
    void SetUp() override { make_old(tree_.root()); }

    Replacement replacement() const {
        return Replacement{path_,
                           {{"INDEKS", 'C', 10}, {"ILOSC", 'N', 12, 3}, {"UWAGI", 'M', 10}},
                           "03",
                           kFreshArea,
                           kOldArea,
                           {}};
    }

    // The old table open alone in its area, as a maintenance step holds it.
    void hold_old() {
        areas_.select(kOldArea);
        expect_ok(areas_.use(path_, "items", fs::ShareMode::exclusive));
    }

    // Carries the live records over and says how many it meant to.
    ReplacementFill carry_live() {
        return [this](Area& fresh) -> Result<std::uint64_t> {
            Area& old = areas_.area(kOldArea);
            Result<std::uint64_t> live = count_records(old, {});
            if (!live) return live.error();
            Result<AppendCounts> appended = append_from(fresh, old);
            if (!appended) return appended.error();
            return live.value();
        };
    }

    FixedClock clock_ = testing::test_clock();
    TestTree tree_;
    WorkAreas areas_;
    std::string path_;
};

TEST_F(TableReplace, TheNewTableTakesTheNameWithEveryLiveRecordAndItsMemo) {
    hold_old();
    expect_ok(replace_table(areas_, replacement(), carry_live(), &clock_));
    EXPECT_FALSE(areas_.area(kOldArea).in_use());
    EXPECT_FALSE(areas_.area(kFreshArea).in_use());
    EXPECT_EQ(files_in(tree_.root()), (std::vector<std::string>{"ITEMS.DBF", "ITEMS.DBT"}));

    auto t = open_table(path_);
    ASSERT_EQ(t->record_count().value(), 2u);
    EXPECT_TRUE(t->field_index("ILOSC"));
    EXPECT_EQ(t->text("INDEKS"), "JAJA      ");
    EXPECT_EQ(t->text("UWAGI"), "uwagi JAJA");
    expect_ok(t->go_to(2));
    EXPECT_EQ(t->text("UWAGI"), "uwagi SER");

    if (!vq5::testing::have_dbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    const std::string read = vq5::testing::run(
        std::string(vq5::testing::kSystemPython) + " -c " +
        vq5::testing::quote("import sys, dbfread\n"
                            "for r in dbfread.DBF(sys.argv[1], encoding='cp852'): "
                            "print(r['INDEKS'], r['UWAGI'])") +
        " " + vq5::testing::quote(path_));
    EXPECT_EQ(read, "JAJA uwagi JAJA\nSER uwagi SER\n");
}

// Records taken in from another file of the folder (documents carried into a month): the
// file goes with the rename, and a run ended between the rename and its removal is finished by
// the next run, which removes it rather than leaving it to be taken in twice.
TEST_F(TableReplace, AFileTakenInGoesWithTheRename) {
    tree_.file("CARRIED.DBF", "records taken in");
    hold_old();
    Replacement r = replacement();
    r.taken_in = {"CARRIED.DBF"};
    expect_ok(replace_table(areas_, r, carry_live(), &clock_));
    EXPECT_EQ(files_in(tree_.root()), (std::vector<std::string>{"ITEMS.DBF", "ITEMS.DBT"}));

    // Ended after the renames: the mark and the file taken in are left.
    tree_.file("CARRIED.DBF", "records taken in");
    tree_.file("ITEMS$07.rpl", "complete\r\nCARRIED.DBF\r\n");
    Result<LeftReplacements> left = finish_replacements(tree_.root());
    ASSERT_TRUE(left) << left.error().message();
    EXPECT_EQ(left.value().finished.size(), 1u);  // named by the mark, in its letter case
    EXPECT_EQ(files_in(tree_.root()), (std::vector<std::string>{"ITEMS.DBF", "ITEMS.DBT"}));
    EXPECT_EQ(open_table(path_)->record_count().value(), 2u);
}

// A replacement that fails keeps the file taken in with the old table.
TEST_F(TableReplace, AFailedReplacementKeepsTheFileTakenIn) {
    tree_.file("CARRIED.DBF", "records taken in");
    hold_old();
    Replacement r = replacement();
    r.taken_in = {"CARRIED.DBF"};
    const ReplacementFill short_fill = [](Area&) -> Result<std::uint64_t> { return 1; };
    ASSERT_FALSE(replace_table(areas_, r, short_fill, &clock_));
    expect_ok(areas_.close(kOldArea));
    EXPECT_EQ(files_in(tree_.root()),
              (std::vector<std::string>{"CARRIED.DBF", "ITEMS.DBF", "ITEMS.DBT"}));
}

struct FailureCase {
    const char* what;
    Fault fault;
    std::function<void(TableReplace&)> arrange;
    std::function<ReplacementFill(TableReplace&)> fill;
};

TEST_F(TableReplace, EveryFailureLeavesTheOldTableAsItWas) {
    const std::string dbf = bytes_of(path_);
    const std::string dbt = bytes_of(tree_.path("ITEMS.DBT"));
    std::optional<fs::SharedFile> other_station;
    const FailureCase cases[] = {
        {"the fill fails", Fault::corrupt, nullptr,
         [](TableReplace&) -> ReplacementFill {
             return [](Area& fresh) -> Result<std::uint64_t> {
                 expect_ok(fresh.append_blank());
                 return make_fault(Fault::corrupt, "ITEMS.DBF", "record 2 cannot be read");
             };
         }},
        {"the fill stops short", Fault::io_error, nullptr,
         [](TableReplace& t) -> ReplacementFill {
             return [carry = t.carry_live()](Area& fresh) -> Result<std::uint64_t> {
                 Result<std::uint64_t> n = carry(fresh);
                 if (!n) return n;
                 return n.value() + 1;
             };
         }},
        {"another station holds the table", Fault::in_use,
         [&other_station](TableReplace& t) {
             other_station.emplace(
                 fs::SharedFile::open(t.path_, fs::ShareMode::shared, fs::Access::read_only)
                     .value());
             t.areas_.select(kOldArea);
             expect_ok(t.areas_.use(t.path_, "items", fs::ShareMode::shared));
         },
         [](TableReplace& t) { return t.carry_live(); }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange) {
            c.arrange(*this);
        } else {
            hold_old();
        }
        const Status s = replace_table(areas_, replacement(), c.fill(*this), &clock_);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().kind, c.fault) << s.error().message();
        EXPECT_EQ(bytes_of(path_), dbf);
        EXPECT_EQ(bytes_of(tree_.path("ITEMS.DBT")), dbt);
        EXPECT_EQ(files_in(tree_.root()), (std::vector<std::string>{"ITEMS.DBF", "ITEMS.DBT"}));
        EXPECT_FALSE(areas_.area(kFreshArea).in_use());
        (void)areas_.close(kOldArea);
        other_station.reset();
    }
}

TEST_F(TableReplace, ANameLeftByAnEarlierRunIsNeverOverwritten) {
    tree_.file("ITEMS$03.DBF", "what an earlier run wrote");
    hold_old();
    const Status s = replace_table(areas_, replacement(), carry_live(), &clock_);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, Fault::in_use);
    EXPECT_EQ(bytes_of(tree_.path("ITEMS$03.DBF")), "what an earlier run wrote");
    expect_ok(areas_.close(kOldArea));
    EXPECT_EQ(open_table(path_)->record_count().value(), 3u);
}

TEST_F(TableReplace, AFullDiskLeavesTheOldTableAsItWas) {
    vq5::testing::SmallDisk disk(256);
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    make_old(disk.root());
    const std::string dbf = bytes_of(path_);
    const std::string dbt = bytes_of(disk.path("ITEMS.DBT"));
    disk.fill_up_to(8 * 1024);
    hold_old();
    // Far more than the disk has room for.
    const ReplacementFill many = [](Area& fresh) -> Result<std::uint64_t> {
        constexpr std::uint64_t kMany = 5000;
        for (std::uint64_t i = 0; i < kMany; ++i) {
            if (Status s = fresh.append_blank(); !s) return s.error();
            if (Status s = fresh.set("UWAGI", Value::text(std::string(600, 'x'))); !s) {
                return s.error();
            }
        }
        return kMany;
    };
    const Status s = replace_table(areas_, replacement(), many, &clock_);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, Fault::io_error) << s.error().message();
    EXPECT_EQ(bytes_of(path_), dbf);
    EXPECT_EQ(bytes_of(disk.path("ITEMS.DBT")), dbt);
    EXPECT_EQ(files_in(disk.root()),
              (std::vector<std::string>{"ITEMS.DBF", "ITEMS.DBT", "ballast"}));
}

TEST_F(TableReplace, ARunThatEndedBetweenTheRenamesIsFinishedByTheNext) {
    // A complete new pair and its mark, of which only the memo file had moved, as a run killed
    // between the two renames leaves it; and a new table of a run killed while it wrote.
    const std::string fresh = replacement_path(path_, "07");
    expect_ok(create_table(fresh, {{"INDEKS", 'C', 10}, {"UWAGI", 'M', 10}}, &clock_));
    {
        auto t = open_table(fresh, fs::ShareMode::exclusive);
        expect_ok(t->append_blank());
        testing::put(*t, "INDEKS", Value::text("NOWY"));
        testing::put(*t, "UWAGI", Value::text("nowe uwagi"));
        expect_ok(t->close());
    }
    tree_.file("ITEMS$07.rpl", "complete\r\n");
    stdfs::rename(tree_.path("ITEMS$07.DBT"), tree_.path("ITEMS.DBT"));
    tree_.file("OTHER$12.DBF", "half written");

    Result<LeftReplacements> left = finish_replacements(tree_.root());
    ASSERT_TRUE(left) << left.error().message();
    EXPECT_EQ(left.value().finished, std::vector<std::string>{path_});
    EXPECT_EQ(left.value().unfinished, std::vector<std::string>{tree_.path("OTHER$12.DBF")});
    EXPECT_EQ(files_in(tree_.root()),
              (std::vector<std::string>{"ITEMS.DBF", "ITEMS.DBT", "OTHER$12.DBF"}));
    auto t = open_table(path_);
    ASSERT_EQ(t->record_count().value(), 1u);
    EXPECT_EQ(t->text("UWAGI"), "nowe uwagi");
}

// Lines and headers that only make sense together: both new tables are written before either
// takes its place, so a failure on the second leaves the first as it was too.
class TablesReplacedTogether : public TableReplace {
  public:
    void SetUp() override {
        TableReplace::SetUp();
        heads_ = tree_.path("HEADS.DBF");
        expect_ok(create_table(heads_, {{"NRD", 'C', 8}}, &clock_));
        auto t = open_table(heads_, fs::ShareMode::exclusive);
        expect_ok(t->append_blank());
        testing::put(*t, "NRD", Value::text("1"));
        expect_ok(t->close());
    }
    Replacement heads() const { return Replacement{heads_, {{"NRD", 'C', 8}}, "03", 91, 3, {}}; }
    void hold_both() {
        hold_old();
        areas_.select(3);
        expect_ok(areas_.use(heads_, "heads", fs::ShareMode::exclusive));
    }
    static ReplacementFill two_headers() {
        return [](Area& fresh) -> Result<std::uint64_t> {
            for (const char* nrd : {"7", "8"}) {
                expect_ok(fresh.append_blank());
                expect_ok(fresh.set("NRD", Value::text(nrd)));
            }
            return 2;
        };
    }
    std::string heads_;
};

TEST_F(TablesReplacedTogether, BothTakeTheirPlacesAndNothingIsLeftBeside) {
    hold_both();
    expect_ok(
        replace_tables(areas_, {replacement(), heads()}, {carry_live(), two_headers()}, &clock_));
    EXPECT_EQ(files_in(tree_.root()),
              (std::vector<std::string>{"HEADS.DBF", "ITEMS.DBF", "ITEMS.DBT"}));
    EXPECT_EQ(open_table(path_)->record_count().value(), 2u);
    EXPECT_EQ(open_table(heads_)->record_count().value(), 2u);
    EXPECT_FALSE(areas_.area(kOldArea).in_use());
    EXPECT_FALSE(areas_.area(3).in_use());
}

TEST_F(TablesReplacedTogether, AFailureOnEitherLeavesBothAsTheyWere) {
    const std::string before =
        bytes_of(path_) + bytes_of(tree_.path("ITEMS.DBT")) + bytes_of(heads_);
    std::optional<fs::SharedFile> other_station;
    const struct {
        const char* what;
        Fault fault;
        bool second_held;
        ReplacementFill second;
    } cases[] = {
        {"the second fill fails", Fault::corrupt, false,
         [](Area&) -> Result<std::uint64_t> {
             return make_fault(Fault::corrupt, "HEADS.DBF", "record 1 cannot be read");
         }},
        {"another station holds the second table", Fault::in_use, true, two_headers()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.second_held) {
            hold_old();
            other_station.emplace(
                fs::SharedFile::open(heads_, fs::ShareMode::shared, fs::Access::read_only).value());
            areas_.select(3);
            expect_ok(areas_.use(heads_, "heads", fs::ShareMode::shared));
        } else {
            hold_both();
        }
        const Status s =
            replace_tables(areas_, {replacement(), heads()}, {carry_live(), c.second}, &clock_);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().kind, c.fault) << s.error().message();
        EXPECT_EQ(bytes_of(path_) + bytes_of(tree_.path("ITEMS.DBT")) + bytes_of(heads_), before);
        EXPECT_EQ(files_in(tree_.root()),
                  (std::vector<std::string>{"HEADS.DBF", "ITEMS.DBF", "ITEMS.DBT"}));
        (void)areas_.close_all();
        other_station.reset();
    }
}

}  // namespace
}  // namespace vq5::table
