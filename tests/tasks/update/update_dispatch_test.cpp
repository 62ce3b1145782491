// The update tasks as a station reaches them: a whole run (sign-on, start-up open, dispatch,
// sign-off) in-process on a demo directory laid out for each task by the demo generator. The
// dispatcher picks the task by its delivered file or marker, deletes mag_3_4.txt before
// MAG_3_4 starts, REP_CENAM deletes repcenam.txt even when it cannot go on, the price tables
// stay, the customer delivery ends as zooo_.dbf, and REP_TEZ runs only when named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/exit_codes.h"
#include "app/main_run.h"
#include "cli/demo/demo_generator.h"
#include "cli/demo/demo_task_inputs.h"
#include "platform/console/headless_backend.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table.h"
#include "tasks/update/warehouse_transfer.h"

namespace vq5::tasks::testing {
namespace {

namespace stdfs = std::filesystem;

const JulianDay kToday = *make_date(2026, 3, 15);
const std::string kMonth = "26/03";

class DemoRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vq5-update-run-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        session_.reset();
        stdfs::remove_all(dir_);
    }

    // The demo directory with what `task` needs (none: the plain demo).
    void lay_out(const std::string& task) {
        demo::DemoOptions o;
        o.dir = dir_;
        o.date = kToday;
        o.for_task = task;
        demo::DemoSummary summary;
        std::string error;
        ASSERT_TRUE(demo::write_demo_directory(o, summary, error)) << error;
        if (!task.empty()) {
            ASSERT_TRUE(demo::write_task_inputs(dir_, kToday, task, error)) << error;
        }
    }

    // A station's session on the directory, the program lying elsewhere; no keys are typed, so
    // every timed message passes at once.
    Session& session() {
        if (!session_) {
            HeadlessParts parts = make_headless_console();
            parts.keys->on_read(
                [this](const Screen& shown) { seen_.push_back(trim(shown.text(17, 31, 41))); });
            session_ = std::make_unique<Session>(fs::PathResolver(dir_, dir_ + "/.station"),
                                                 std::make_unique<FixedClock>(kToday, 9 * 3600),
                                                 std::move(parts.console));
            app::register_all_procedures(session_->procedures());
        }
        return *session_;
    }

    int run(std::vector<std::string> args = {}) {
        return app::MAIN(session(), args, "/nonexistent/vq5_tel");
    }

    bool exists(const std::string& name) { return fs::file_exists(session().paths(), name); }
    bool showed(const std::string& text) const {
        return std::find(seen_.begin(), seen_.end(), text) != seen_.end();
    }
    std::string standing() { return trim(session().console().screen().text(17, 31, 41)); }

    // A field of a record of a table file, read by an open of its own.
    Value field(const std::string& file, std::uint32_t recno, const std::string& name) {
        auto t = table::Table::open(dir_ + "/" + file, fs::ShareMode::shared);
        if (!t.ok() || !t.value()->go_to(recno).ok()) return Value();
        return t.value()->get(name);
    }
    std::uint32_t records(const std::string& file) {
        auto t = table::Table::open(dir_ + "/" + file, fs::ShareMode::shared);
        return t.ok() ? t.value()->record_count().value() : 0;
    }

    // The slot string of the company record holds no station any more.
    bool signed_off() {
        const Value st = field("firma.dbf", 1, "ST");
        return st.is_text() && st.as_text().find('?') == std::string::npos;
    }

    std::string dir_;
    std::unique_ptr<Session> session_;
    std::vector<std::string> seen_;
};

