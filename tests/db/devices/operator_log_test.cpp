// The operator log moved into its archive: the archive holds the old log (after what it held
// before), operator.txt is empty, the settings store holds the new log's date and time and
// never the station's own fiscal printer model; an archive that cannot be written leaves the
// log and the store as they were.
#include "db/devices/operator_log.h"

#include <fstream>
#include <sstream>

#include "db/db_session.h"
#include "platform/fs/file_ops.h"
#include "state/first_values.h"
#include "state/settings_store.h"

namespace vq5::db::devices {
namespace {

using testing::DbSession;

struct Directory {
    Directory() {
        state::create_public_variables(db.s());
        db.s().vars().set("J_DF_NAZWA", Value::text("ELZAB"));
        EXPECT_TRUE(state::save_settings(db.s()));
        // this station prints on its own model; the store keeps the installation's
        db.s().vars().set("J_DF_NAZWA", Value::text("POSNET"));
        db.s().vars().set("LJ_DF_NAZWA", Value::text("ELZAB"));
        db.tree().file("operator.txt", kLog);
    }

    std::string file(const std::string& relative) {
        std::ifstream in(db.path(relative), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The store as another station loads it.
    Value stored(const char* name) {
        db.s().vars().set("LJ_DF_NAZWA", Value::text(""));
        db.s().vars().set(name, Value());
        EXPECT_TRUE(state::load_settings(db.s()).complete());
        return db.s().vars().get(name);
    }

    static constexpr const char* kLog = "01 KASJER 1 zalogowany\r\n02 KASJER 1 paragon\r\n";
    DbSession db;
};

TEST(OperatorLog, ArchivedThenStartedEmptyWithItsDateInTheStore) {
    struct Case {
        const char* what;
        const char* archive;
        const char* archive_file;
        std::string held_before;
    };
    const std::vector<Case> cases = {
        {"the maintenance run's monthly archive", "OPERATOR\\2026_02.TXT", "OPERATOR/2026_02.TXT",
         ""},
        {"today's archive by default", "", "OPERATOR/20260315.TXT", ""},
        {"an archive that holds an earlier log", "OPERATOR\\2026_02.TXT", "OPERATOR/2026_02.TXT",
         "00 KASJER 2 wylogowany\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Directory d;
        if (!c.held_before.empty()) d.db.tree().file(c.archive_file, c.held_before);
        EXPECT_TRUE(KAS_KANTY(d.db.s(), c.archive));
        EXPECT_EQ(d.file(c.archive_file), c.held_before + Directory::kLog);
        EXPECT_TRUE(fs::file_exists(d.db.s().paths(), "operator.txt"));
        EXPECT_EQ(d.file("operator.txt"), "");
        EXPECT_EQ(d.db.s().vars().get("J_DF_NAZWA").as_text(), "POSNET") << "the station's own";
        EXPECT_EQ(d.stored("J_DAT_OPE").as_date(), *make_date(2026, 3, 15));
        EXPECT_EQ(d.stored("J_TIM_OPE").as_text(), "12:00:37");
        EXPECT_EQ(d.stored("J_DF_NAZWA").as_text(), "ELZAB") << "never the station's own model";
    }
}

TEST(OperatorLog, AnArchiveThatCannotBeWrittenLeavesTheLogAndTheStore) {
    Directory d;
    d.db.tree().folder("OPERATOR/2026_02.TXT");  // a folder where the archive belongs
    EXPECT_TRUE(KAS_KANTY(d.db.s(), "OPERATOR\\2026_02.TXT"));
    EXPECT_EQ(d.file("operator.txt"), Directory::kLog);
    EXPECT_EQ(d.db.s().console().last_message(), "Blad zapisu OPERATOR\\2026_02.TXT");
    EXPECT_EQ(d.stored("J_DAT_OPE").as_text(), "01/01/94") << "the first value, as before";
}

}  // namespace
}  // namespace vq5::db::devices
