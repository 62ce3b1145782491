// The register of sales corrections: what a correction's text names (a table of texts), the
// messages, the register's index made when missing, a second run adding nothing, two
// corrections of one day naming one document registered once, a missing register, and a
// register another station holds alone.
#include "repair/tasks/correction_register.h"

#include <gtest/gtest.h>

#include "db/primitives/area_fields.h"
#include "platform/fs/file_ops.h"
#include "repair_month.h"

namespace vq5::repair::tasks {
namespace {

using namespace testing;

// The register's path under the data root; messages name it with backslashes, as in "Problem z
// KOREKTY\\KOREK_22.DBF".
const std::string kRegisterFile = "KOREKTY/KOREK_22.DBF";

// Judging by the expected entries, the first four fields name the corrected document and the four
// ending in an underscore name the correction itself. For example, FK 1 of 03.03 naming 123/2020
// gives RD "FK ", NRD "123/2020", RD_ "FK ", NRD_ "1".
std::vector<table::FieldDef> register_fields() {
    return {{"RD", 'C', 3},  {"NRD", 'C', 8},  {"DATA", 'D', 8},  {"ODB", 'C', 8},
            {"RD_", 'C', 3}, {"NRD_", 'C', 8}, {"DATA_", 'D', 8}, {"ODB_", 'C', 8}};
}

// Each case gives the text, the type and the 8-character number expected from it, and whether the
// text named a type but no number.
TEST(CorrectionText, NamesTheCorrectedDocument) {
    struct Case {
        const char* text;
        const char* type;
        const char* number;
        bool no_number;
    };
    // A bare number falls back to the default type and is right-aligned ("  77" becomes "
    // 77"). A two-letter prefix becomes the type and "nr" is skipped. A number with a slash is
    // left-aligned ("5/21    "). Text with no number keeps its first 8 characters and no type. A
    // type followed by no digits sets no_number.
    const Case cases[] = {
        {"123/2020 korekta", "FK ", "123/2020", false},
        {"456 z dnia 01.02.2022", "FK ", "     456", false},
        {"  77", "FK ", "      77", false},
        {"FV 789", "FV ", "     789", false},
        {"FV /A", "FV ", "/A      ", false},
        {"FV nr 12", "FV ", "      12", false},
        {"RR 5/21 i 6/21", "RR ", "5/21    ", false},
        {"Zwrot towaru", "", "Zwrot to", false},
        {"FV xyz", "FV ", "", true},
    };
    for (const Case& c : cases) {
        // Each text is padded to 50 characters before it is read; "FK " is the type used when the
        // text does not begin with one.
        const CorrectionReference ref = read_correction_text(pad_right(c.text, 50), "FK ");
        EXPECT_EQ(ref.type, c.type) << c.text;
        EXPECT_EQ(ref.number, c.number) << c.text;
        EXPECT_EQ(ref.no_number, c.no_number) << c.text;
    }
}

// Passing false leaves the register out, for the missing-register case.
struct CorrectionMonth : RepairMonth {
    explicit CorrectionMonth(bool with_register = true) {
        if (with_register) db.make_table(kRegisterFile, register_fields());
    }
    // A sales correction of `day` March with its text.
    void correction(const std::string& rd, const std::string& nrd, int day, const std::string& text,
                    const std::string& odb = "KLIENT") {
        // R_P "K" with S_Z "S" marks a sales correction. The R_P "R" header added in the first
        // test carries a readable "FV 1" yet never reaches the register.
        add(kHeaders, {{"R_P", T("K")},
                       {"S_Z", T("S")},
                       {"RD", T(rd)},
                       {"NRD", T(pad_left(nrd, 8))},
                       {"DATA", D(day)},
                       {"ODB", T(odb)},
                       {"ODBIORCA", T(text)}});
    }
    // The register is read through a handle of its own. Fields are joined with "|", ODB is
    // right-trimmed, NRD_ is fully trimmed and dates are shown as dd.mm.yyyy.
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        auto t = db.open_other(kRegisterFile);
        const std::uint32_t n = t->record_count().value();
        for (std::uint32_t r = 1; r <= n; ++r) {
            EXPECT_TRUE(t->go_to(r).ok());
            out.push_back(t->text("RD") + "|" + t->text("NRD") + "|" + format_dmy(t->date("DATA")) +
                          "|" + rtrim(t->text("ODB")) + "|" + t->text("RD_") + "|" +
                          trim(t->text("NRD_")) + "|" + format_dmy(t->date("DATA_")));
        }
        return out;
    }
};

TEST(CorrectionRegister, EveryCorrectionOnceWithItsMessages) {
    CorrectionMonth m;
    m.add(kHeaders, {{"R_P", T("R")}, {"S_Z", T("S")}, {"RD", T("FV ")}, {"ODBIORCA", T("FV 1")}});
    m.correction("FK ", "1", 3, "123/2020 korekta");
    m.correction("FK ", "2", 4, "FV 789");
    m.correction("FK ", "3", 4, "FV 789 druga");
    m.correction("FK ", "4", 5, "Zwrot towaru");
    m.correction("SK ", "5", 6, "");
    // SK 5 with an empty text and FK 6 "FV xyz" leave neither an entry nor a message.
    m.correction("FK ", "6", 6, "FV xyz");

    EXPECT_TRUE(m.run("Korekty_KAM").as_logical());

    const std::vector<std::string> expected = {
        "FK |123/2020|03.03.2026|KLIENT|FK |1|03.03.2026",
        "FV |     789|04.03.2026|KLIENT|FK |2|04.03.2026",
    };
    // Corrections 2 and 3 both name FV 789 on the 4th, so only correction 2 is kept. "Zwrot
    // towaru" names nothing and is skipped.
    EXPECT_EQ(m.entries(), expected) << "two corrections of one day naming one document: one";
    EXPECT_TRUE(m.db.tree().exists("KOREKTY/KOREK_22.NTX")) << "the index is made when missing";
    const std::vector<std::string> messages = {
        "FK 123/2020 03.03.2026",
        "FV      789 04.03.2026",
        "FV      789 04.03.2026",
        "pomijam Zwrot to 05.03.2026",
        "1",
    };
    // Both FV 789 corrections show a message, although only one of them is registered.
    EXPECT_EQ(m.messages(), messages);
    // After the task, area 66 is closed, the headers are back on order 1 and M_WALUTA is blank.
    EXPECT_FALSE(m.s().areas().area(66).in_use());
    EXPECT_EQ(m.area(kHeaders).order(), 1);
    EXPECT_EQ(rtrim(db::var_text(m.s(), "M_WALUTA")), "");

    m.run("Korekty_KAM");
    EXPECT_EQ(m.entries(), expected) << "a second run adds nothing";
}

TEST(CorrectionRegister, AMissingRegisterEndsQuietlyAndAHeldOneIsNamed) {
    {
        CorrectionMonth m(false);
        m.correction("FK ", "1", 3, "FV 1");
        // With no register file the task returns false and shows nothing.
        EXPECT_FALSE(m.run("Korekty_KAM").as_logical());
        EXPECT_TRUE(m.messages().empty());
    }
    CorrectionMonth m;
    m.correction("FK ", "1", 3, "FV 1");
    {
        // An exclusive open through another handle holds the register alone for the length of this
        // block.
        auto alone = m.db.open_other(kRegisterFile, fs::ShareMode::exclusive);
        EXPECT_FALSE(m.run("Korekty_KAM").as_logical());
    }
    EXPECT_TRUE(m.showed("Problem z KOREKTY\\KOREK_22.DBF"));
    EXPECT_TRUE(m.entries().empty());
}

}  // namespace
}  // namespace vq5::repair::tasks
