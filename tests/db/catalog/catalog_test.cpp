// The table catalogue: the default installation's stock-item, document header and document
// line tables field by field, the marker files and company names that add, drop or widen
// fields, the index files with their keys, and a description TWORZ reads back as the same
// fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/primitives/structure_description.h"
#include "support/case_name.h"

namespace vq5::db {
namespace {

// "NAME T W.D" per field, separated by blanks: easy to hold against a layout on paper.
std::string listing(const std::vector<table::FieldDef>& fields) {
    std::string out;
    for (const table::FieldDef& f : fields) {
        if (!out.empty()) out += ' ';
        out += f.name + ' ' + f.type + ' ' + std::to_string(f.width) + '.' +
               std::to_string(f.decimals);
    }
    return out;
}

// Returns the one matching field as a listing, or "" when the list has no field of that name.
std::string field_of(const std::vector<table::FieldDef>& fields, const std::string& name) {
    for (const table::FieldDef& f : fields) {
        if (f.name == name) return listing({f});
    }
    return "";
}

// Every site starts in month "26\\03" with no table_fields set; callers that need them set them
// afterwards.
Site site_with(std::vector<std::string> files, std::string nodb = "HURTOWNIA") {
    Site s;
    s.files.insert(files.begin(), files.end());
    s.nodb = std::move(nodb);
    s.month = "26\\03";
    return s;
}

// The site is taken by copy, so deciding flags never changes the caller's site. The flags must be
// decided before stock_item_fields reads them.
std::vector<table::FieldDef> stock_fields_for(Site s) {
    decide_stock_item_flags(s);
    return stock_item_fields(s);
}

// document_table's result is dereferenced unchecked, so the name must be one the catalogue knows,
// such as "dow" or "dowod".
std::vector<table::FieldDef> documents(std::string_view table, const Site& s) {
    return table_fields(*document_table(table), s);
}

TEST(Catalog, DefaultStockItemTable) {
    // The default stock-item table, with no marker files and the HURTOWNIA name. Any change to its
    // fields or their order changes this string.
    EXPECT_EQ(listing(stock_fields_for(site_with({}))),
              "MAG C 1.0 INDEKS C 8.0 NAZWA C 30.0 JM C 3.0 SWW C 8.0 PKWIU C 10.0 "
              "CENA_01 N 16.6 CENA0 N 16.6 CENA_PZ N 16.6 CENA_UZ N 12.2 PODATEK0 C 2.0 "
              "UPUST0 N 6.2 ODB C 8.0 N_BO_I N 19.3 N_BO_W N 19.2 N_P_I N 19.3 N_R_I N 19.3 "
              "B_BO_I N 19.3 B_BO_W N 19.4 B_P_I N 19.3 B_P_W N 19.2 B_R_I N 19.3 "
              "B_R_I_SD N 19.3 B_R_W N 19.2 CENA N 14.2 CENA2 N 14.2 WALUTA C 3.0 "
              "CENAM N 14.2 CENA2M N 14.2 ILOSC N 19.3 REZERWA N 15.3 REZERWA0 N 15.3 "
              "REZERWA9 N 15.3 OP N 7.2 OPA_MAG1 C 1.0 OPA_ILO1 N 4.2 OPA_MAG2 C 1.0 "
              "OPA_ILO2 N 2.0 OPA_MAG3 C 1.0 OPA_ILO3 N 4.0 T_W_O_K C 8.0 PODGRUPA C 8.0 "
              "GR_TOW C 2.0 OFERTA C 1.0 PMIN N 6.0 PMAX N 6.0 PZAM N 6.0 S_Z_PZ C 1.0 "
              "DATA_PZ D 8.0 RD_PZ C 3.0 NRD_PZ C 8.0 TEZ_PZ N 3.0 ILOSC_PZ N 14.3 "
              "DATA_SD D 8.0 ILOSC_SD N 14.3 DATA_BO D 8.0 DATA_ZB D 8.0 TEZ N 4.0 "
              "ATEST C 23.0 PRODUCENT C 20.0 KRAJ C 10.0 KIER C 3.0 NR_SERII C 13.0 "
              "CENA_ZB N 16.6 DATA_INI D 8.0 DATA D 8.0");
}

TEST(Catalog, DefaultDocumentLineTable) {
    EXPECT_EQ(listing(documents("dow", site_with({}))),
              "R_P C 1.0 S_Z C 1.0 RD C 3.0 NRD C 8.0 DATA D 8.0 MAG C 1.0 LP C 3.0 KTO C 1.0 "
              "ODB C 8.0 INDEKS C 8.0 NAZWA C 30.0 NAZWA_EX C 30.0 JM C 3.0 UPUST0 N 5.1 "
              "CENA0 N 16.6 CENA N 16.6 NB C 1.0 ILOSC N 15.3 WARTOSC N 18.2 PODATEK0 C 2.0 "
              "PODATEK N 14.2 KOMU C 1.0 AUTO C 8.0 SWW C 8.0 PKWIU C 10.0 DOLAR_I N 14.2 "
              "NR C 1.0 CENA_N N 14.2 CENA_B N 14.2");
}

TEST(Catalog, DefaultDocumentHeaderTable) {
    EXPECT_EQ(listing(documents("dowod", site_with({}))),
              "R_P C 1.0 S_Z C 1.0 RD C 3.0 NRD C 8.0 DATA D 8.0 DATA_WYD D 8.0 MAG C 1.0 "
              "KTO C 1.0 ODB C 8.0 NIP_KRAJ C 2.0 REGON C 13.0 NODB C 50.0 NODB1 C 50.0 "
              "UODB C 25.0 KODB C 6.0 MODB C 20.0 ODBIORCA C 254.0 ODBIORC1 C 50.0 "
              "WARTOSC0 N 16.2 NETTO N 18.4 VAT N 14.4 RESZTA N 14.2 RESZTA0 C 2.0 "
              "RESZTA_P N 10.2 SPZ C 1.0 TEZ N 4.0 KWOTA N 16.2 ZAP C 1.0 OPERATOR C 1.0 "
              "KIER C 3.0 KOMU C 8.0 AUTO C 8.0 OPA N 14.2 JEZYK C 1.0 WALUTA_X C 1.0 "
              "WALUTA C 3.0 KURS N 12.6 DATA_KURSU D 8.0 DOLAR N 14.2 KURS_1 N 12.6 "
              "DATA_FA D 8.0 JPK_XX C 20.0 TYP_DOK C 6.0 KSEF C 36.0 KSEF_TN C 1.0 "
              "R_RD C 3.0 R_NRD C 8.0 R_DATA D 8.0 R_CZAS C 8.0");
}

// A switch and what it does to one field of one table ("" when the field is not there).
struct SwitchCase {
    // Printed on failure to tell the cases apart.
    const char* what;
    std::vector<std::string> files;
    // Left empty to mean "HURTOWNIA" (see the test body).
    std::string nodb;
    // "as" stands for the stock-item table. Any other value is a document table name.
    std::string table;
    std::string field;
    std::string expected;
};

class CatalogSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CatalogSwitch, ChangesTheField) {
    const SwitchCase& c = GetParam();
    const Site s = site_with(c.files, c.nodb.empty() ? "HURTOWNIA" : c.nodb);
    // "as" goes through stock_fields_for, so its flags are decided. Document tables are read with
    // the flags left undecided.
    const auto fields = c.table == "as" ? stock_fields_for(s) : documents(c.table, s);
    EXPECT_EQ(field_of(fields, c.field), c.expected) << c.what;
}

// Among bar-code markers the widest present wins: KOD18 over KOD16, and KOD20 over KOD14. Each
// width case also carries KOD13.TXT. Company-name cases show that nodb alone can add or drop
// fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogSwitch,
    ::testing::Values(
        SwitchCase{"no bar codes by default", {}, "", "as", "KOD13", ""},
        SwitchCase{"KOD13.TXT", {"KOD13.TXT"}, "", "as", "KOD13", "KOD13 C 13.0"},
        SwitchCase{"KOD14", {"KOD13.TXT", "KOD14.TXT"}, "", "as", "KOD13", "KOD13 C 14.0"},
        SwitchCase{"KOD16", {"KOD13.TXT", "KOD16.TXT"}, "", "as", "KOD13", "KOD13 C 16.0"},
        SwitchCase{"KOD18 over KOD16",
                   {"KOD13.TXT", "KOD16.TXT", "KOD18.TXT"},
                   "",
                   "as",
                   "KOD13",
                   "KOD13 C 18.0"},
        SwitchCase{"KOD20 wins",
                   {"KOD13.TXT", "KOD14.TXT", "KOD20.TXT"},
                   "",
                   "as",
                   "KOD13",
                   "KOD13 C 20.0"},
        SwitchCase{"display code as wide",
                   {"KOD13DIS.TXT", "KOD18.TXT"},
                   "",
                   "as",
                   "KOD13DISP",
                   "KOD13DISP C 18.0"},
        SwitchCase{"no batches by default", {}, "", "as", "PARTIA4", ""},
        SwitchCase{"PARTIA.TXT", {"PARTIA.TXT"}, "", "as", "PARTIA4", "PARTIA4 C 5.0"},
        SwitchCase{
            "PARTIA10.TXT", {"PARTIA.TXT", "PARTIA10.TXT"}, "", "as", "PARTIA", "PARTIA C 10.0"},
        SwitchCase{"batch line", {"PARTIA.TXT"}, "", "dow", "TPS_P", "TPS_P D 8.0"},
        SwitchCase{"VAT_13_5 items", {"VAT_13_5.TXT"}, "", "as", "PODATEK0", "PODATEK0 C 4.0"},
        SwitchCase{"VAT_13_5 lines", {"VAT_13_5.TXT"}, "", "dow", "PODATEK0", "PODATEK0 C 4.0"},
        SwitchCase{"KAMBLER lines", {"KAMBLER.TXT"}, "", "dow", "W5_CZAS", "W5_CZAS C 5.0"},
        SwitchCase{"KAMBLER headers", {"KAMBLER.TXT"}, "", "dowod", "Y_WAGA", "Y_WAGA N 12.2"},
        SwitchCase{"no offer flag at DRENO", {}, "DRENO S.A.", "as", "OFERTA", ""},
        SwitchCase{"CENA3 by company", {}, "MOLDREN", "as", "CENA3", "CENA3 N 14.2"},
        SwitchCase{"weights by company", {}, "VIVOD", "as", "WAGA_OPA", "WAGA_OPA C 1.0"},
        SwitchCase{"raw materials", {"SUR.TXT"}, "", "as", "SUR", "SUR C 8.0"},
        SwitchCase{"long receivers", {"ZAZO.TXT"}, "", "dowod", "ODBIORC1", "ODBIORC1 C 254.0"},
        SwitchCase{"vouchers", {}, "VAVAV O.O", "dowod", "B05", "B05 N 2.0"},
        SwitchCase{"address by company", {}, "VIVOD", "dowod", "NR_ZAM", "NR_ZAM C 30.0"},
        SwitchCase{"advance invoices", {"FV_ZAL.TXT"}, "", "dowod", "V07", "V07 N 12.2"},
        SwitchCase{"names of 46", {"NAZWA46.TXT"}, "", "dow", "NAZWA1", "NAZWA1 C 16.0"}),
    vq5::testing::NamedByWhat());

