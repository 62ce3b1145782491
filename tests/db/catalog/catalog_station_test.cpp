// The station's work tables in the catalogue: the document buffer field by field with the
// marker files that add or widen fields, the code and settlement buffers, where each lies,
// and which sites order the buffer's lines by price.
#include "db/catalog/catalog_station.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vq5::db {
namespace {

// Builds one "NAME T W.D" entry per field, joined by blanks. For example, a character field of
// width 8 gives "INDEKS C 8.0".
std::string listing(const std::vector<table::FieldDef>& fields) {
    std::string out;
    for (const table::FieldDef& f : fields) {
        if (!out.empty()) out += ' ';
        out += f.name + ' ' + f.type + ' ' + std::to_string(f.width) + '.' +
               std::to_string(f.decimals);
    }
    return out;
}

// Each site is pinned to month "26\\03" and starts with empty table_fields. nodb defaults to
// "HURTOWNIA" and nodb1 to empty, and only the price-order cases override them.
Site site_with(const std::vector<std::string>& files, std::string nodb = "HURTOWNIA",
               std::string nodb1 = "") {
    Site s;
    s.files.insert(files.begin(), files.end());
    s.nodb = std::move(nodb);
    s.nodb1 = std::move(nodb1);
    s.month = "26\\03";
    return s;
}

// Returns "" when the layout yields no field of that name, which is how a case asserts that a
// field is absent.
std::string field_of(const Layout& layout, const Site& site, const std::string& name) {
    for (const table::FieldDef& f : layout_fields(layout, site)) {
        if (f.name == name) return listing({f});
    }
    return "";
}

TEST(StationCatalog, DefaultDocumentBuffer) {
    // The document buffer with no marker files. Any field added, dropped, moved or resized in the
    // default layout changes this string.
    EXPECT_EQ(listing(layout_fields(document_buffer_layout(), site_with({}))),
              "R_P C 1.0 S_Z C 1.0 RD C 3.0 NRD C 8.0 DATA D 8.0 MAG C 1.0 LP C 3.0 KTO C 1.0 "
              "ODB C 8.0 SPZ C 1.0 TEZ N 4.0 INDEKS C 8.0 NAZWA C 30.0 NAZWA_EX C 30.0 "
              "KOD_CN C 10.0 JM C 3.0 UPUST_01 N 5.1 UPUST0 N 5.1 CENA0 N 16.6 CENA N 16.6 "
              "NB C 1.0 ILOSC N 14.3 ILOSC_OPA N 14.3 WARTOSC N 18.2 PODATEK0 C 2.0 "
              "PODATEK N 14.2 BRUTTO N 18.2 ILOSC_WZ N 14.3 FE_CENA N 12.2 FE_WAL C 3.0 "
              "FE_KURS N 12.6 FE_NETTO N 12.2 KOMU C 1.0 SWW C 8.0 PKWIU C 10.0 "
              "DOLAR_I N 14.2 NR C 1.0 TRESC C 17.0 KOREKTA N 14.3 FISKALNA C 1.0 "
              "KOD13 C 13.0 DOST C 8.0 CENNIK C 1.0 T_W_O_K C 8.0 PODGRUPA C 8.0 "
              "PRODUCENT C 10.0 WAGA N 10.3 ILOSC_EDI N 14.3 CENA_EDI N 16.6 JM_EDI C 3.0 "
              "OD_DNIA D 8.0 DO_DNIA D 8.0 DATA_PZ D 8.0 CENA_PZ N 16.6 CENAM N 14.2 "
              "CENA_N N 14.2 CENA_B N 14.2 CENA2_OLD N 14.2 CENA2_NEW N 14.2");
}

// One set of marker files, the buffer field it should affect, and that field's expected listing
// ("" when the field must be absent).
struct BufferSwitch {
    std::vector<std::string> files;
    std::string field;
    std::string expected;
};

class DocumentBufferSwitch : public ::testing::TestWithParam<BufferSwitch> {};

TEST_P(DocumentBufferSwitch, ChangesTheField) {
    const BufferSwitch& c = GetParam();
    // The site carries the marker files and nothing else, so any difference from the default comes
    // from the files alone.
    EXPECT_EQ(field_of(document_buffer_layout(), site_with(c.files), c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentBufferSwitch,
    ::testing::Values(BufferSwitch{{}, "NAZWA1", ""},
                      BufferSwitch{{"NAZWA46.TXT"}, "NAZWA1", "NAZWA1 C 16.0"},
                      BufferSwitch{{}, "W5_CZAS", ""},
                      BufferSwitch{{"KAMBLER.TXT"}, "W5_CZAS", "W5_CZAS C 5.0"},
                      BufferSwitch{{"KAMBLER.TXT"}, "WYDANO", "WYDANO N 15.3"},
                      BufferSwitch{{"PARTIA.TXT"}, "PARTIA", "PARTIA C 5.0"},
                      BufferSwitch{{"PARTIA.TXT", "PARTIA10.TXT"}, "PARTIA", "PARTIA C 10.0"},
                      BufferSwitch{{"PARTIA20.TXT"}, "PARTIA2", "PARTIA2 C 5.0"},
                      BufferSwitch{{"PARTIA20.TXT"}, "TPS_P", ""},
                      BufferSwitch{{"OPAK.DBF"}, "VAT_CZAS", "VAT_CZAS C 5.0"},
                      BufferSwitch{{"INDEKS1.TXT"}, "INDEKS1", "INDEKS1 C 8.0"},
                      BufferSwitch{{"DD_WAGA.TXT"}, "WARTOSC0", "WARTOSC0 N 18.2"},
                      BufferSwitch{{}, "ATRYBUT", ""},
                      BufferSwitch{{"VAT_13_5.TXT"}, "PODATEK0", "PODATEK0 C 4.0"},
                      BufferSwitch{{"KOD18.TXT"}, "KOD13", "KOD13 C 18.0"},
                      BufferSwitch{{"VUVIV.TXT"}, "NR_SERII", "NR_SERII C 13.0"},
                      BufferSwitch{{"NRPARTII.TXT"}, "NRPARTII", "NRPARTII C 30.0"},
                      BufferSwitch{{"UWAGI.DOW"}, "UWAGI", "UWAGI C 50.0"},
                      BufferSwitch{{"PROWIZJA.TXT"}, "PROWIZJA", "PROWIZJA N 10.2"}),
    [](const ::testing::TestParamInfo<BufferSwitch>& info) {
        // Each file is appended with a leading "_", or "_default" when there are none. For
        // example, PARTIA with PARTIA.TXT and PARTIA10.TXT gives "PARTIA_PARTIA.TXT_PARTIA10.TXT"
        // before case_name. The field and file combination must therefore be unique across the
        // cases.
        std::string files;
        for (const std::string& f : info.param.files) files += "_" + f;
        return vq5::testing::case_name(info.param.field + (files.empty() ? "_default" : files));
    });

TEST(StationCatalog, CodeAndSettlementBuffers) {
    // The code and settlement buffers take no switches here; they are checked only against a site
    // with no marker files.
    EXPECT_EQ(listing(layout_fields(code_buffer_layout(), site_with({}))),
              "RD C 3.0 NRD C 8.0 MAG C 1.0 INDEKS C 8.0 KOD_QR C 67.0 X C 1.0");
    EXPECT_EQ(listing(layout_fields(settlement_buffer_layout(), site_with({}))),
              "R_P C 1.0 RD C 3.0 NRD C 8.0 DATA D 8.0 MAG C 1.0 TRESC C 17.0 KTO C 1.0 "
              "ODB C 8.0 OBWN N 14.2 OBMA N 14.2 TERMIN D 8.0 SPZ C 1.0 TEZ N 4.0 ZAP C 1.0");
    // The code buffer is ordered by mag, then indeks, then record number, so lines with the same
    // item keep the order in which they were added.
    EXPECT_EQ(code_buffer_key(), "mag+indeks+STR(RECNO(),4)");
}

TEST(StationCatalog, FilesOfAStation) {
    // The station number is written with two digits, so 3 gives "d03". With the second argument
    // true, the document buffer moves from the relative rob folder to the absolute C:\ROB path.
    EXPECT_EQ(document_buffer_file(3, false), "rob\\d03");
    EXPECT_EQ(document_buffer_file(12, true), "C:\\ROB\\d12");
    EXPECT_EQ(code_buffer_file(3), "rob\\dd_qr03");
    EXPECT_EQ(settlement_buffer_file(41), "rob\\fa_n41");
}

// what labels the case in failure messages. j_rabat_as is the second input to both the predicate
// and the key.
struct PriceSplit {
    const char* what;
    Site site;
    std::string j_rabat_as;
    bool split;
};

class BufferOrder : public ::testing::TestWithParam<PriceSplit> {};

TEST_P(BufferOrder, ByPriceWhereTheSiteSplitsItems) {
    const PriceSplit& c = GetParam();
    // The predicate and the key are checked together, so they cannot disagree: the key gains
    // STR(cena,10,2) exactly when split is true.
    EXPECT_EQ(splits_items_by_price(c.site, c.j_rabat_as), c.split) << c.what;
    EXPECT_EQ(document_buffer_key(c.site, c.j_rabat_as),
              c.split ? "mag+indeks+STR(cena,10,2)+lp" : "mag+indeks+lp")
        << c.what;
}

// VID and ZUZ split only when found in nodb. VARUVIZA splits whether it is split across both lines
// or sits wholly in nodb1, but VID in nodb1 alone does not. With no name match, j_rabat_as "N"
// splits and "T" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BufferOrder,
    ::testing::Values(
        PriceSplit{"plain", site_with({}), "", false},
        PriceSplit{"VID in the name", site_with({}, "VIDOK"), "", true},
        PriceSplit{"ZUZ in the name", site_with({}, "ZUZA S.C."), "", true},
        PriceSplit{"VARUVIZA across both lines", site_with({}, "HURT VARU", "VIZA"), "", true},
        PriceSplit{"VARUVIZA only in the second line", site_with({}, "HURT", "VARUVIZA"), "", true},
        PriceSplit{"VID only in the second line", site_with({}, "HURT", "VID"), "", false},
        PriceSplit{"VEVA.TXT", site_with({"VEVA.TXT"}), "", true},
        PriceSplit{"ZAZO.TXT", site_with({"ZAZO.TXT"}), "", true},
        PriceSplit{"DD_CENA.TXT", site_with({"DD_CENA.TXT"}), "", true},
        PriceSplit{"discounts per item off", site_with({}), "N", true},
        PriceSplit{"discounts per item on", site_with({}), "T", false}),
    vq5::testing::NamedByWhat());

}  // namespace
}  // namespace vq5::db
