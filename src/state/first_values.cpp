/*
 * Builds the lists of public variables with their first values and sets them into the session.
 * Each list is written as groups of names that share one value, and expand flattens these into one
 * name-value pair per name, in the order written. create_public_variables sets the settings first,
 * the run state second and L_EXE last, so a name present in two places ends with the value set
 * last. Both lists are built anew on every call, so each call works on its own vectors.
 */
#include "state/first_values.h"

#include <initializer_list>

#include "platform/fs/exe_path.h"

namespace vq5::state {

namespace {

// One first value shared by a list of names, as the settings are listed for the warehouse
// system's installers.
struct Group {
    Value value;
    // An initializer_list refers to an array that lives only as long as the full expression
    // building it. expand reads these names while the braced list passed to it still exists and
    // stores them as std::string, so nothing points into that array afterwards.
    std::initializer_list<const char*> names;
};

Value text(const char* s) {
    return Value::text(s);
}
// n spaces, so blanks(3) is three spaces. The fixed-width text variables start as that many
// blanks, matching the width they are written at.
Value blanks(std::size_t n) {
    return Value::text(std::string(n, ' '));
}
Value number(double n) {
    return Value::number(n);
}
Value logical(bool b) {
    return Value::logical(b);
}
// A default-constructed Value, the nil of the header: names grouped under it are created without a
// value.
const Value kNoValue;

// Keeps the order of the groups and, within each group, the order of its names. A name listed
// twice would appear twice, and the later entry wins when the pairs are set in order.
std::vector<FirstValue> expand(std::initializer_list<Group> groups) {
    std::vector<FirstValue> out;
    for (const Group& group : groups) {
        // name is a const char* and FirstValue::name is a std::string, so each name is copied into
        // the result here. Every entry gets a FirstValue built from the group's one value.
        for (const char* name : group.names) out.push_back(FirstValue{name, group.value});
    }
    return out;
}

}  // namespace

// Grouped by value rather than by subject: one-letter flag texts, then numbers, blank texts from
// the widest to the narrowest, then single texts, and last the names left without a value. To
// change a name's first value, move it to another group; it must not be listed twice.
std::vector<FirstValue> settings_first_values() {
    // clang-format off
    return expand({
        {text("N"), {"J_DRUKARKA", "J_PODATEK", "J_ZAKUPU", "J_UPUST", "J_KOREKTA_", "J_SREDNIA_",
                     "J_FA_SORT", "J_AUTOMAT", "J_KANTY", "J_AUTO_ZAP", "J_ATEST_ZA", "J_FILTR",
                     "J_REJ_NETT", "J_CENA_BRU", "J_MAG1DYSK", "J_ATEST_DR", "J_OPA_DRUK", "J_PZ",
                     "J_1_KOMPUT", "J_ZM_INDEK", "J_DRU_RABA", "J_EJECT", "J_MOD_OPA", "J_NOWE_STA",
                     "J_DRUK_IND", "J_KOD13ZN", "J_QUOBSK", "J_RAB_POZ", "J_GETNIP", "J_RK_CZYST",
                     "J_ZER_NRD", "J_WIELE_W", "J_MAG_DRUK", "J_ZPCHR", "J_SD_SCAL", "J_ODCH",
                     "J_LACH", "J_TEN_SAM", "J_SKLEP", "J_MIN_MAX", "J_PKWIU", "J_SD_GROSZ",
                     "J_WAL_AUTO", "J_NEC1", "J_NEC2", "J_ZLE_UZGO", "J_DOP_UJEM", "J_BEZ_VIEW"}},
        {text("T"), {"J_INF_UJEM", "J_ORYGINAL", "J_WALUTA", "J_UZGADNIA", "J_ATEST", "J_BOGATY_R",
                     "J_CENA_SR", "J_DOW1_MAG", "J_OPA_OPA", "J_TOCZ_KAS", "J_SPECYFIK",
                     "J_SD_RAZEM", "J_STRASZYC", "J_OPA_DF", "J_GET_C_N", "J_DUPLIKAT",
                     "J_RABAT_AS", "J_KSEF", "J_KOLOR", "J_SD_Z1MAG"}},

        {number(0),  {"J_WW1", "J_WW2", "J_UBYTEK", "J_UBYTEK2", "J_MIN_MARZ", "J_NEC_M1", "J_NEC_M2"}},
        {number(1),  {"J_PP", "J_POZIOM", "J_SPOWOLNI"}},
        {number(4),  {"J_LEN_P"}},
        {number(10), {"J_PAPIER"}},
        {number(14), {"J_TEZ"}},

        {blanks(40), {"J_REKLAMA1", "J_REKLAMA2", "J_PRODUKCJ", "J_HANDEL", "J_USLUGI", "J_INNE"}},
        {blanks(60), {"J_RAPORTY", "J_ARCHIWUM", "J_MAGAZYN"}},
        {blanks(35), {"J_ZAVOK1", "J_ZAVOK2", "J_ZAVOK3"}},
        {blanks(80), {"J_ST_TEKST", "J_ST_TEKS1"}},
        {blanks(30), {"J_PATH"}},
        {blanks(29), {"J_FF2"}},
        {blanks(25), {"J_DF"}},
        {blanks(12), {"J_FOLDER"}},
        {blanks(10), {"J_PP_PLIK", "J_MAG_DOPI"}},
        {blanks(8),  {"J_KATALOG"}},
        {blanks(7),  {"J_DRUK"}},
        {blanks(3),  {"J_SETZO", "J_FV_SYMBO"}},
        {blanks(2),  {"J_INDEKS00"}},
        {blanks(1),  {"J_MAG00", "J_GDZIE_VV"}},

        {text(" DRAVELINOSTRAKUM "),        {"J_NAZWA"}},  // the system title
        {text("01/01/94"),                  {"J_DAT_OPE"}},
        {text("07:34:00"),                  {"J_TIM_OPE"}},
        {text("EUR"),                       {"J_WAL"}},
        {text("23"),                        {"J_VAT"}},
        {text("C:\\VAT                   "), {"J_CDN"}},
        {text("KW "),                       {"J_XKW"}},
        {text("KP "),                       {"J_XKP"}},
        {text("FV "),                       {"J_RD"}},
        {text("SD "),                       {"J_SD"}},
        {text("OPA"),                       {"J_OPA"}},
        {text("1"),                         {"J_MAG_GLOW"}},
        {text("K"),                         {"J_MAG_K"}},
        {text("U"),                         {"J_MAG_U", "J_MAG_UU"}},
        {text("A"),                         {"J_NAPED", "J_SETMAG", "J_GDZIE"}},
        {text(" 2"),                        {"J_SD_RABAT"}},
        {text("131313131313 "),             {"J_KOD13_F5"}},
        {text("28"),                        {"J_KOD13W"}},
        {text("2"),                         {"J_I3"}},
        {text("C:\\MORDAVI               "), {"J_KP_R"}},
        {text("AAAAAAAA"),                  {"J_SETNAZWA"}},
        {text("FAKTORIN.TXT"),              {"J_FAKTORIN"}},
        {text("G"),                         {"J_SPZ"}},
        {text("\xB3"),                      {"J_MAG_KOMI"}},  // the single vertical line
        {text("0"),                         {"J_USUN_PL"}},
        {text("3"),                         {"J_RABAT29"}},
        {text("20"),                        {"J_MARZA29"}},
        {text("DF-300  "),                  {"J_DF_NAZWA"}},
        {text("--"),                        {"J_PTUA"}},  // the rates were never set
        {text(" 7"),                        {"J_PTUB"}},
        {text(" 0"),                        {"J_PTUC", "J_PTUD", "J_PTUE", "J_PTUF"}},
        {text("ZW"),                        {"J_PTUZ"}},
        // The warehouse system's administrator password on a new installation; this program
        // never reads it.
        {text("BOSS"),                      {"J_BOSS"}},

        // Set after the load; never written to a new store.
        {kNoValue, {"J_ZAOKRAGL", "J_RABAT_ZB"}},
    });
    // clang-format on
}

// today is used only for M_DATA, and every other value here is fixed, so two calls on the same day
// give equal lists.
std::vector<FirstValue> run_state_first_values(JulianDay today) {
    // clang-format off
    return expand({
        // Start-up and station state.
        {text(""),           {"WWW", "DBF", "XXX", "HH", "HH_ARC", "M_DBF", "NTX", "NTX1", "NTX2",
                              "NTX3", "NEW", "OLD"}},
        {number(1),          {"STACJA"}},
        {text("rob\\wydruk01.prn"), {"PLIK"}},  // station 1 until the sign-on tells
        {logical(false),     {"INDEKSOWAC", "KOREKTA__AS", "BYLO_INDEKSOWANIE", "PIERWSZE_WEJSCIE"}},
        {number(2),          {"M_ZO"}},
        {Value::date(today), {"M_DATA"}},
        {Value::date(default_reference_date()), {"M_DATA_RR"}},
        {number(13),         {"LEN_KOD13"}},
        {number(0),          {"KLUCZ", "I_SUR"}},

        // Feature flags, filled in from the database structure at start-up.
        {text("N"),          {"JEST_NODB1", "JEST_ZO_NODB1", "JEST_ATEST", "JEST_SUR", "JEST_SWW",
                              "JEST_WALUTA", "JEST_OPERATOR", "JEST_CENA_N", "JEST_NAZ46"}},
        {logical(false),     {"JEST_KOD13", "JEST_POZIOM", "JEST_WAGA", "JEST_NAZWA1", "JEST_DF_300"}},

        // User and devices.
        {blanks(20),         {"M_PRAWA"}},  // every right granted
        {blanks(30),         {"M_NAZWISKO"}},
        {text("EPSON"),      {"M_DRUKARKA"}},
        {text(""),           {"M_SMTP", "LJ_DF_NAZWA"}},
        {blanks(18),         {"M_ODDZIAL"}},

        // Document and partner buffers of the tasks.
        {text("   "),        {"M_RD", "M_WAL", "M_WALUTA", "KOR_RD"}},
        {blanks(6),          {"M_NRD"}},
        {text("1"),          {"M_MAG"}},
        {blanks(8),          {"M_INDEKS", "M_T_W_O_K", "M_ODB", "M_NR_ZAM", "KOR_NRD", "KOR_ODB"}},
        {blanks(30),         {"M_NAZWA", "M_BODB", "E_NR_ZAM"}},
        {blanks(10),         {"M_PKWIU"}},
        {text("O"),          {"M_KTO"}},
        {blanks(50),         {"M_NODB", "M_NODB1", "M_NODB2", "E_ADRES"}},
        {blanks(3),          {"M_KIER"}},
        {text(" "),          {"M_NR", "M_WALUTA_X", "M_TRANSPORT"}},
        {text("  "),         {"M_NIP_KRAJ"}},
        {text(""),           {"M_ODBIORCA", "M_ODBIORC1", "M_VELTRANO"}},
        {number(0),          {"M_CENA", "M_CENA0", "M_ILOSC", "M_RABAT", "M_SRAB", "M_TEZ", "M_OBWN",
                              "M_OBMA", "M_WPLATA", "M_PODATEK", "M_WARTOSC", "M_RESZTA",
                              "M_RESZTA_P", "M_KURS"}},
        {number(1),          {"M_POZIOM"}},
        {Value::empty_date(), {"KOR_DATA"}},
        // M_SPZ takes J_SPZ once the store is loaded.
        {kNoValue,           {"M_SPZ", "M_UODB", "M_KODB", "M_MODB", "M_NRBO", "M_TEL", "M_NOTES",
                              "M_REGON", "M_JM", "M_SWW", "M_NB", "M_BOWN", "M_BOMA", "M_OBNAWN",
                              "M_OBNAMA", "M_POWN", "M_POMA", "M_PP", "M_PP0", "C_PP0", "M0_WARTOSC",
                              "DOW_KOLOR", "UMC", "Z_ODF", "P5", "P7"}},

        // Screen, printing and calculator state.
        {number(0),          {"POMOC"}},
        {text(""),           {"M_LPT", "M_KALK"}},
        {number(60),         {"LX_KALK"}},  // the calculator box against the right edge
    });
    // clang-format on
}

// Built on each call from a fixed year, month and day. run_state_first_values gives it to
// M_DATA_RR.
JulianDay default_reference_date() {
    return *make_date(2001, 1, 1);
}

void create_public_variables(Session& session) {
    Vars& vars = session.vars();
    // Each list is a temporary used once, so its values are moved out of it into the variables
    // instead of being kept.
    for (FirstValue& v : settings_first_values()) vars.set(v.name, std::move(v.value));
    // The clock is read once per call, so M_DATA holds the day on which this call ran.
    for (FirstValue& v : run_state_first_values(session.clock().today())) {
        vars.set(v.name, std::move(v.value));
    }
    fs::Result<std::string> exe = fs::running_exe_path();
    // When the running program's path cannot be found, L_EXE is still set, to an empty text. The
    // variable therefore exists after start-up either way, and a test against it simply finds no
    // match.
    vars.set("L_EXE", Value::text(exe ? fs::windows_style_exe_path(exe.value()) : std::string()));
}

}  // namespace vq5::state
