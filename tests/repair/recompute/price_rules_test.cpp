// The purchase-price rules, one row per case: an item, a line, a header and a type written to
// a month, the switches of the run, the rule or group run on them, and the line and item
// fields expected after it. Every rule has a row where it fires, and where its condition is
// easy to get wrong a row where it must not.
#include "repair/recompute/price_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/runtime/text.h"
#include "recompute_fixture.h"
#include "support/case_name.h"

namespace vq5::repair::recompute {
namespace {

using namespace testing;

using Switches = std::function<void(SiteOptions&, RunState&)>;
using Unit = std::function<void(LineContext&)>;

// One expected field after the unit runs. Numbers are compared within 1e-6, and text is compared
// after trailing blanks are trimmed.
struct Expect {
    char table;  // 'L' the line, 'I' the item
    const char* field;
    Value value;
};

// One row of the table. An empty item, header or type is simply not written, while the line is
// always written, and the unit then runs on that month. For example, the B1 row that creates a
// missing item writes no item at all.
struct RuleCase {
    const char* name;
    Unit run;
    Fields item;
    Fields line;
    Fields header;
    Fields type;
    Switches switches;
    std::vector<Expect> expect;
    MonthSetup setup = {};
    std::optional<double> receipt_price = std::nullopt;  // p (DOW_CENA) after the unit
    std::optional<double> vat = std::nullopt;            // t after the unit
};

// A row that needs no switch leaves the options and the run state as start_run_state made them.
const Switches kNone = [](SiteOptions&, RunState&) {};

// The default item is warehouse 1, index A1, with rate 23, so the tests can find it as "1A1".
// Extra fields are appended after the defaults.
Fields item(double stock, double cena0, Fields more = {}) {
    Fields f = {{"MAG", T("1")}, {"INDEKS", T("A1")}, {"ILOSC", N(stock)}, {"CENA0", N(cena0)},
                {"PODATEK0", T("23")}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

// A line of document type `rd` of kind `kind` (R_P + S_Z).
Fields line(const std::string& rd, const std::string& kind, double qty, double cena,
            double cena0, Fields more = {}) {
    // NRD and LP are right-aligned, in eight and three characters, as stored. Kind "RS" splits
    // into R_P R and S_Z S.
    Fields f = {{"RD", T(rd)},       {"NRD", T("       1")},  {"LP", T("  1")},
                {"R_P", T(kind.substr(0, 1))}, {"S_Z", T(kind.substr(1, 1))},
                {"MAG", T("1")},     {"INDEKS", T("A1")},     {"KTO", T("O")},
                {"DATA", D(15)},     {"ILOSC", N(qty)},       {"CENA", N(cena)},
                {"CENA0", N(cena0)}, {"PODATEK0", T("23")},   {"NB", T("N")}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

Fields type(const std::string& rd, const std::string& kind, Fields more = {}) {
    Fields f = {{"RD", T(rd)}, {"R_P", T(kind.substr(0, 1))}, {"S_Z", T(kind.substr(1, 1))}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

// Every row's header is PZ number 1 dated the 15th, whatever the line's RD. The test seeks it by
// the key "PZ        1".
Fields header(Fields more = {}) {
    Fields f = {{"RD", T("PZ ")}, {"NRD", T("       1")}, {"DATA", D(15)}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

Expect L(const char* field, Value v) {
    return {'L', field, std::move(v)};
}
Expect I(const char* field, Value v) {
    return {'I', field, std::move(v)};
}

// The four groups are bound as units that run a whole group on one line. The group D unit is held
// as Dg because D is the date maker the rows call.
const Unit A = group_a, B = group_b, C = group_c, Dg = group_d;

const MonthSetup kCenaZb = {};
// This setup carries a company name, a list naming CENA_ZB and the DUVO.TXT marker. The C9 row
// that uses it is set against a row with only marker("DUVO.TXT").
const MonthSetup kWithoutCenaZb = {"HURTOWNIA TESTOWA", {"CENA_ZB"}, {"DUVO.TXT"}};
MonthSetup company(const std::string& name) {
    return {name, {}, {}};
}
// The setup starts from the default and adds the named marker file to its markers.
MonthSetup marker(const std::string& file, bool cena_zb = false) {
    MonthSetup m = cena_zb ? kCenaZb : MonthSetup{};
    m.markers.push_back(file);
    return m;
}

// Each switch sets one field of the run state before the unit runs: permission off, deviation
// mode, the ,BO,ZB, filter, reconciliation mode R or K, or the REZI-DOZO order.
const Switches no_permission = [](SiteOptions&, RunState& r) { r.zmieniac = false; };
const Switches deviation = [](SiteOptions&, RunState& r) { r.J_ODCH = 'T'; };
const Switches bo_zb_run = [](SiteOptions&, RunState& r) { r.type_filter = ",BO,ZB,"; };
const Switches mode_r = [](SiteOptions&, RunState& r) { r.J_ZLE_UZGO = 'R'; };
const Switches mode_k = [](SiteOptions&, RunState& r) { r.J_ZLE_UZGO = 'K'; };
const Switches rezi_mode = [](SiteOptions&, RunState& r) { r.rezi_dozo_mode = true; };

// Fields are given in this order: name, unit, item, line, header, type, switches and expectations,
// then optionally the setup, DOW_CENA and VAT. In C1, 10 at 12 folds into 10 at 10: (100 + 120) /
// 20 = 11. In C17, the return of 5 at cost 8 into 15 at 10 gives (150 + 40) / 20 = 9.5.
const std::vector<RuleCase> kCases = {
    // --- Group A ---
    {"A1 a sale starts at the average", A, item(10, 9.5), line("FV ", "RS", 1, 15, 0), {}, {},
     kNone, {L("CENA0", N(9.5))}},
    {"A1 not in deviation mode", A1, item(10, 9.5), line("FV ", "RS", 1, 15, 7), {}, {},
     deviation, {L("CENA0", N(7))}},
    {"A1 not without permission", A1, item(10, 9.5), line("FV ", "RS", 1, 15, 7), {}, {},
     no_permission, {L("CENA0", N(7))}},
    {"A2 a negative PD leaves at the average", A2, item(10, 9.5), line("PD ", "PD", -2, 11, 11),
     {}, {}, rezi_mode, {L("CENA0", N(9.5)), L("CENA", N(9.5))}},
    {"A2 a delivery costs its price", A2, item(10, 9.5), line("PZ ", "PZ", 2, 11, 3), {}, {},
     rezi_mode, {L("CENA0", N(11))}},
    {"A2 only in the REZI-DOZO order", A2, item(10, 9.5), line("PZ ", "PZ", 2, 11, 3), {}, {},
     kNone, {L("CENA0", N(3))}},

    // --- Group B ---
    {"B1 an opening balance sets the stocktaking price", B1,
     item(0, 2, {{"CENA_ZB", N(0)}}), line("BO ", "PD", 4, 5, 0), {}, {}, bo_zb_run,
     {I("CENA_ZB", N(5)), I("CENA0", N(5)), L("CENA0", N(5))}, kCenaZb},
    {"B1 creates the missing item of an opening balance", B1, {},
     line("BO ", "PD", 4, 5, 5, {{"NAZWA", T("TOWAR")}}), {}, {}, bo_zb_run,
     {I("INDEKS", T("A1")), I("NAZWA", T("TOWAR")), I("CENA0", N(5)), I("CENA_ZB", N(5))},
     kCenaZb},
    {"B1 a stocktaking line at the average", B1, item(3, 4, {{"CENA_ZB", N(0)}}),
     line("ZB ", "RD", 2, 9, 9, {{"PODATEK0", T("8")}}), {}, {}, bo_zb_run,
     {I("CENA_ZB", N(4)), L("CENA0", N(4)), L("CENA", N(4)), L("WARTOSC", N(8)),
      L("PODATEK0", T("23"))},
     kCenaZb},
    {"B1 only in the ,BO,ZB, run", B1, item(0, 2, {{"CENA_ZB", N(0)}}),
     line("BO ", "PD", 4, 5, 0), {}, {}, kNone, {I("CENA0", N(2)), L("CENA0", N(0))}, kCenaZb},
    {"B2 an opening balance without a stocktaking price", B2, item(0, 2, {{"CENA_ZB", N(0)}}),
     line("BO ", "PD", 4, 6, 0), {}, {}, kNone,
     {I("CENA_ZB", N(6)), I("CENA0", N(6)), L("CENA0", N(6)), L("WARTOSC", N(24))}, kCenaZb},
    {"B2 a stocktaking line takes the stocktaking price", B2, item(3, 4, {{"CENA_ZB", N(4.5)}}),
     line("ZB ", "RD", 2, 9, 9), {}, {}, kNone,
     {L("CENA0", N(4.5)), L("CENA", N(4.5)), L("WARTOSC", N(9))}, kCenaZb},
    {"B2 not with CENA_ZB.---", B2, item(3, 4, {{"CENA_ZB", N(4.5)}}), line("ZB ", "RD", 2, 9, 9),
     {}, {}, kNone, {L("CENA0", N(9)), L("CENA", N(9))}, marker("CENA_ZB.---", true)},
    {"B2 KOR_ZB.--- keeps the line's purchase price", B2, item(3, 4, {{"CENA_ZB", N(0)}}),
     line("ZB ", "RD", 2, 9, 3), {}, {}, kNone,
     {I("CENA_ZB", N(3)), L("CENA", N(3)), L("WARTOSC", N(6))}, marker("KOR_ZB.---", true)},
    {"B3 a stocktaking line takes the stock at TORVEL", B3, item(7, 4), line("ZB ", "RD", 5, 2, 2),
     {}, {}, kNone, {L("ILOSC", N(7)), L("WARTOSC", N(14))}, marker("TORVEL.TXT")},
    {"B3 not elsewhere", B3, item(7, 4), line("ZB ", "RD", 5, 2, 2), {}, {}, kNone,
     {L("ILOSC", N(5))}},
    {"B4 a negative SO line at the last purchase price", B4,
     item(0, 0, {{"CENA_PZ", N(8)}}), line("SO ", "RD", -2, 0, 0), {}, {}, kNone,
     {I("CENA0", N(8)), L("CENA0", N(8)), L("CENA", N(8)), L("WARTOSC", N(-16))}},
    {"B5 an empty item starts from its last purchase price", B5,
     item(0, 0, {{"CENA_PZ", N(9)}}), line("PZ ", "PZ", 1, 9, 9), {}, {}, kNone,
     {I("CENA0", N(9))}},
    {"B5 not at ZAZIDER", B5, item(0, 0, {{"CENA_PZ", N(9)}}), line("PZ ", "PZ", 1, 9, 9), {}, {},
     kNone, {I("CENA0", N(0))}, company("Z A Z I D E R")},
    {"B6 an issue from an empty item", B6, item(0, 5, {{"CENA_PZ", N(9)}}),
     line("WZ ", "RD", 1, 12, 5), {}, {}, kNone, {I("CENA0", N(9)), L("CENA0", N(9))}},
    {"B6 not with DUVO.TXT", B6, item(0, 5, {{"CENA_PZ", N(9)}}), line("WZ ", "RD", 1, 12, 5),
     {}, {}, kNone, {I("CENA0", N(5)), L("CENA0", N(5))}, marker("DUVO.TXT")},
    {"B7 a transfer line MD leaves at the average", B, item(5, 4),
     line("MM ", "MD", 2, 7, 7), {}, {}, kNone, {L("CENA0", N(4)), L("CENA", N(4))}},
    {"B7 not without permission", B7, item(5, 4), line("MM ", "MD", 2, 7, 7), {}, {},
     no_permission, {L("CENA0", N(7)), L("CENA", N(7))}},
    {"B8 a sales invoice at the average", B8, item(5, 6), line("FV ", "RS", 1, 9, 3), {},
     type("FV ", "RS"), kNone, {L("CENA0", N(6))}},
    {"B8 a type with UZGODNIC N keeps the price", B8, item(5, 6), line("FV ", "RS", 1, 9, 3), {},
     type("FV ", "RS", {{"UZGODNIC", T("N")}}), kNone, {L("CENA0", N(3))}},
    {"B9 the rate code 0 is written blank-zero", B9, item(5, 6),
     line("FV ", "RS", 1, 9, 3, {{"PODATEK0", T("0")}}), {}, {}, kNone,
     {L("PODATEK0", T(" 0"))}},
    {"B10 a purchase costs its price", B10, item(5, 6), line("PZ ", "PZ", 1, 12, 0), {}, {},
     kNone, {L("CENA0", N(12))}},
    {"B10 a negative correction at RERIRAR", B10, item(5, 6), line("KZ ", "KZ", -1, 12, 0), {},
     {}, kNone, {L("CENA0", N(12))}, company("RERIRAR")},
    {"B10 not elsewhere", B10, item(5, 6), line("KZ ", "KZ", -1, 12, 0), {}, {}, kNone,
     {L("CENA0", N(0))}},
    {"B11 RW at VEVA.TXT", B11, item(5, 6), line("RW ", "RD", 1, 12, 0), {}, {}, kNone,
     {L("CENA0", N(12))}, marker("VEVA.TXT")},
    {"B12 RT at VARUVIZA", B12, item(5, 6), line("RT ", "RD", 1, 12, 0), {}, {}, kNone,
     {L("CENA0", N(12))}, company("VARUVIZA")},
    {"B13 production issues at cost", B13, item(5, 6), line("PR-", "RD", 2, 12, 4), {}, {},
     kNone, {L("CENA", N(4)), L("WARTOSC", N(8))}},
    {"B14 TORVEL takes the VAT out of a gross sale", B14, item(5, 6),
     line("SD ", "RS", 1, 123, 4, {{"NB", T("B")}, {"WARTOSC", N(123)}}), {}, {}, kNone,
     {L("PODATEK", N(23))}, marker("TORVEL.TXT")},

    // --- Group C ---
    {"C1 a correction purchase folds into the average", C1, item(10, 10),
     line("KZ ", "KZ", 10, 12, 12), {}, {}, mode_r, {I("CENA0", N(11)), L("UPUST0", N(0.1))}},
    {"C1 ZADARU.TXT takes the price as it is", C1, item(10, 10), line("KZ ", "KZ", 10, 12, 12),
     {}, {}, mode_r, {I("CENA0", N(12))}, marker("ZADARU.TXT")},
    {"C2 the first receipt of an item without stock or opening balance", C,
     item(0, 0), line("PZ ", "PZ", 5, 8, 8), {}, type("PZ ", "PZ"), kNone,
     {I("CENA0", N(8)), I("CENA_PZ", N(8)), L("UPUST0", N(0.1))}},
    {"C2 marks the line so that C12.4 does not fold it in twice", C, item(10, 10),
     line("PZ ", "PZ", 10, 12, 12), {}, type("PZ ", "PZ"), kNone,
     {I("CENA0", N(11)), L("UPUST0", N(0.1))}},
    {"C2 mode K takes the line's purchase price", C2, item(0, 0), line("PZ ", "PZ", 5, 9, 8), {},
     {}, mode_k, {I("CENA0", N(8))}},
    {"C2 mode K with OFERTA K takes the price", C2, item(0, 0, {{"OFERTA", T("K")}}),
     line("PZ ", "PZ", 5, 9, 8), {}, {}, mode_k, {I("CENA0", N(9))}},
    {"C2 an opening price CENA_01 for an empty item", C, item(0, 0, {{"CENA_01", N(7)}}),
     line("FV ", "RS", 1, 10, 0), {}, type("FV ", "RS"), kNone,
     {I("CENA0", N(7)), L("CENA0", N(7))}},
    {"C12 a receipt after negative stock takes the receipt price", C,
     item(-5, 10, {{"B_BO_I", N(3)}}), line("PZ ", "PZ", 10, 12, 12), {}, type("PZ ", "PZ"),
     kNone, {I("CENA0", N(12)), L("UPUST0", N(0.1))}},
    {"C12 a foreign-currency receipt in home currency", C, item(0, 0, {{"B_BO_I", N(1)}}),
     line("PZ ", "PZ", 2, 10, 10), header({{"KURS", N(4.5)}}), type("PZ ", "PZ"), kNone,
     {I("CENA_PZ", N(45))}, {}, 45.0},
    {"C12 a foreign-currency receipt at REZI DOZO stays as it is", C,
     item(0, 0, {{"B_BO_I", N(1)}}), line("PZ ", "PZ", 2, 10, 10), header({{"KURS", N(4.5)}}),
     type("PZ ", "PZ"), kNone, {I("CENA_PZ", N(10))}, company("REZI DOZO"), 10.0},
    {"C12 a return of a delivery leaves at the average and is marked", C,
     item(10, 7, {{"B_BO_I", N(10)}}), line("PD ", "PD", -2, 9, 9), {}, type("PD ", "PD"), kNone,
     {L("CENA0", N(7)), I("CENA0", N(7)), L("UPUST0", N(0.1))}},
    {"C6 C13 a sale takes the current average", C, item(10, 9.5), line("FV ", "RS", 2, 15, 0),
     {}, type("FV ", "RS"), kNone, {L("CENA0", N(9.5)), L("WARTOSC", N(30))}},
    {"C13 a type kept by UZGODNIC N keeps its purchase price", C, item(5, 10),
     line("RT ", "RD", 1, 15, 7), {}, type("RT ", "RD", {{"UZGODNIC", T("N")}}), no_permission,
     {L("CENA0", N(7)), I("CENA0", N(10))}},
    {"C13 the same type with permission", C, item(5, 10), line("RT ", "RD", 1, 15, 7), {},
     type("RT ", "RD"), kNone, {L("CENA0", N(10))}},
    {"C17 an RX return folds back at its cost", C, item(15, 10), line("WZ ", "RX", -5, 12, 8), {},
     type("WZ ", "RX"), no_permission, {I("CENA0", N(9.5)), L("UPUST0", N(0.1))}},
    {"C17 not in deviation mode", C17, item(15, 10), line("WZ ", "RX", -5, 12, 8), {}, {},
     deviation, {I("CENA0", N(10))}},
    {"C3 a return into an empty item", C3, item(0, 0), line("RT ", "RD", 1, 15, 7), {}, {}, kNone,
     {I("CENA0", N(7))}},
    {"C3 not for an outlet subgroup", C3, item(0, 0, {{"PODGRUPA", T("W   1")}}),
     line("RT ", "RD", 1, 15, 7), {}, {}, kNone, {I("CENA0", N(0))}},
    {"C4 an opening balance in deviation mode", C4, item(0, 3), line("BO ", "PD", 1, 15, 7), {},
     {}, deviation, {I("CENA0", N(15))}},
    {"C5 a transfer without permission prices both empty items", C5, item(0, 0),
     line("MM ", "MD", 1, 15, 7, {{"ODB", T("2")}}), {}, {}, no_permission, {I("CENA0", N(7))}},
    {"C7 a sales correction without a purchase price", C7, item(4, 6),
     line("KS ", "KS", -1, 15, 0), {}, {}, kNone, {L("CENA0", N(6))}},
    {"C9 opening lines at the average with DUVO.TXT", C9, item(4, 6, {{"PODATEK0", T("8")}}),
     line("BO ", "PD", 1, 15, 2), {}, type("BO ", "PD", {{"CUV", T("C")}}), kNone,
     {L("CENA0", N(6)), L("CENA", N(6)), L("PODATEK0", T("8")), L("WARTOSC", N(6))},
     kWithoutCenaZb},
    {"C9 not where the items keep CENA_ZB", C9, item(4, 6), line("BO ", "PD", 1, 15, 2), {},
     type("BO ", "PD", {{"CUV", T("C")}}), kNone, {L("CENA0", N(2))}, marker("DUVO.TXT")},
    {"C10 opening lines take the item's rate", C10, item(4, 6, {{"PODATEK0", T("8")}}),
     line("BO ", "PD", 1, 15, 2), {}, {}, kNone, {L("PODATEK0", T("8"))}},
    {"C11 VEVA.TXT correction purchases cost their price", C, item(4, 6),
     line("KZ ", "KZ", -1, 15, 2), {}, type("KZ ", "KZ"), kNone,
     {L("CENA0", N(15)), I("CENA0", N(6))}, marker("VEVA.TXT")},
    {"C15 a receipt type's issue line without cost", C15, item(4, 0),
     line("PW ", "MD", 1, 15, 0), {}, type("PW ", "PD"), kNone, {L("CENA0", N(15))}},
    {"C16 ZADARU.TXT negative correction purchases at the average", C16, item(4, 6),
     line("KZ ", "KZ", -1, 15, 2), {}, {}, kNone, {L("CENA0", N(6))}, marker("ZADARU.TXT")},
    {"C19 C22 VAT of an X line", C, item(4, 10), line("WZ ", "RX", 2, 15, 10), {},
     type("WZ ", "RX"), kNone, {L("PODATEK", N(4.6))}},
    {"C19 C22 rate ZW gives VAT 0", C, item(4, 10),
     line("WZ ", "RX", 2, 15, 10, {{"PODATEK0", T("ZW")}}), {}, type("WZ ", "RX"), kNone,
     {L("PODATEK", N(0))}},
    {"C19 a gross sale's VAT share", C19, item(4, 10),
     line("FV ", "RS", 2, 12.3, 10, {{"NB", T("B")}}), {}, type("FV ", "RS"), kNone, {}, {},
     std::nullopt, 4.6},
    {"C20 C22 a type missing from slow gives a blank S_Z and VAT 0", C, item(4, 10),
     line("QQ ", "RS", 2, 15, 10, {{"PODATEK", N(5)}}), {}, {}, kNone,
     {L("S_Z", T("")), L("PODATEK", N(0))}},
    {"C21 a dashed issue type at the average", C21, item(4, 10), line("SD-", "RD", 2, 15, 3), {},
     {}, kNone, {L("CENA0", N(10))}},

    // --- Group D (the item's stock after the posting) ---
    {"D1 a sales correction that empties the item gives it its cost", Dg,
     item(-2, 0), line("KS ", "KS", 2, 15, 5), {}, {}, kNone,
     {I("CENA0", N(5)), I("CENA_PZ", N(5))}},
    {"D2 a delivery return in document order", D2, item(4, 6), line("PD ", "PD", 1, 15, 2), {},
     type("PD ", "PD", {{"CUV", T("C")}}), [](SiteOptions&, RunState& r) { r.document_order = true; },
     {L("CENA0", N(15))}},
    {"D3 DUVO.TXT: a delivery that is the whole stock sets the price", D3, item(5, 6),
     line("PZ ", "PZ", 5, 7, 7), {}, {}, kNone, {I("CENA0", N(7))}, marker("DUVO.TXT")},
    {"D3 not when older stock remains", D3, item(8, 6), line("PZ ", "PZ", 5, 7, 7), {}, {}, kNone,
     {I("CENA0", N(6))}, marker("DUVO.TXT")},
};

class PriceRules : public ::testing::TestWithParam<RuleCase> {};

// Each row gets a fresh month, so no row sees another's records.
TEST_P(PriceRules, LineAndItemAfterTheRule) {
    const RuleCase& k = GetParam();
    RecomputeMonth m(k.setup);
    if (!k.item.empty()) m.item(k.item);
    if (!k.header.empty()) m.header(k.header);
    if (!k.type.empty()) m.type(k.type);
    m.line(k.line);
    SiteOptions o = read_site_options(m.s());
    RunState r = start_run_state(o, "", false);
    // The switches run after start_run_state, so they override whatever it set.
    k.switches(o, r);
    PassTables t;
    bind_pass_tables(m.s().areas(), t);
    // The context gathers the session, options, run state and bound tables that every unit reads.
    LineContext c{m.s(), o, r, t};
    // The line area is placed on the row's only line. The lookups that follow discard their
    // results, because rows without an item, type or header leave those seeks unmatched on
    // purpose.
    ASSERT_TRUE(t.line.area().go_top().ok());
    (void)seek_item(c, "1", "A1");
    (void)m.area(kTypeArea).seek(Value::text(std::string(c.rd())));
    (void)m.area(kHeaderArea).seek(Value::text("PZ        1"));
    // The unit runs on the records positioned above.
    k.run(c);
    // A unit may record a fault instead of failing the test, so its message is printed when it
    // does.
    EXPECT_FALSE(t.fault.failed) << t.fault.message;
    for (const Expect& e : k.expect) {
        // The item table checked here is the one bound in the pass tables, which may be a record
        // the unit itself created.
        const table::Table& tab = e.table == 'L' ? t.line.area().table() : t.item.area().table();
        SCOPED_TRACE(std::string(1, e.table) + "." + e.field);
        if (e.value.is_number()) {
            EXPECT_NEAR(tab.number(e.field), e.value.as_number(), 1e-6);
        } else {
            // Trimming both sides lets an expected "" match an S_Z that is stored as a blank.
            EXPECT_EQ(rtrim(tab.text(e.field)), rtrim(e.value.as_text()));
        }
    }
    if (k.receipt_price) {
        // In the C12 currency row, the line price of 10 at KURS 4.5 becomes 10 x 4.5 = 45 in home
        // currency.
        EXPECT_NEAR(r.DOW_CENA, *k.receipt_price, 1e-9);
    }
    if (k.vat) {
        // In the C19 row, 2 x 12.3 = 24.6 gross at 23% holds a VAT share of 24.6 x 23 / 123 = 4.6.
        EXPECT_NEAR(c.vat, *k.vat, 1e-9);
    }
}

// Row names are turned into valid test names, so a failure names its row.
INSTANTIATE_TEST_SUITE_P(Rows, PriceRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return vq5::testing::case_name(info.param.name); });

TEST(PriceArithmetic, AveragesRatesAndRounding) {
    // The arguments are pairs of quantity and price. In 5 at 10 against -5 at 8, the total
    // quantity is 0 and the result is 0 instead of a division by zero.
    EXPECT_EQ(avg(5, 10, -5, 8), 0) << "a zero total quantity gives 0";
    // (15 x 10 + 5 x 8) / 20 = 9.5.
    EXPECT_NEAR(avg(15, 10, 5, 8), 9.5, 1e-12);
    // Codes ZW and NP, or any code that is not a number, give a rate of 0. A leading blank is
    // allowed, so " 8" reads as 8.
    EXPECT_EQ(vat_rate("ZW"), 0);
    EXPECT_EQ(vat_rate("NP"), 0);
    EXPECT_EQ(vat_rate("23"), 23);
    EXPECT_EQ(vat_rate(" 8"), 8);
    EXPECT_EQ(vat_rate("xx"), 0);
    // 1.005 has no exact binary form and lies just below 1.005, yet round2 must still give 1.01.
    // round4 must also drop the tail of 45.00004.
    EXPECT_EQ(round2(1.005), 1.01);
    EXPECT_EQ(round4(45.00004), 45.0);
}

}  // namespace
}  // namespace vq5::repair::recompute
