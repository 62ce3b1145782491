// The documents of one type taken over from the sibling VAT installation in ..\VAT\: they
// replace the month's documents of the target type, come first, and the month's other documents
// follow unchanged in their former order; nothing deleted is carried; the month's indexes are
// written anew; and a sibling table that is missing or cannot be read, or a month table another
// station holds, leaves the month's tables byte for byte as they were.
#include "tasks/update/sibling_documents.h"

#include <filesystem>

#include "db/db_session.h"
#include "tasks/update/update_fixture.h"

namespace vq5::tasks::testing {
namespace {

using db::testing::expect_area_indexes;

const std::vector<std::string> kMonthFiles = {
    "26/03/dow.dbf",  "26/03/dowod.dbf",  "26/03/dow1.ntx",  "26/03/dow2.ntx",
    "26/03/dow3.ntx", "26/03/dowod1.ntx", "26/03/dowod2.ntx"};

Row header(const std::string& rd, const std::string& nrd, Row more = {}) {
    Row r = {{"RD", T(rd)},
             {"NRD", T(nrd)},
             {"R_P", T("P")},
             {"ODB", T("HURT")},
             {"DATA", Value::date(*make_date(2026, 3, 2))}};
    r.insert(r.end(), more.begin(), more.end());
    return r;
}
Row line(const std::string& rd, const std::string& nrd, const std::string& lp) {
    return {{"RD", T(rd)},
            {"NRD", T(nrd)},
            {"LP", T(lp)},
            {"R_P", T("P")},
            {"DATA", Value::date(*make_date(2026, 3, 2))},
            {"MAG", T("1")},
            {"INDEKS", T("JAJA")},
            {"ODB", T("HURT")}};
}

// The data directory is dane\; the sibling installation lies beside it as Vat\ (a Windows
// station wrote its name in another letter case).
class SiblingMonth : public UpdateSession {
  public:
    SiblingMonth() : UpdateSession("dane") {}

    void lay_out() {
        // This month: receipts PN 1 to 3 among other documents, one FV deleted.
        documents(
            {header("PN ", "       1"), header("FV ", "      10", {{"ODBIORCA", T("Kowalski")}}),
             header("PN ", "       2"), header("PN ", "       3"), header("FV ", "      11")},
            {line("PN ", "       1", "  1"), line("FV ", "      10", "  1"),
             line("FV ", "      10", "  2"), line("PN ", "       2", "  1"),
             line("PN ", "       3", "  1"), line("FV ", "      11", "  1")});
        // the dispatcher closes every table before the transfer
        ASSERT_TRUE(s().areas().close_all().ok());
        mark_deleted("26/03/dowod.dbf", 5);
        mark_deleted("26/03/dow.dbf", 6);
    }

    // The sibling's month: PT 100, FV 5, PT 101 (deleted), PT 102; its headers without the
    // recipient text, which only this database keeps.
    void sibling() {
        std::vector<table::FieldDef> heads;
        for (const table::FieldDef& f : db::table_fields(*db::document_table("dowod"), db::Site{}))
            if (f.name != "ODBIORCA") heads.push_back(f);
        delivered("../Vat/26/03/DOWOD.DBF", heads,
                  {header("PT ", "     100"), header("FV ", "       5"), header("PT ", "     101"),
                   header("PT ", "     102")});
        delivered("../Vat/26/03/DOW.DBF", db::table_fields(*db::document_table("dow"), db::Site{}),
                  {line("PT ", "     100", "  1"), line("PT ", "     100", "  2"),
                   line("FV ", "       5", "  1"), line("PT ", "     101", "  1"),
                   line("PT ", "     102", "  1")});
        mark_deleted("../Vat/26/03/DOWOD.DBF", 3);
        mark_deleted("../Vat/26/03/DOW.DBF", 4);
    }

    void mark_deleted(const std::string& file, std::uint32_t recno) {
        auto t = db.open_other(file, fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->go_to(recno).ok());
        ASSERT_TRUE(t->set_deleted(true).ok());
        ASSERT_TRUE(t->close().ok());
    }

    // "RD NRD" of every record, in physical order.
    std::vector<std::string> documents_in(const std::string& file, const char* third = nullptr) {
        std::vector<std::string> out;
        for (std::uint32_t r = 1; r <= db.records_in(file); ++r) {
            std::string d = text(file, r, "RD") + " " + trim(text(file, r, "NRD"));
            if (third) d += " " + trim(text(file, r, third));
            out.push_back(d);
        }
        return out;
    }

    bool transfer(const std::string& from, const std::string& to) {
        Args types{T(from), T(to)};
        return s().call("RIVO2_REP", types).as_logical();
    }

