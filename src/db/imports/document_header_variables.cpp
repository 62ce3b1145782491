/*
 * Fills the header variables that each imported document starts from, and picks a free document
 * number. ZO_ZER resets the partner variables from the two tables below: blanks of a set width, or
 * zeros. It then sets the term, the start date and the start mark. SPRAWDZ_NRD moves a number past
 * every one already taken in the header area and stores it as the type's counter. It leaves the
 * caller's current work area selected.
 */
#include "db/imports/document_header_variables.h"

#include "db/imports/import_support.h"
#include "db/primitives/rec_lock.h"

namespace vq5::db::imports {

namespace {

// Seconds REC_LOCK waits for the type record. If the lock is not taken, the counter stays as it
// was and the checked number is still returned.
constexpr double kTypeLock = 10;

struct Blanks {
    const char* name;
    std::size_t width;
};

// Each variable becomes `width` spaces, e.g. M_KODB becomes 6 blanks and M_NODB becomes 50.
constexpr Blanks kBlankVariables[] = {
    {"M_ODB", 8},    {"M_KOMU", 8},   {"M_AUTO", 8},     {"M_STOPA", 8},    {"M_NODB", 50},
    {"M_NODB1", 50}, {"M_NODB2", 50}, {"M_E_UWAGI", 50}, {"M_UODB", 25},    {"M_KODB", 6},
    {"M_MODB", 20},  {"M_BODB", 30},  {"M_NRBO", 40},    {"M_NIP_KRAJ", 2}, {"M_REGON", 13},
    {"M_TEL", 20},   {"M_KIER", 3},   {"M_NOTES", 60},   {"M_E_MAIL", 40},  {"M_K_E", 1},
    {"M_SPZ", 1},
};

constexpr const char* kZeroVariables[] = {
    "M_POZIOM", "M_KARENCJA", "M_POMA", "M_POWN",   "M_OBMA",   "M_OBWN",  "M_OBNAMA",
    "M_OBNAWN", "M_BOMA",     "M_BOWN", "M_KREDYT", "M_TARGET", "M_RABAT", "M_RABAT2",
};

}  // namespace

bool ZO_ZER(Session& s) {
    Vars& v = s.vars();
    for (const Blanks& b : kBlankVariables) v.set(b.name, Value::text(std::string(b.width, ' ')));
    for (const char* name : kZeroVariables) v.set(name, Value::number(0));
    v.set("M_TEZ", Value::number(var_number(s, "J_TEZ")));
    v.set("M_DATA_INI", Value::date(s.clock().today()));
    // M_NR_INI takes M_NR when that variable exists, and a single blank otherwise.
    v.set("M_NR_INI", v.exists("M_NR") ? v.get("M_NR") : Value::text(" "));
    return true;
}

std::string SPRAWDZ_NRD(Session& s, const std::string& type, long number) {
    // select below changes the current area, so it is restored before returning. Keys are the type
    // followed by the 8-character number; with 41 and 42 taken, a request for 41 returns 43.
    const int caller = s.areas().current_number();
    while (seek(s, kHeaderArea, type + document_number(number))) ++number;
    table::Area& slow = select(s, kTypeArea);
    // The counter is written only when slow is open, on a record, and locked.
    if (slow.in_use() && !slow.eof() && REC_LOCK(s, kTypeLock)) {
        // the counter only leads the next drawing; a number it misses is checked free anyway
        (void)put_number(slow, "NRD", static_cast<double>(number));
        (void)slow.table().unlock();
    }
    s.areas().select(caller);
    return document_number(number);
}

}  // namespace vq5::db::imports
