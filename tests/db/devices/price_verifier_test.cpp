// The price verifiers' table and file: the export line by line (name padded to 30, bar code,
// price padded to 8, stock never negative), records without a price or a bar code left out,
// bar-code order; the load that keeps to one warehouse with WERYFIKA.MAG and takes the aliases
// of DAZADUR installations at their item's price; the item written after a sale; and the
// TOWARY.TXT the verifiers read replaced only by a complete export.
#include "db/devices/price_verifier.h"
#include "db/catalog/catalog_devices.h"
#include "db/devices/device_fixture.h"
#include "db/devices/price_verifier_export.h"
#include "db/primitives/net_use.h"
#include "db/sign_on_station.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/errors.h"
#include "state/first_values.h"

#include <fstream>
#include <sstream>

namespace vq5::db::devices {
namespace {

using testing::column;
using testing::DbSession;
using testing::Record;

// These are the stock fields the verifier reads. NAZWA is 40 wide, but the export pads or cuts it
// to 30.
const std::vector<table::FieldDef> kStock = {{"MAG", 'C', 1, 0},    {"INDEKS", 'C', 8, 0},
                                             {"NAZWA", 'C', 40, 0}, {"KOD13", 'C', 13, 0},
                                             {"CENA2", 'N', 14, 2}, {"ILOSC", 'N', 19, 3}};

// Stock defaults to 5, so only the tests that care give it.
Record item(const char* mag, const char* indeks, const char* name, const char* code, double price,
            double stock = 5) {
    return {{"MAG", Value::text(mag)},          {"INDEKS", Value::text(indeks)},
            {"NAZWA", Value::text(name)},       {"KOD13", Value::text(code)},
            {"CENA2", Value::number(price, 2)}, {"ILOSC", Value::number(stock, 3)}};
}

struct Directory {
    explicit Directory(const std::string& company = "HURTOWNIA") {
        state::create_public_variables(db.s());
        db.s().vars().set("STACJA", Value::number(4));
        db.s().vars().set("HH", Value::text("26\\03"));
        // The "(W)" in the name switches the verifier on. The last-but-two test shows that "SKLEP"
        // alone refuses it.
        db.s().vars().set("J_NAZWA", Value::text("SKLEP (W)"));
        testing::make_company(db.path("firma.dbf"), testing::slots_with({4}), company);
        db.s().areas().select(1);
        // firma is open in area 1, the area the export test expects to be current again
        // afterwards.
        EXPECT_TRUE(NET_USE(db.s(), "firma", "firma", false, 1));
    }

    // The stock table open in area 2 as `as`, on its first item of warehouse `mag`.
    void stock(const std::vector<Record>& items, const char* mag = "1") {
        testing::write_table(db, "26/03/as.dbf", kStock, items);
        db.s().areas().select(2);
        ASSERT_TRUE(NET_USE(db.s(), "26\\03\\as", "as", false, 1));
        table::Area& as = db.s().areas().current();
        // The stock table is indexed on mag+indeks and then sought to `mag`, so it sits on that
        // warehouse's first item. With WERYFIKA.MAG present, the load keeps to that warehouse.
        ASSERT_TRUE(as.create_index(db.path("26/03/as.ntx"), "mag+indeks").ok());
        ASSERT_TRUE(as.seek(Value::text(mag)).ok());
    }