TEST(Catalog, BarCodesFollowTheStockTableIntoTheLines) {
    // Flags decided on the stock site carry the bar-code width into the line table. A site with
    // only KOD16.TXT and no decided flags gives the lines no KOD13 at all.
    Site s = site_with({"KOD13.TXT", "KOD16.TXT"});
    decide_stock_item_flags(s);
    EXPECT_EQ(field_of(documents("dow", s), "KOD13"), "KOD13 C 16.0");
    EXPECT_EQ(field_of(documents("dow", site_with({"KOD16.TXT"})), "KOD13"), "");
}

TEST(Catalog, StockItemIndexFilesFollowTheTable) {
    Site plain = site_with({});
    // The plain site has two files, with the name key second.
    EXPECT_EQ(stock_item_indexes(plain).size(), 2u);
    EXPECT_EQ(stock_item_indexes(plain)[1].file, "as2");
    EXPECT_EQ(stock_item_indexes(plain)[1].key, "nazwa");

    // table_fields is set by hand without deciding flags. The five files come in a fixed order:
    // the bar-code key takes second place, ahead of the name key, and as4 and the atest key
    // follow.
    Site coded = site_with({"AS_GRUPA.TXT", "AS_ATEST.TXT", "KOD13.PIC"});
    coded.table_fields = {"KOD13", "T_W_O_K"};
    const auto files = stock_item_indexes(coded);
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].key, "mag+indeks");
    EXPECT_EQ(files[1].key, "DESCEND(kod13)+mag+indeks");
    EXPECT_EQ(files[2].key, "nazwa");
    EXPECT_EQ(files[3].file, "as4");
    EXPECT_EQ(files[3].key, "t_w_o_k+mag+indeks");
    EXPECT_EQ(files[4].key, "atest+mag+indeks");

    Site zizar = site_with({}, "ZIZAR");
    // ZIZAR folds mag into the descending bar-code key; every other site tested keeps kod13 alone.
    EXPECT_EQ(bar_code_key(zizar), "DESCEND(kod13+mag)");
    EXPECT_EQ(bar_code_key(site_with({})), "DESCEND(kod13)");
}

