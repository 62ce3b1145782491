/*
 * Describes the stock-item table of a month folder and how its index files are chosen. The SUR,
 * WAGA, WAGA_OPA and KOD13 conditions read the Site's jest_ flags, which default to false, so
 * those fields are left out unless decide_stock_item_flags or other code sets the flags before
 * stock_item_fields resolves the layout. stock_item_indexes builds the files as, as2, as3 and on
 * in a fixed order, and raw_material_order finds which of them carries the raw-material key. KOD14
 * and PARTIA5 give the site's bar-code and batch widths as two-character texts.
 */
#include "db/catalog/catalog_stock_items.h"

#include "platform/runtime/text.h"

namespace vq5::db {

namespace {

// AS_CENY.TXT brings both quantity-and-price pairs together.
bool prices_by_quantity(const Site& s) {
    return s.file("AS_CENY.TXT");
}
// Both tests must hold: j_nazwa, upper-cased by upper_az, must contain OPAKOWANIA, and the Site's
// kambler flag must be set. It reads that flag, not the KAMBLER.TXT marker that has_kambler_marker
// tests.
bool packaging_returns(const Site& s) {
    return upper_az(s.j_nazwa).find("OPAKOWANIA") != std::string::npos && s.kambler;
}
// UBYTEK.AS brings all four UBYTEK fields together.
bool shrinkage(const Site& s) {
    return s.file("UBYTEK.AS");
}
// AKCYZA.TXT brings both excise rates, and it alone also gives KOD_CN.
bool excise(const Site& s) {
    return s.file("AKCYZA.TXT");
}
// GRAM.JM brings TOW_GRAM and TOW_JM; TOW_TARA has its own marker, TARA.JM.
bool unit_weights(const Site& s) {
    return s.file("GRAM.JM");
}

// Stock items of a month folder: one record per warehouse and item code.
const Layout kStockItems = {
    {"MAG", 'C', 1},
    {"INDEKS", 'C', 8},
    {"NAZWA", 'C', 30},
    {"NAZWA1", 'C', 40, 0,
     [](const Site& s) {
         // has_field keeps NAZWA1 whenever the table already has it, so a rebuild does not drop
         // the column. Without it, a match of the second name line or NAZWA1.AS adds the field.
         return s.has_field("NAZWA1") || s.name2_has("REVIRIV") || s.file("NAZWA1.AS");
     }},
    {"JM", 'C', 3},
    {"SWW", 'C', 8},
    {"PKWIU", 'C', 10},
    {"CENA_01", 'N', 16, 6},
    {"CENA0", 'N', 16, 6},
    {"CENA_PZ", 'N', 16, 6},
    {"CENA_UZ", 'N', 12, 2},
    {"PODATEK0", 'C', kVatWidth},
    {"UPUST0", 'N', 6, 2},
    {"ODB", 'C', 8},
    {"N_BO_I", 'N', 19, 3},
    {"N_BO_W", 'N', 19, 2},
    {"N_P_I", 'N', 19, 3},
    {"N_R_I", 'N', 19, 3},
    {"B_BO_I", 'N', 19, 3},
    {"B_BO_W", 'N', 19, 4},
    {"B_P_I", 'N', 19, 3},
    {"B_P_W", 'N', 19, 2},
    {"B_R_I", 'N', 19, 3},
    {"B_R_I_SD", 'N', 19, 3},
    {"B_R_W", 'N', 19, 2},
    {"CENA", 'N', 14, 2},
    {"CENA2", 'N', 14, 2},
    {"CENA3", 'N', 14, 2,
     [](const Site& s) {
         // Two company-name tests or CENA3.TXT give the third price.
         return s.nodb_has("MOLDREN") || s.nodb_has("VARUVIZA") || s.file("CENA3.TXT");
     }},
    {"WALUTA", 'C', 3},
    {"CENAM", 'N', 14, 2},
    {"CENA2M", 'N', 14, 2},
    {"ILOSC", 'N', 19, 3},
    {"REZERWA", 'N', 15, 3},
    {"REZERWA0", 'N', 15, 3},
    {"REZERWA9", 'N', 15, 3},
    {"REZERWA9W", 'N', 15, 3, [](const Site& s) { return s.file("ZIZEDARA.TXT"); }},
    {"ILOSC_1", 'N', 4, 0, prices_by_quantity},
    {"CENA_1", 'N', 6, 2, prices_by_quantity},
    {"ILOSC_2", 'N', 4, 0, prices_by_quantity},
    {"CENA_2", 'N', 6, 2, prices_by_quantity},
    {"OP", 'N', 7, 2},
    {"OPA_MAG1", 'C', 1},
    {"OPA_ILO1", 'N', 4, 2},
    {"OPA_MAG2", 'C', 1},
    {"OPA_ILO2", 'N', 2},
    {"OPA_MAG3", 'C', 1},
    {"OPA_ILO3", 'N', 4},
    {"T_W_O_K", 'C', 8},
    {"PODGRUPA", 'C', 8},
    {"GR_TOW", 'C', 2},
    {"OFERTA", 'C', 1, 0, [](const Site& s) { return !s.name_has("DRENO"); }},
    {"PMIN", 'N', 6},
    {"PMAX", 'N', 6},
    {"PZAM", 'N', 6},
    {"S_Z_PZ", 'C', 1},
    {"DATA_PZ", 'D', 8},
    {"RD_PZ", 'C', 3},
    {"NRD_PZ", 'C', 8},
    {"TEZ_PZ", 'N', 3},
    {"ILOSC_PZ", 'N', 14, 3},
    {"KIER_WO", 'C', 3, 0, packaging_returns},
    {"KOMU_WO", 'C', 8, 0, packaging_returns},
    {"DATA_WO", 'D', 8, 0, packaging_returns},
    {"RD_WO", 'C', 3, 0, packaging_returns},
    {"NRD_WO", 'C', 8, 0, packaging_returns},
    {"ILOSC_WO", 'N', 14, 3, packaging_returns},
    {"UBYTEK_MIN", 'N', 5, 1, shrinkage},
    {"UBYTEK", 'N', 4, 1, shrinkage},
    {"UBYTEK_D1", 'D', 8, 0, shrinkage},
    {"UBYTEK_D2", 'D', 8, 0, shrinkage},
    {"DATA_SD", 'D', 8},
    {"ILOSC_SD", 'N', 14, 3},
    {"RABAT_SD", 'N', 6, 2, [](const Site& s) { return s.file("RABAT.SD"); }},
    {"DATA_BO", 'D', 8},
    {"DATA_ZB", 'D', 8},
    {"TEZ", 'N', 4},
    {"ATEST", 'C', 23},
    {"TOW_GRAM", 'N', 8, 3, unit_weights},
    {"TOW_JM", 'C', 3, 0, unit_weights},
    {"TOW_TARA", 'N', 5, 3, [](const Site& s) { return s.file("TARA.JM"); }},
    {"HEKTO", 'N', 11, 4, [](const Site& s) { return s.file("HEKTO.TXT"); }},
    {"REFUN", 'N', 6, 2, [](const Site& s) { return s.file("REFUN.TXT"); }},
    {"PRODUCENT", 'C', 20},
    {"KRAJ", 'C', 10},
    {"KIER", 'C', 3},
    {"KOD_CN", 'C', 10, 0,
     [](const Site& s) { return s.file("AKCYZA.TXT") || s.file("KOD_CN.TXT"); }},
    {"KRAJ_POCH", 'C', 3, 0, [](const Site& s) { return s.file("KOD_CN.TXT"); }},
    {"WAR_OPAL", 'N', 6, 2, excise},
    {"STA_AKCY", 'N', 6, 2, excise},
    {"PARTIA", 'C', kBatchWidth, 0, keeps_batches},
    {"ILOSC_P", 'N', 10, 3, keeps_batches},
    {"ILOSC_WYD", 'N', 10, 3, keeps_batches},
    {"TPS_P", 'D', 8, 0, keeps_batches},
    {"PARTIA2", 'C', kBatchWidth, 0, keeps_batches},
    {"ILOSC_P2", 'N', 10, 3, keeps_batches},
    {"ILOSC_WYD2", 'N', 10, 3, keeps_batches},
    {"TPS_P2", 'D', 8, 0, keeps_batches},
    {"PARTIA3", 'C', kBatchWidth, 0, keeps_batches},
    {"ILOSC_P3", 'N', 10, 3, keeps_batches},
    {"ILOSC_WYD3", 'N', 10, 3, keeps_batches},
    {"TPS_P3", 'D', 8, 0, keeps_batches},
    {"PARTIA4", 'C', kBatchWidth, 0, keeps_batches},
    {"ILOSC_P4", 'N', 10, 3, keeps_batches},
    {"ILOSC_WYD4", 'N', 10, 3, keeps_batches},
    {"TPS_P4", 'D', 8, 0, keeps_batches},
    {"TPS", 'N', 3, 0, keeps_batches},
    {"TPSS", 'N', 3, 0, keeps_batches},
    {"PARTIA_X", 'C', 1, 0, keeps_batches},
    {"PARTIA_XL", 'C', 1, 0, keeps_batches},
    {"PARTIA_SL", 'C', 1, 0, keeps_batches},
    {"NR_SERII", 'C', 13},
    {"NRPARTII", 'C', 30, 0, [](const Site& s) { return s.file("NRPARTII.TXT"); }},
    {"WAGA", 'N', 8, 3, [](const Site& s) { return s.jest_waga; }},
    {"WAGA_OPA", 'C', 1, 0, [](const Site& s) { return s.jest_waga; }},
    {"SUR", 'C', 8, 0, [](const Site& s) { return s.jest_sur; }},
    {"KOD13", 'C', kBarCodeWidth, 0, [](const Site& s) { return s.jest_kod13; }},
    {"KOD13DISP", 'C', kBarCodeWidth, 0, [](const Site& s) { return s.file("KOD13DIS.TXT"); }},
    {"NEW_INDEKS", 'C', 8, 0, [](const Site& s) { return s.file("NEW_IND.TXT"); }},
    {"PROWIZJA", 'N', 10, 2, [](const Site& s) { return s.file("PROWIZJA.TXT"); }},
    {"MAG1", 'C', 1, 0, [](const Site& s) { return s.file("INDEKS1.TXT"); }},
    {"INDEKS1", 'C', 8, 0, [](const Site& s) { return s.file("INDEKS1.TXT"); }},
    {"CENA_ZB", 'N', 16, 6},
    {"DATA_INI", 'D', 8},
    {"DATA", 'D', 8},
};

}  // namespace

// Returns at the first test that holds. j_nazwa is upper-cased before the KOD13 search, so any
// case of that text in the name setting counts. A true result makes bar_code_key use
// DESCEND(kod13+mag).
bool bar_codes_first(const Site& s) {
    if (s.nodb_has("ZIZAR") || upper_az(s.j_nazwa).find("KOD13") != std::string::npos) return true;
    for (const char* name : {"VARUVIZA", "MOLDREN", "ZUDUR", "ZUDO", "DEDURI"}) {
        if (s.name_has(name)) return true;
    }
    return s.full_name_has("SELVANO") || s.file("ZIZAR.TXT");
}

// bar_code_width turned into text and padded by pad_left to two characters.
std::string KOD14(const Site& site) {
    return pad_left(std::to_string(bar_code_width(site)), 2);
}

// The same for batch_width.
std::string PARTIA5(const Site& site) {
    return pad_left(std::to_string(batch_width(site)), 2);
}

const Layout& stock_item_layout() {
    return kStockItems;
}

// Sets flags only to true and never clears them, so a flag already set stays set. A field the
// table already has keeps its flag, and so its column in the rebuilt layout.
void decide_stock_item_flags(Site& site) {
    if (site.has_field("SUR") || site.file("SUR.TXT")) site.jest_sur = true;
    if (site.has_field("WAGA_OPA") || site.name_has("REVIRIV") || site.nodb_has("VIVOD") ||
        site.file("WAGA.TXT")) {
        site.jest_waga = true;
    }
    if (site.has_field("KOD13") || site.file("KOD13.TXT")) site.jest_kod13 = true;
}

// Reads the jest_ flags, so their decision has to come first.
std::vector<table::FieldDef> stock_item_fields(const Site& site) {
    return layout_fields(kStockItems, site);
}

// bar_codes_first wins over KOD13.PIC. Under KOD13.PIC only the code is descending, and mag and
// indeks follow it in their usual order.
std::string bar_code_key(const Site& site) {
    if (bar_codes_first(site)) return "DESCEND(kod13+mag)";
    if (site.file("KOD13.PIC")) return "DESCEND(kod13)+mag+indeks";
    return "DESCEND(kod13)";
}

std::vector<IndexFile> stock_item_indexes(const Site& site, const StockIndexRules& rules) {
    std::vector<IndexFile> files = {{"as", "mag+indeks"}};
    int next = 2;
    auto add = [&](std::string key) {
        files.push_back({"as" + std::to_string(next++), std::move(key)});
    };
    // This checks has_field, not jest_kod13, so the bar-code index follows the fields the table
    // has.
    if (site.has_field("KOD13")) add(bar_code_key(site));
    add(site.file("BUTY.TXT") ? "indeks+mag" : "nazwa");
    // The three branches exclude each other, tried in order: SUR first, then AS_GRUPA, then
    // AS_CENA. The SUR branch needs both the marker and the field.
    if (site.file("SUR.TXT") && site.has_field("SUR")) {
        add(site.file("SUR_MAG.TXT") ? "sur+mag+indeks" : "mag+sur+DTOS(data_pz)+STR(RECNO(),6)");
    } else if (site.file("AS_GRUPA.TXT") && site.has_field("T_W_O_K")) {
        // && binds tighter than ?:, so the name-led key needs both group_by_name and DOVUDEV.TXT;
        // otherwise the key is t_w_o_k+mag+indeks.
        add(rules.group_by_name && site.file("DOVUDEV.TXT") ? "t_w_o_k+nazwa+mag+indeks"
                                                            : "t_w_o_k+mag+indeks");
        // The certificate index can be added only in the group branch, after the group file.
        if (rules.certificate_order && site.file("AS_ATEST.TXT")) add("atest+mag+indeks");
    } else if (site.file("AS_CENA.TXT")) {
        add("mag+STR(cena2,7,2)");
    }
    return files;
}

// Returns the 1-based position of the last file whose key contains sur+, or 0 when none does. Both
// raw-material keys contain it; for example, files as, as2 and a mag+sur+ key as3 give 3.
int raw_material_order(const std::vector<IndexFile>& files) {
    int order = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].key.find("sur+") != std::string::npos) order = static_cast<int>(i + 1);
    }
    return order;
}

}  // namespace vq5::db