    std::vector<std::string> month_folder() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(db.path("26/03")))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

class SiblingDocuments : public ::testing::Test, public SiblingMonth {
  public:
    void SetUp() override { lay_out(); }
};

TEST_F(SiblingDocuments, TheSiblingsDocumentsComeFirstAndTheOthersFollowAsTheyWere) {
    sibling();
    const std::vector<std::string> folder_before = month_folder();
    ASSERT_TRUE(run("Rivo_REP").as_logical());

    EXPECT_EQ(documents_in("26/03/dowod.dbf"),
              (std::vector<std::string>{"PN 100", "PN 102", "FV 10"}));
    EXPECT_EQ(documents_in("26/03/dow.dbf", "LP"),
              (std::vector<std::string>{"PN 100 1", "PN 100 2", "PN 102 1", "FV 10 1", "FV 10 2"}));
    for (const char* file : {"26/03/dowod.dbf", "26/03/dow.dbf"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(text(file, 1, "R_P"), "P");
        EXPECT_EQ(text(file, 1, "KTO"), "F");
        EXPECT_EQ(field(file, 1, "ODB").as_text(), "N-MAG   ");
        // the month's own document keeps its partner
        EXPECT_EQ(text(file, db.records_in(file), "ODB"), "HURT");
    }
    // a field the sibling's table lacks keeps its values in the month's own documents
    EXPECT_EQ(text("26/03/dowod.dbf", 3, "ODBIORCA"), "Kowalski");
    EXPECT_EQ(standing(), "Rivo_REP(26\\03)");
    // nothing is left beside the month's tables
    EXPECT_EQ(month_folder(), folder_before);

    // The index files match the new tables, and a transferred document is found by them.
    open_current("26/03");
    expect_area_indexes(s(), 6,
                        {"rd+nrd+STR(RECNO(),6)", "DTOS(data)+r_p+s_z+rd+nrd+STR(RECNO(),6)"});
    expect_area_indexes(s(), 5,
                        {"rd+nrd+lp", "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp",
                         "DTOS(data)+mag+indeks"});
    open_current("26/03");
    table::Area& heads = s().areas().area(6);
    ASSERT_TRUE(heads.seek(T("PN " + std::string("     102"))).ok());
    EXPECT_TRUE(heads.found());
    EXPECT_EQ(heads.recno(), 2u);
}

TEST(SiblingDocumentTypes, TheTargetTypeDecidesReceiptOrIssue) {
    const struct {
        const char* target;
        const char* r_p;
    } cases[] = {{"PN ", "P"}, {"PZ-", "R"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        SiblingMonth fresh;
        fresh.lay_out();
        fresh.sibling();
        ASSERT_TRUE(fresh.transfer("PT ", c.target));
        EXPECT_EQ(fresh.standing(), "Rivo2_REP(26\\03)");
        for (const char* file : {"26/03/dowod.dbf", "26/03/dow.dbf"}) {
            EXPECT_EQ(fresh.field(file, 1, "RD").as_text(), c.target);
            EXPECT_EQ(fresh.text(file, 1, "R_P"), c.r_p);
        }
    }
}

TEST_F(SiblingDocuments, AMissingSiblingIsNamedOnTheScreenAndChangesNothing) {
    const std::string before = bytes_of(kMonthFiles);
    EXPECT_FALSE(run("Rivo_REP").as_logical());
    EXPECT_EQ(trim(s().console().screen().text(2, 0, 80)), "Brak ..\\VAT\\26\\03\\DOW.DBF");
    EXPECT_EQ(bytes_of(kMonthFiles), before);
}

TEST(SiblingDocumentFailures, WhatCannotBeHadLeavesTheMonthByteForByte) {
    const struct {
        const char* what;
        std::function<void(SiblingMonth&)> arrange;
        const char* message;
    } cases[] = {
        {"the sibling's lines are damaged",
         [](SiblingMonth& t) {
             std::ofstream(t.db.path("../Vat/26/03/DOW.DBF"), std::ios::binary | std::ios::trunc)
                 << "not a table";
         },
         "Problem z ..\\VAT\\26\\03\\DOW.DBF"},
        {"a sibling table without RD",
         [](SiblingMonth& t) {
             std::filesystem::remove(t.db.path("../Vat/26/03/DOWOD.DBF"));
             t.delivered("../Vat/26/03/DOWOD.DBF", text_fields({{"NRD", 8}}), {});
         },
         "Brak pola RD w ..\\VAT\\26\\03\\DOWOD.DBF"},
        {"another station holds the month's headers", nullptr, "Problem z 26\\03\\dowod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SiblingMonth fresh;
        fresh.lay_out();
        fresh.sibling();
        std::unique_ptr<table::Table> other_station;
        if (c.arrange) {
            c.arrange(fresh);
        } else {
            other_station = fresh.db.open_other("26/03/dowod.dbf");
        }
        const std::vector<std::string> folder_before = fresh.month_folder();
        const std::string before = fresh.bytes_of(kMonthFiles);
        EXPECT_FALSE(fresh.transfer("PT ", "PN "));
        EXPECT_EQ(fresh.standing(), c.message);
        EXPECT_EQ(fresh.bytes_of(kMonthFiles), before);
        EXPECT_EQ(fresh.month_folder(), folder_before);
    }
}

}  // namespace
}  // namespace vq5::tasks::testing