TEST(Catalog, DocumentHeaderIndexesWithTheTorvelSwitch) {
    const DocumentTable& dowod = *document_table("dowod");
    EXPECT_EQ(table_indexes(dowod, site_with({})).size(), 2u);
    // TORVEL.TXT appends a third header index after the two defaults rather than replacing one.
    const auto files = table_indexes(dowod, site_with({"TORVEL.TXT"}));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2].file, "dowod3");
    EXPECT_EQ(files[2].key, "UPPER(odbiorc1)+STR(RECNO(),5)");
}

TEST(Catalog, DescriptionReadsBackAsTheSameFields) {
    // For all three tables, describing the fields and parsing the text back must give the same
    // table name and the same listing.
    Site s = site_with({"PARTIA.TXT", "KOD13.TXT", "KOD20.TXT"});
    decide_stock_item_flags(s);
    for (const auto& fields : {stock_item_fields(s), documents("dow", s), documents("dowod", s)}) {
        const StructureDescription d = parse_structure_description(describe("26\\03\\x", fields));
        EXPECT_EQ(d.table, "26\\03\\x");
        EXPECT_EQ(listing(d.fields), listing(fields));
    }
    // Names are padded to 10 characters and widths and decimals right-aligned in 3:
    // {"MAG",'C',1,0} gives "as,MAG       ,C,  1,  0".
    EXPECT_EQ(describe("as", {{"MAG", 'C', 1, 0}}), "as,MAG       ,C,  1,  0");
    const std::string as = layout_description("26\\03\\as", stock_item_layout(), s);
    // The first 50 characters are the 8-character table name plus two 21-character field entries,
    // MAG and INDEKS.
    EXPECT_EQ(as.substr(0, 50), "26\\03\\as,MAG       ,C,  1,  0,INDEKS    ,C,  8,  0");
    EXPECT_EQ(listing(parse_structure_description(as).fields), listing(stock_item_fields(s)));
}