TEST_F(DemoRun, EachDeliveryReachesItsTask) {
    const struct {
        const char* task;
        const char* message;   // the task's closing message
        const char* consumed;  // the marker gone afterwards, or ""
        std::vector<const char*> kept;
    } cases[] = {
        {"Rep_Cena", "1 zmian cen", "", {"asss.dbf"}},
        {"Rep_CenaBO", "Koniec", "", {"asss.dbf", "ASSS_BO.DBF"}},
        {"rep_vat", "Zrobilem      1 zmian vat", "", {"asss_vat.dbf"}},
        {"rep_kod_cn", "Zrobilem      3 zmian kodu_cn", "", {"asss_cn.dbf"}},
        {"rep_2_all", "Zrobilem      2 zmian kodu_cn", "", {"2_ALL.TXT"}},
        {"Mag_3_4",
         "Zrobi\x88"
         "em MAG_3_4",
         "MAG_3_4.TXT",
         {}},
        {"rep_zo_W_zooo", "Koniec rep_zo_W_zooo", "zooo.dbf", {"zooo_.dbf"}},
        {"rep_cenam", "", "REPCENAM.TXT", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        lay_out(c.task);
        EXPECT_EQ(run(), app::kExitOrderly);
        if (*c.message) {
            EXPECT_TRUE(showed(c.message));
        }
        EXPECT_EQ(session().vars().get("DBF").as_text(), c.task);
        if (*c.consumed) {
            EXPECT_FALSE(exists(c.consumed));
        }
        for (const char* f : c.kept) EXPECT_TRUE(exists(f)) << f;
        EXPECT_TRUE(signed_off());
        TearDown();
        SetUp();
        seen_.clear();
    }
}

TEST_F(DemoRun, GoodsGroupsWithDozoGetTheirSymbol) {
    lay_out("rep_sww");
    EXPECT_EQ(run(), app::kExitOrderly);
    EXPECT_EQ(session().vars().get("DBF").as_text(), "rep_sww");
    EXPECT_EQ(rtrim(field(kMonth + "/as.dbf", 1, "SWW").as_text()), "DOZO");
    EXPECT_EQ(rtrim(field(kMonth + "/as.dbf", 2, "SWW").as_text()), "DOZO");
    EXPECT_NE(rtrim(field(kMonth + "/as.dbf", 3, "SWW").as_text()), "DOZO");
    EXPECT_TRUE(exists("REP_SWW.TXT"));
}

TEST_F(DemoRun, OpeningBalanceIsRevaluedAtTheDeliveredPurchasePrices) {
    lay_out("Rep_CenaBO");
    const double delivered = field("asss.dbf", 1, "CENA0").as_number();
    EXPECT_EQ(run(), app::kExitOrderly);
    // The opening balance is the last header and the last two lines of the month.
    const std::uint32_t header = records(kMonth + "/dowod.dbf");
    const std::uint32_t line = records(kMonth + "/dow.dbf") - 1;
    EXPECT_DOUBLE_EQ(field(kMonth + "/dow.dbf", line, "CENA").as_number(), delivered);
    const double first = field(kMonth + "/dow.dbf", line, "WARTOSC").as_number();
    const double second = field(kMonth + "/dow.dbf", line + 1, "WARTOSC").as_number();
    EXPECT_NEAR(field(kMonth + "/dowod.dbf", header, "WARTOSC0").as_number(), first + second, 1e-9);
}

TEST_F(DemoRun, MarkerOfMag34IsGoneBeforeItStarts) {
    lay_out("Mag_3_4");
    bool marker_seen = true;
    session().procedures().add("Mag_3_4", [&](Session& s, Args&) {
        marker_seen = exists("MAG_3_4.TXT");
        return Value::logical(update::MAG_3_4(s));
    });
    EXPECT_EQ(run(), app::kExitOrderly);
    EXPECT_FALSE(marker_seen);
    EXPECT_TRUE(
        showed("Zrobi\x88"
               "em MAG_3_4"));
}

TEST_F(DemoRun, RepCenaMDeletesItsMarkerEvenWhenItCannotGoOn) {
    lay_out("rep_cenam");
    // A start-up that leaves no stock table open: the task stops at its first look at it.
    session().procedures().add("INIT_DBF", [](Session&, Args&) { return Value::logical(true); });
    EXPECT_EQ(run(), app::kExitOrderly);
    EXPECT_FALSE(exists("REPCENAM.TXT"));
    EXPECT_TRUE(showed("Plik as niedostepny"));
}

// The shared tables and index files of the data directory with their bytes. The company record
// is the sign-on's and sign-off's, and rob\ holds the buffers the start-up open makes for the
// station itself.
std::map<std::string, std::string> table_bytes(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : stdfs::recursive_directory_iterator(dir)) {
        const std::string rel = stdfs::relative(e.path(), dir).string();
        const std::string ext = upper_az(e.path().extension().string());
        if (!e.is_regular_file() || rel == "firma.dbf" || upper_az(rel).rfind("ROB/", 0) == 0 ||
            (ext != ".DBF" && ext != ".NTX"))
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
        auto was = before.find(name);
        if (was == before.end() || was->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) names.push_back(name);
    return names;
}

TEST_F(DemoRun, ABadDeliveryIsNamedKeptAndTheStationSignsOff) {
    const struct {
        const char* task;
        const char* file;
        const char* content;  // the file as delivered
        const char* message;
    } cases[] = {
        {"Rep_Cena", "asss.dbf", "\x07not a table at all", "Problem z asss.dbf"},
        {"rep_zo_W_zooo", "zooo.dbf", "", "Brak pola ODB w zooo.dbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        lay_out("");
        if (*c.content) {
            std::ofstream(dir_ + "/" + c.file, std::ios::binary) << c.content;
        } else {
            ASSERT_TRUE(table::create_table(dir_ + "/" + c.file, {{"NODB", 'C', 50}}).ok());
        }
        const auto before = table_bytes(dir_);
        EXPECT_EQ(run(), app::kExitOrderly);
        EXPECT_EQ(session().vars().get("DBF").as_text(), c.task);
        EXPECT_EQ(standing(), c.message);
        EXPECT_EQ(changed(before, table_bytes(dir_)), std::vector<std::string>{});
        EXPECT_TRUE(exists(c.file));
        EXPECT_TRUE(signed_off());
        TearDown();
        SetUp();
        seen_.clear();
    }
}

TEST_F(DemoRun, CustomerDeliveryReplacesAnOlderOne) {
    lay_out("rep_zo_W_zooo");
    std::ofstream(dir_ + "/zooo_.dbf") << "an older delivery";
    const std::uint32_t delivered = records("zooo.dbf");
    EXPECT_EQ(run(), app::kExitOrderly);
    EXPECT_FALSE(exists("zooo.dbf"));
    EXPECT_EQ(records("zooo_.dbf"), delivered);
}

TEST_F(DemoRun, RepTezRunsOnlyWhenNamedAndTheDeliveryGoesToTheFullMerge) {
    // Named, with no delivery in the directory: REP_TEZ runs and finds none.
    lay_out("");
    EXPECT_EQ(run({"REP_TEZ"}), app::kExitOrderly);
    EXPECT_TRUE(showed("Zmieniam pole KIER,SPZ,TEZ w zo.dbf"));
    EXPECT_EQ(standing(), "Problem z zooo.dbf");
    TearDown();
    SetUp();
    seen_.clear();

    // A delivery is taken by the full merge first, named or not.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"REP_TEZ"}}) {
        lay_out("rep_zo_W_zooo");
        EXPECT_EQ(run(args), app::kExitOrderly);
        EXPECT_TRUE(showed("rep_zo_W_zooo, prosze czekac"));
        EXPECT_FALSE(showed("Zmieniam pole KIER,SPZ,TEZ w zo.dbf"));
        TearDown();
        SetUp();
        seen_.clear();
    }
}

}  // namespace
}  // namespace vq5::tasks::testing
