// Every index key of the catalogue, for every site switch that changes a layout or a key:
// the keys the engine's plan takes from the record bytes are the evaluator's keys, record by
// record, on a table of the key's own layout filled with ordinary and odd values (lower case,
// code-page letters, numbers and dates written other than this engine writes them). The
// maintenance run builds, and the stations keep, every index through that plan.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_station.h"
#include "db/catalog/catalog_stock_items.h"
#include "platform/fs/fs_test_tree.h"
#include "platform/runtime/date.h"
#include "platform/table/key_expr.h"
#include "platform/table/table.h"
#include "platform/table/table_record_source.h"

namespace vq5::db {
namespace {

// The marker files and names the catalogue's layouts and keys look at.
const char* const kMarkers[] = {
    "ADRES.TXT",    "ADRESPLA.TXT", "AKCYZA.TXT",   "AS_ATEST.TXT", "AS_CENA.TXT",  "AS_CENY.TXT",
    "AS_GRUPA.TXT", "BONY.TXT",     "BUTY.TXT",     "CENA3.TXT",    "DD_CENA.TXT",  "DD_WAGA.TXT",
    "DOVUDEV.TXT",  "FV_ZAL.TXT",   "GRAM.JM",      "HEKTO.TXT",    "INDEKS1.TXT",  "KAMBLER.TXT",
    "KAMBLER2.TXT", "KOD13.PIC",    "KOD13.TXT",    "KOD13DIS.TXT", "KOD14.TXT",    "KOD16.TXT",
    "KOD18.TXT",    "KOD20.TXT",    "KOD_CN.TXT",   "KOD_QR.TXT",   "KWOTA2.TXT",   "LOJAL.TXT",
    "NAZWA1.AS",    "NAZWA46.TXT",  "NEW_IND.TXT",  "NODB2.TXT",    "NRPARTII.TXT", "NR_BANKU.TXT",
    "NR_SERII.TXT", "OPAK.DBF",     "OPAK_AAA.TXT", "OPAK_FO.TXT",  "OPAK_GAL.TXT", "PARTIA.TXT",
    "PARTIA10.TXT", "PARTIA20.TXT", "PROWIZJA.TXT", "RABAT.SD",     "REFUN.TXT",    "SPEC.TXT",
    "SUR.TXT",      "SUR_MAG.TXT",  "TARA.JM",      "TORVEL.TXT",   "UBYTEK.AS",    "UWAGI.DOW",
    "VAT_13_5.TXT", "VAZEV.TXT",    "VEVA.TXT",     "VIVOD.TXT",    "VUVIV.TXT",    "WAGA.TXT",
    "WAGA_FV.TXT",  "WAL.DBF",      "WAL.TXT",      "WZ_LONG.TXT",  "ZAZO.TXT",     "ZIZAR.TXT",
    "ZIZEDARA.TXT",
};
const char* const kNames[] = {"SELVANO",  "DRENO", "DUDEVEVUZ", "TRELBOK", "V U V I V",
                              "VARUVIZA", "VUVIV", "MOLDREN",   "O.O",     "VAVAV",
                              "VID",      "VIVOD", "ZIZAR",     "ZUZ",     "REVIRIV"};
const char* const kTableFields[] = {"KOD13", "NAZWA1", "SUR", "T_W_O_K", "WAGA_OPA"};

Site base_site() {
    Site s;
    s.nodb = "HURTOWNIA";
    s.month = "26\\03";
    return s;
}

// The default site, each switch alone, and all of them together.
std::vector<Site> every_site() {
    std::vector<Site> sites;
    sites.push_back(base_site());
    Site all = base_site();
    for (const char* m : kMarkers) {
        Site s = base_site();
        s.files.insert(m);
        sites.push_back(s);
        all.files.insert(m);
    }
    for (const char* n : kNames) {
        Site s = base_site();
        s.nodb = n;
        s.nodb1 = n;
        sites.push_back(s);
    }
    for (const char* f : kTableFields) {
        Site s = base_site();
        s.table_fields.insert(f);
        sites.push_back(s);
        all.table_fields.insert(f);
    }
    all.stock_fields.insert("WAGA");
    all.jest_kod13 = all.jest_sur = all.jest_waga = all.kambler = true;
    sites.push_back(all);
    for (Site& s : sites) decide_stock_item_flags(s);
    return sites;
}

struct KeyedTable {
    std::string name;  // the file, so that a key naming its own alias finds it
    std::vector<table::FieldDef> fields;
    std::string key;
};

// Every (layout, key) the catalogue gives over the sites, each once.
std::vector<KeyedTable> catalogue_keys() {
    std::map<std::string, KeyedTable> by_text;
    auto add = [&](std::string_view name, const std::vector<table::FieldDef>& fields,
                   const std::vector<IndexFile>& files) {
        for (const IndexFile& f : files) {
            std::string id = std::string(name) + "|" + f.key + "|";
            for (const table::FieldDef& d : fields)
                id += d.name + d.type + std::to_string(d.width) + "." + std::to_string(d.decimals);
            by_text.emplace(id, KeyedTable{std::string(name), fields, f.key});
        }
    };
    for (const Site& site : every_site()) {
        add("as", stock_item_fields(site), stock_item_indexes(site));
        for (const DocumentTable& t : document_tables()) {
            if (has_table(t, site)) add(t.name, table_fields(t, site), table_indexes(t, site));
        }
        for (const PartnerRegister& r : partner_registers())
            add(r.name, partner_fields(r.name, site), partner_indexes(r.name));
        for (const char* name :
             {"pp", "opak", "as_zb", "wal", "dostawcy", "as_ex0", "as_ex", "partia20"}) {
            const AuxiliaryTable& t = auxiliary_table(name);
            if (t.layout != nullptr) add(name, layout_fields(*t.layout, site), t.indexes);
        }
        for (const char* j_rabat_as : {"", "T", "N"}) {
            add("dd", layout_fields(document_buffer_layout(), site),
                {{"dd", document_buffer_key(site, j_rabat_as)}});
        }
        add("dd_qr", layout_fields(code_buffer_layout(), site), {{"dd_qr", code_buffer_key()}});
    }
    // The two tables whose layouts other programs set: the fields their keys name.
    add("p23", {{"WALUTA", 'C', 3}, {"KURS", 'N', 10, 4}}, auxiliary_table("p23").indexes);
    add("rabat", {{"ODB", 'C', 8}, {"MAG", 'C', 1}, {"INDEKS", 'C', 8}, {"RABAT", 'N', 6, 2}},
        auxiliary_table("rabat").indexes);
    std::vector<KeyedTable> out;
    for (auto& [id, k] : by_text) out.push_back(std::move(k));
    return out;
}

// Texts a field may hold: what the keys' choices compare with, lower case, code-page
// letters, blanks.
const char* const kTexts[] = {"P",  "S",  "0",         "1", "A",  "FV",
                              "fv", "WZ", "\xA5\x86z", "",  " x", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
                              "7",  "-"};
const double kNumbers[] = {0, 1.5, -1.5, 12345.678, -0.004, 1000000, 7, -12};

// Record i's values, and now and then bytes no station of ours writes.
void fill(table::Table& t, int i) {
    for (int f = 0; f < t.field_count(); ++f) {
        const table::Field& field = t.field(f);
        const int k = i * (f + 3) + f;
        switch (field.type) {
            case 'C':
                ASSERT_TRUE(t.set(f, Value::text(kTexts[k % std::size(kTexts)])).ok());
                break;
            case 'N':
                if (i % 7 == 3) {
                    std::string odd = i % 2 ? "1.5" : "-0";
                    odd.resize(std::max<std::size_t>(odd.size(), field.width), ' ');
                    ASSERT_TRUE(t.set_raw(f, odd.substr(0, field.width)).ok());
                } else {
                    ASSERT_TRUE(
                        t.set(f, Value::number(kNumbers[k % std::size(kNumbers)], field.decimals))
                            .ok());
                }
                break;
            case 'D':
                if (i % 5 == 4) {
                    ASSERT_TRUE(t.set_raw(f, i % 2 ? "20260230" : "2026x101").ok());
                } else {
                    ASSERT_TRUE(
                        t.set(f, k % 4 == 0 ? Value::empty_date()
                                            : Value::date(*make_date(2026, 1 + k % 12, 1 + k % 28)))
                            .ok());
                }
                break;
            case 'L':
                ASSERT_TRUE(t.set(f, Value::logical(k % 2 == 0)).ok());
                break;
            default:
                break;
        }
    }
}

TEST(CatalogueKeys, PlannedKeysAreTheEvaluatorsForEveryKeyOfEverySite) {
    const std::vector<KeyedTable> keyed = catalogue_keys();
    ASSERT_GT(keyed.size(), 40u);
    std::set<std::string> texts;
    for (const KeyedTable& k : keyed) texts.insert(k.key);
    fs::testing::TestTree dir;
    constexpr int kRecords = 70;
    int n = 0;
    for (const KeyedTable& k : keyed) {
        SCOPED_TRACE(k.name + ": " + k.key);
        const std::string folder = "t" + std::to_string(++n);
        dir.folder(folder);
        const std::string path = dir.path(folder + "/" + k.name + ".dbf");
        ASSERT_TRUE(table::create_table(path, k.fields).ok());
        auto opened = table::Table::open(path, fs::ShareMode::exclusive);
        ASSERT_TRUE(opened.ok());
        table::Table& t = *opened.value();
        for (int i = 0; i < kRecords; ++i) {
            ASSERT_TRUE(t.append_blank().ok());
            fill(t, i);
            if (::testing::Test::HasFatalFailure()) return;
        }
        ASSERT_TRUE(t.commit().ok());
        const table::TableRecordSource source(t);
        const table::KeyExprResult key = table::KeyExpr::compile(k.key, source);
        if (!key.ok()) {
            // Only a combination of switches no site has together may give a key longer
            // than an index holds (TORVEL.TXT's dowod3 on VEVA.TXT's 254-byte receiver).
            EXPECT_NE(key.error().message().find("too long"), std::string::npos)
                << key.error().message();
            continue;
        }
        EXPECT_TRUE(key->planned()) << "the plan takes nothing of this key from the bytes";
        for (std::uint32_t r = 1; r <= kRecords; ++r) {
            ASSERT_TRUE(t.go_to(r).ok());
            EXPECT_EQ(key->key(source), key->evaluated_key(source)) << "record " << r;
        }
    }
    RecordProperty("keys", static_cast<int>(texts.size()));
}

}  // namespace
}  // namespace vq5::db