TEST(Catalog, WidthTextsForOtherPrograms) {
    // KOD14 gives the bar-code width as text: "13" by default, and the widest marker otherwise
    // ("20" over KOD16). PARTIA5 pads to two characters, so 5 becomes " 5".
    EXPECT_EQ(KOD14(site_with({})), "13");
    EXPECT_EQ(KOD14(site_with({"KOD14.TXT"})), "14");
    EXPECT_EQ(KOD14(site_with({"KOD16.TXT", "KOD20.TXT"})), "20");
    EXPECT_EQ(PARTIA5(site_with({})), " 5");
    EXPECT_EQ(PARTIA5(site_with({"PARTIA10.TXT"})), "10");
}

TEST(Catalog, TransferQueueAndItsArchive) {
    EXPECT_EQ(listing(layout_fields(*auxiliary_table("pp").layout, site_with({}))),
              "O_NODB C 27.0 O_NODB1 C 27.0 O_LK C 2.0 O_NRBO C 8.0 O_NRBO1 C 17.0 "
              "O_NRBO_R C 7.0 WP C 2.0 WALUTA_X C 1.0 WALUTA C 3.0 KWOTA C 12.0 Z_NRBO C 27.0 "
              "Z_NODB C 27.0 Z_NODB1 C 27.0 TYTUL C 27.0 TYTUL1 C 27.0 DATA D 8.0 CZAS C 8.0 "
              "OPERATOR C 1.0 DATA_2 D 8.0 CZAS_2 C 8.0 OPERATOR_2 C 1.0 PRIORYTET C 1.0 "
              "ZNACZEK C 1.0 DATA_DR D 8.0 ODB C 8.0");
    // The archive name comes from the month folder: "26\\03" gives "PP2026".
    EXPECT_EQ(transfer_archive_name("26\\03"), "PP2026");
}