    std::string file(const std::string& relative) {
        std::ifstream in(db.path(relative), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    DbSession db;
};

TEST(PriceVerifierExport, OneLinePerPricedBarCodeInBarCodeOrder) {
    struct Case {
        const char* what;
        bool with_stock;
        std::string expected;
    };
    // The name is padded to 30 ("ABC" plus 27 spaces), then comes the bar code, then the price
    // padded to 8. The stock column is right-aligned in 12, and A1's -4 is shown as 0.00.
    // 2000000000017 comes before 5900000000007 even though Z1 was stocked first, so the order
    // follows the code.
    const std::vector<Case> cases = {
        {"without stock", false,
         "ABC" + std::string(27, ' ') + ";2000000000017;12.50   ;\r\n" + "ZZZ" +
             std::string(27, ' ') + ";5900000000007;3.00    ;\r\n"},
        {"with stock", true,
         "ABC" + std::string(27, ' ') + ";2000000000017;12.50   ;        0.00;\r\n" + "ZZZ" +
             std::string(27, ' ') + ";5900000000007;3.00    ;        7.25;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Directory d;
        // The only difference between the cases is whether WERYFIKA.ILO is present.
        if (c.with_stock) d.db.tree().file("WERYFIKA.ILO", "x");
        d.db.tree().file("WERYFIKA.NEW", "x");
        d.stock({item("1", "Z1", "ZZZ", "5900000000007", 3, 7.25),
                 item("1", "A1", "ABC", "2000000000017", 12.5, -4),
                 item("1", "B1", "BEZ CENY", "2000000000024", 0),
                 item("1", "C1", "BEZ KODU", "", 8)});
        // The load leaves out B1, priced 0, and C1, without a code, so only two lines can reach
        // the export.
        ASSERT_TRUE(JEST_WERYFIKATOR(d.db.s(), "KASUJ"));
        // a record priced 0 that the load itself would not write, e.g. from an older load
        table::Area& tow = d.db.s().areas().area(kVerifierArea);
        // A zero-priced record is written straight into the table, so the expected output proves
        // that the export itself drops it. The record is unlocked and the area closed so that the
        // export opens the table on its own.
        ASSERT_TRUE(tow.append_blank().ok());
        ASSERT_TRUE(tow.set("KODPASK", Value::text("1111111111111")).ok());
        ASSERT_TRUE(tow.set("NAZWA", Value::text("STARA")).ok());
        ASSERT_TRUE(tow.set("CENA", Value::text("      0.00")).ok());
        ASSERT_TRUE(tow.table().unlock().ok());
        ASSERT_TRUE(d.db.s().areas().close(kVerifierArea).ok());

        // Area 1 is selected before the call and checked afterwards to be selected again.
        d.db.s().areas().select(1);
        // Without "KASUJ" the call exports. Both the verifiers' TOWARY.TXT and the station's own
        // ROB copy must match.
        ASSERT_TRUE(DO_WERYFIKATORA(d.db.s(), ""));
        EXPECT_EQ(d.file("WERYFIKA/TOWARY.TXT"), c.expected);
        EXPECT_EQ(d.file("ROB/WERYFI04.TXT"), c.expected);
        EXPECT_EQ(d.db.s().areas().current_number(), 1) << "the caller's area";
        // The export leaves the verifier area closed.
        EXPECT_FALSE(d.db.s().areas().area(kVerifierArea).in_use());
    }
}

TEST(PriceVerifierExport, TheVerifiersFileIsReplacedOnlyByACompleteExport) {
    Directory d;
    d.stock({item("1", "A1", "ABC", "2000000000017", 12.5)});
    ASSERT_TRUE(JEST_WERYFIKATOR(d.db.s(), "KASUJ"));
    d.db.tree().file("WERYFIKA/TOWARY.TXT", "the verifiers' last file\r\n");
    // the station's own file cannot be written: a folder lies where it belongs
    d.db.tree().folder("ROB/WERYFI04.TXT");
    EXPECT_TRUE(export_verifier(d.db.s(), "WERYFIKA\\TOWARY.TXT"));
    EXPECT_EQ(d.file("WERYFIKA/TOWARY.TXT"), "the verifiers' last file\r\n");
    EXPECT_EQ(d.db.s().console().last_message(), "Blad zapisu ROB\\WERYFI04.TXT");
}

TEST(PriceVerifierLoad, KeepsToTheItemsWarehouseWithWeryfikaMag) {
    Directory d;
    // WERYFIKA/m_indeks.txt is one of the marker files that choose the table's fields (see the
    // dbfread test). WERYFIKA.MAG keeps the load to one warehouse.
    d.db.tree().file("WERYFIKA.MAG", "x");
    d.db.tree().file("WERYFIKA/m_indeks.txt", "x");
    d.stock(
        {item("1", "A1", "JEDEN", "2000000000017", 1), item("2", "A2", "DWA", "2000000000024", 2),
         item("2", "B2", "TRZY", "2000000000031", 3)},
        "2");
    ASSERT_TRUE(DO_WERYFIKATORA(d.db.s(), "KASUJ"));
    EXPECT_EQ(column(d.db, "WERYFIKA/tow.dbf", "MAG"), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(column(d.db, "WERYFIKA/tow.dbf", "INDEKS"), (std::vector<std::string>{"A2", "B2"}));
    // The load puts the stock table back on A2, where the seek left it. INDEKS reads back padded
    // to its width of 8.
    EXPECT_EQ(d.db.s().areas().area(2).table().text("INDEKS"), "A2      ")
        << "the stock table back on the caller's item";
    EXPECT_TRUE(table::check_ntx(d.db.path("WERYFIKA/tow.ntx")).ok());
}

TEST(PriceVerifierLoad, DazadurAliasesCarryTheirItemsPrice) {
    // A company named DAZADUR makes the load also read the aliases in as_zb.dbf.
    Directory d("DAZADUR SP. Z O.O.");
    d.stock({item("1", "A1", "MLEKO", "2000000000017", 4.2)});
    testing::write_table(d.db, "as_zb.dbf",
                         {{"KOD13DISP", 'C', 13, 0},
                          {"KOD13", 'C', 13, 0},
                          {"MAG", 'C', 1, 0},
                          {"INDEKS", 'C', 8, 0},
                          {"NAZWA", 'C', 30, 0},
                          {"JM", 'C', 3, 0},
                          {"ILOSC", 'N', 6, 0}},
                         {{{"KOD13DISP", Value::text("5901234123457")},
                           {"KOD13", Value::text("2000000000017")},
                           {"MAG", Value::text("1")},
                           {"INDEKS", Value::text("A1")},
                           {"NAZWA", Value::text("MLEKO ZGRZEWKA")}},
                          {{"KOD13DISP", Value::text("5901234123464")},
                           {"MAG", Value::text("1")},
                           {"INDEKS", Value::text("NIEMA")},
                           {"NAZWA", Value::text("BEZ TOWARU")}}});
    // The first alias points through KOD13 and INDEKS to A1, so it is loaded under its own code
    // and name at MLEKO's 4.20. The second alias's item NIEMA is not in stock, so it is left out.
    // CENA is text right-aligned in 10.
    ASSERT_TRUE(DO_WERYFIKATORA(d.db.s(), "KASUJ"));
    EXPECT_EQ(column(d.db, "WERYFIKA/tow.dbf", "KODPASK"),
              (std::vector<std::string>{"2000000000017", "5901234123457"}));
    EXPECT_EQ(column(d.db, "WERYFIKA/tow.dbf", "NAZWA"),
              (std::vector<std::string>{"MLEKO", "MLEKO ZGRZEWKA"}));
    EXPECT_EQ(column(d.db, "WERYFIKA/tow.dbf", "CENA"),
              (std::vector<std::string>{"      4.20", "      4.20"}));
    // The load leaves area 22 closed.
    EXPECT_FALSE(d.db.s().areas().area(22).in_use());
}

TEST(PriceVerifierLoad, TheSoldItemIsWrittenWhereItDiffers) {
    Directory d;
    d.stock({item("1", "A1", "ABC", "2000000000017", 12.5)});
    ASSERT_TRUE(DO_WERYFIKATORA(d.db.s(), "KASUJ"));
    {
        // A separate handle changes the price on disk, locking and unlocking the record the way
        // another station would.
        auto stock = d.db.open_other("26/03/as.dbf");
        ASSERT_TRUE(stock->go_to(1).ok());
        ASSERT_TRUE(stock->lock_record(1));
        ASSERT_TRUE(stock->set(*stock->field_index("CENA2"), Value::number(13.99, 2)).ok());
        ASSERT_TRUE(stock->unlock().ok());
    }
    table::Area& as = d.db.s().areas().area(2);
    // Area 2 is put on the changed item, the one the call without "KASUJ" writes into tow.dbf.
    ASSERT_TRUE(as.go_to(1).ok());
    ASSERT_TRUE(DO_WERYFIKATORA(d.db.s(), ""));
    EXPECT_EQ(column(d.db, "WERYFIKA/tow.dbf", "CENA"), (std::vector<std::string>{"     13.99"}));
}

TEST(PriceVerifier, NoVerifierWithoutBarCodesOrItsSwitch) {
    Directory d;
    d.db.s().vars().set("J_NAZWA", Value::text("SKLEP"));
    d.stock({item("1", "A1", "ABC", "2000000000017", 12.5)});
    // Without "(W)" in the name even the "KASUJ" load refuses, and no tow.dbf is made.
    EXPECT_FALSE(DO_WERYFIKATORA(d.db.s(), "KASUJ"));
    d.db.s().vars().set("J_NAZWA", Value::text("SKLEP (W)"));
    d.db.tree().file("WERYFIKA.TXT", "x");
    EXPECT_FALSE(DO_WERYFIKATORA(d.db.s(), "")) << "WERYFIKA.TXT keeps the item writes off";
    EXPECT_FALSE(fs::file_exists(d.db.s().paths(), "weryfika\\tow.dbf"));
}

TEST(PriceVerifier, ATableHeldAloneElsewhereIsNamedTwiceAndTheLoadFails) {
    Directory d;
    d.stock({item("1", "A1", "ABC", "2000000000017", 12.5)});
    ASSERT_TRUE(DO_WERYFIKATORA(d.db.s(), "KASUJ"));
    // The message row is watched from here on, so only the messages of the failed load are
    // counted.
    std::vector<std::string>& seen = d.db.watch_message_row();
    // Another holder keeps tow.dbf open exclusively. The load reports the failed deletion once and
    // the block twice, then returns false.
    auto other = d.db.open_other("WERYFIKA/tow.dbf", fs::ShareMode::exclusive);
    EXPECT_FALSE(JEST_WERYFIKATOR(d.db.s(), "KASUJ"));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Niepowodzenie przy kasowaniu"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Weryfikacja blokowana ???"), 2);
}

TEST(PriceVerifierLoad, DebiansReaderSeesTheTableWithTheFieldsItsMarkersAskFor) {
    // The test is skipped where the Python dbfread reader is missing.
    if (!vq5::testing::have_dbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    Directory d;
    d.db.tree().file("WERYFIKA/m_indeks.txt", "x");
    d.db.tree().file("WERYFIKA.ILO", "x");
    // Both marker files are present, so the layout must equal price_verifier_fields(true, true).
    // The stock of -3 is written as 0.
    d.stock({item("1", "A1", "ABC", "2000000000017", 12.5, -3)});
    ASSERT_TRUE(DO_WERYFIKATORA(d.db.s(), "KASUJ"));
    EXPECT_EQ(testing::dbfread_layout(d.db.path("WERYFIKA/tow.dbf")),
              testing::layout_text(price_verifier_fields(true, true)));
    EXPECT_EQ(column(d.db, "WERYFIKA/tow.dbf", "ILOSC"), (std::vector<std::string>{"0.000000"}));
}

}  // namespace
}  // namespace vq5::db::devices