// The smaller tables with the switches that add or widen their fields.
TEST(Catalog, AuxiliaryTables) {
    // Each call uses the default nodb "HURTOWNIA" and month "26\\03", with only the marker files
    // varying.
    auto fields = [](std::string_view table, std::vector<std::string> files) {
        return listing(layout_fields(*auxiliary_table(table).layout, site_with(files)));
    };
    EXPECT_EQ(fields("opak", {}), "MAG C 1.0 NAZWA C 30.0 CENA N 6.2 X C 1.0");
    EXPECT_EQ(fields("opak", {"OPAK_GAL.TXT"}),
              "MAG C 1.0 NAZWA C 30.0 CENA N 6.2 MAG_OPA C 1.0 INDEKS C 8.0 X C 1.0");
    // KOD18.TXT on its own widens both code fields of as_zb to 18.
    EXPECT_EQ(fields("as_zb", {"KOD18.TXT"}),
              "KOD13DISP C 18.0 KOD13 C 18.0 MAG C 1.0 INDEKS C 8.0 NAZWA C 30.0 JM C 3.0 "
              "ILOSC N 6.0");
    EXPECT_EQ(fields("wal", {}), "WALUTA C 3.0 DATA D 8.0 KURS N 12.6 DATA_KURSU D 8.0");
    EXPECT_EQ(fields("dostawcy", {}),
              "DATA D 8.0 WIEPRZOWE C 100.0 WOLOWE C 100.0 DROBIOWE C 100.0 KACZE C 100.0 "
              "INDYCZE C 100.0");
    EXPECT_EQ(fields("as_ex0", {}), "JEZYK C 1.0");
    EXPECT_EQ(fields("as_ex", {}),
              "JEZYK C 1.0 MAG C 1.0 INDEKS C 8.0 NAZWA C 30.0 NAZWA_EX C 30.0");
    // PARTIA10.TXT widens PARTIA to 10 in partia20 too.
    EXPECT_EQ(fields("partia20", {"PARTIA10.TXT"}),
              "MAG C 1.0 INDEKS C 8.0 DATA_P D 8.0 PARTIA C 10.0 TPS_P D 8.0 ILOSC_P N 10.3 "
              "ILOSC_WYD N 10.3 X C 1.0");
    // Index keys are read straight from the catalogue entry, without a site.
    EXPECT_EQ(auxiliary_table("wal").indexes[0].key, "waluta+DESCEND(DTOS(data))");
    EXPECT_EQ(auxiliary_table("partia20").indexes[1].key, "mag+indeks+partia");
    // auxiliary_table still returns an entry for p23, but that entry has no layout.
    EXPECT_EQ(auxiliary_table("p23").layout, nullptr);
}

}  // namespace
}  // namespace vq5::db
