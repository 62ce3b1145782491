/*
 * Computes the total of the document in the station buffer and shows it. JAKA_WARTOSC collects the
 * type from slow and the company names, then decides net mode and the type switches. It walks each
 * buffer line once, correcting fields and adding into Sums. Afterwards it restores the buffer
 * position and derives the total from the sums. It writes the status row and, at a cash desk, the
 * large digits, then restores the cursor and the caller's area. Because lines are corrected in
 * place, the walk changes the buffer as well as reading it.
 */
#include "db/imports/jaka_wartosc.h"

#include <cmath>
#include <map>
#include <string>

#include "db/imports/duze_l.h"
#include "db/imports/import_support.h"
#include "db/primitives/file_x.h"
#include "db/sign_on/company_table.h"
#include "platform/console/attr.h"
#include "platform/console/edit_buffer.h"
#include "platform/console/picture.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "platform/table/area_walk.h"
#include "state/rights.h"
#include "state/rounding.h"
#include "ui/message_window.h"

namespace vq5::db::imports {

namespace {

using state::NEWROUND;

// Row 23 holds packages, weight and the total. Row 2, column 53 echoes a shortened payment term.
constexpr int kStatusRow = 23;
constexpr int kTermRow = 2;
constexpr int kTermColumn = 53;
// The large digits start at column 0, so 0 to 29 is the area cleared when there is no total.
constexpr int kLargeDigitsWidth = 29;

// A number laid out by a display picture ("999 999.99"), as the status row shows it.
std::string shown(double value, int decimals, const char* picture) {
    return EditBuffer(Value::number(value, decimals), parse_picture(picture)).text();
}

// A rate of 0 keeps the code out of the per-rate sums through the 1 to 25 check.
double rate_of(const std::string& vat_code) {
    const Value v = VAL(vat_code);
    return v.is_number() ? v.as_number() : 0;
}

// What the walk over the lines adds up.
struct Sums {
    double gross = 0;
    double net = 0;
    // Keyed by rate, so each rate is summed on its own and iterated in ascending order when the
    // total is formed.
    std::map<double, double> vat_by_rate;
    std::map<double, double> net_by_rate;
    double packages = 0;
    double weight = 0;
    double second_gross = 0;  // "(-E)" types: at the items' gross prices
};

struct Facts {
    std::string rd;  // M_RD
    std::string j_sd;
    std::string type_rd, opis, r_p, s_z, type_nb;
    std::string company;   // NODB, upper case
    std::string company1;  // NODB1, upper case
    // A KLUCZ of 1 rules out net mode and the term check. Only 0 allows the large digits and the
    // write of M0_WARTOSC.
    double klucz = 0;
    bool retail = false;
    // For example, R_P "R" and S_Z "S" give "RS".
    std::string kind() const { return r_p + s_z; }
};

bool begins_with_setting(const std::string& text, const std::string& setting) {
    // A blank setting never matches, so an empty J_SD does not make every document retail.
    const std::string s = rtrim(setting);
    return !s.empty() && begins_with(text, s);
}

// Step 3: a net-priced sale whose total is net plus VAT per rate.
bool net_mode(Session& s, const Facts& f) {
    // Net mode needs M_NB "N" and KLUCZ other than 1. Kinds other than RS and KS are never net.
    if (var_text(s, "M_NB") != "N" || f.klucz == 1) return false;
    if (f.kind() == "RS") {
        // JEST_DF_300 counts only when it exists and holds logical true.
        const bool fiscal = s.vars().exists("JEST_DF_300") &&
                            s.vars().get("JEST_DF_300").is_logical() &&
                            s.vars().get("JEST_DF_300").as_logical();
        const bool retail_kind =
            begins_with(f.j_sd, f.rd.substr(0, 2)) || contains(var_text(s, "J_DF"), trim(f.rd));
        // An RS sale is net unless it is both of the retail kind and JEST_DF_300 is set.
        return !(retail_kind && fiscal);
    }
    if (f.kind() == "KS") {
        table::Area& dd = s.areas().area(kBufferArea);
        // A KS document is net only when no line has a positive quantity.
        for (table::Walk at(dd, table::Walk::from_top); at; at.next()) {
            if (number(dd, "ILOSC") > 0) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

double JAKA_WARTOSC(Session& s) {
    Console& console = s.console();
    const int caller = s.areas().current_number();
    Facts f;
    f.rd = var_text(s, "M_RD");
    f.j_sd = var_text(s, "J_SD");
    const table::Area& slow = s.areas().area(kTypeArea);
    // Without a current slow record the type fields stay empty, so the margin,
    // export-by-description and kind tests fail.
    if (slow.in_use() && !slow.eof()) {
        f.type_rd = text(slow, "RD");
        f.opis = text(slow, "OPIS");
        f.r_p = text(slow, "R_P");
        f.s_z = text(slow, "S_Z");
        f.type_nb = text(slow, "NB");
    }
    f.company = upper_az(company_text(s, "NODB"));
    f.company1 = upper_az(company_text(s, "NODB1"));
    f.klucz = var_number(s, "KLUCZ");
    // A document is retail when its type code starts with "SD" or with the trimmed J_SD.
    f.retail = begins_with(f.rd, "SD") || begins_with_setting(f.rd, f.j_sd);

    // Step 1: the change is worked out anew unless the site keeps it (RRR.TXT).
    if ((f.s_z == "S" || f.retail) && !FILE_X(s, "RRR.TXT")) {
        s.vars().set("M_RESZTA", Value::number(0, 2));
        s.vars().set("M_RESZTA_P", Value::number(0, 2));
    }

    table::Area& dd = select(s, kBufferArea);
    // 0 stands for end of file, and the buffer then goes back to the top afterwards.
    const std::uint32_t position = dd.eof() ? 0 : dd.recno();
    // A margin line met in the walk still switches this off.
    bool net = net_mode(s, f);

    const table::Area& as = s.areas().area(kStockArea);
    const bool margin =
        contains(f.opis, "FAKTURA VAT MARZA") && f.type_nb == "B" && has(as, "CENA3");
    const bool exports =
        begins_with(f.rd, "FE") || (contains(f.opis, "EXPORT") && !begins_with(f.type_rd, "S"));
    const bool packages =
        var_text(s, "J_MOD_OPA") == "T" || contains(f.company + f.company1, "VUVIV");
    const bool reviriv = contains(f.company1, "REVIRIV");
    const bool weighed = has(as, "WAGA") && has(as, "WAGA_OPA");
    // Without per-item weights, WAGA_FV.TXT makes the quantity itself count as weight.
    const bool weight_by_quantity = !weighed && FILE_X(s, "WAGA_FV.TXT");
    const std::string spz = var_text(s, "M_SPZ");
    const bool term_check = contains(f.company, "VAVAV") && f.klucz != 1 && f.kind() == "RS" &&
                            (spz == "P" || spz == "T" || spz == "F") && has(as, "TEZ");
    const bool second_gross = contains(f.opis, "(-E)");

    Sums sum;
    for (table::Walk at(dd, table::Walk::from_top); at; at.next()) {
        // When no item is found, every value taken from the item below falls back to 0 or empty.
        const bool item = seek(s, kStockArea, text(dd, "MAG") + text(dd, "INDEKS"));
        const double qty = number(dd, "ILOSC");
        const double price = number(dd, "CENA");
        // 4.1: a margin invoice taxes only the margin over the purchase price.
        if (margin) {
            (void)put_number(dd, "CENA0", item ? number(as, "CENA3") : 0);
            (void)put_text(dd, "PODATEK0", item ? text(as, "PODATEK0") : "");
            const double rate = rate_of(text(dd, "PODATEK0"));
            // The gross margin per unit is brought to net and multiplied by quantity. Price 123,
            // CENA0 100, rate 23, qty 2 gives 23/1.23*2 = 37.40, and PODATEK 8.60.
            const double m = NEWROUND((price - number(dd, "CENA0")) / (1 + rate / 100) * qty, 2);
            (void)put_number(dd, "PODATEK", NEWROUND(m * rate / 100, 2));
            // One margin line turns net mode off for the whole total.
            net = false;
        }
        // 4.2: an export carries no VAT.
        if (exports) {
            // NP items stay "NP"; every other item becomes zero-rated.
            const bool np = item && begins_with(text(as, "PODATEK0"), "NP");
            (void)put_text(dd, "PODATEK0", np ? "NP " : " 0");
            (void)put_number(dd, "PODATEK", 0);
            (void)put_number(dd, "WARTOSC", NEWROUND(qty * price, 2));
            (void)put_number(dd, "BRUTTO", number(dd, "WARTOSC"));
        }
        // 4.3
        if (qty == 0) {
            // A zero-quantity line ends with no tax, net or gross, whatever the steps above wrote.
            for (const char* field : {"PODATEK", "WARTOSC", "BRUTTO"})
                (void)put_number(dd, field, 0);
        }
        // 4.4
        double gross = number(dd, "BRUTTO");
        if (f.retail) {
            // The gross is written back only when the stored value, rounded, differs.
            gross = NEWROUND(qty * price, 2);
            if (NEWROUND(number(dd, "BRUTTO"), 2) != gross) (void)put_number(dd, "BRUTTO", gross);
        }
        sum.gross += gross;
        sum.net += number(dd, "WARTOSC");
        const double rate = rate_of(text(dd, "PODATEK0"));
        // Only rates 1 to 25 enter the per-rate maps; other codes count in the net and gross sums
        // alone.
        if (rate >= 1 && rate <= 25) {
            sum.vat_by_rate[rate] += number(dd, "PODATEK");
            sum.net_by_rate[rate] += number(dd, "WARTOSC");
        }
        // 4.5
        const double op = item ? number(as, "OP") : 0;
        if (packages && qty > 0 &&
            (text(dd, "R_P") + text(dd, "S_Z") == "RS" || begins_with(f.rd, "WZ")) && op > 0) {
            // Whole packages only: qty 25 with OP 12 gives 2.
            sum.packages += std::floor((qty * 100) / (op * 100));
        }
        // 4.6
        if (!reviriv) {
            if (weighed) {
                const double w = item ? number(as, "WAGA") : 0;
                if (w > 0 && qty > 0) {
                    if (text(as, "WAGA_OPA") == "O") {
                        const double full =
                            op > 0 && std::floor(qty / op) == qty / op ? qty / op : 0;
                        sum.weight += NEWROUND(full * w, 3);
                    } else {
                        sum.weight += NEWROUND(qty * w, 3);
                    }
                }
            } else if (weight_by_quantity) {
                sum.weight += qty;
            }
        }
        // 4.7: an item sold on a shorter term shortens the document's.
        if (term_check && item) {
            const double item_term = number(as, "TEZ");
            // The term is cut only when M_TEZ is longer than a positive item term.
            if (item_term > 0 && var_number(s, "M_TEZ") > item_term) {
                console.beep();
                console.beep();
                // Operators with right 7, unless their name contains the text, are told the term
                // to give. Everyone else gets M_TEZ changed and shown.
                if (state::PRAWA(s.vars(), 7) &&
                    !contains(upper_az(var_text(s, "M_NAZWISKO")), "VAVAV")) {
                    ui::OKNO_(console, "Daj termin " + number_text(item_term, 4, 0) + " dni");
                } else {
                    s.vars().set("M_TEZ", Value::number(item_term));
                    ui::OKNO_(console, "Zmieniam termin zaplaty");
                    console.say(kTermRow, kTermColumn, shown(item_term, 0, "9999"));
                }
            }
        }
        // 4.8
        if (second_gross) sum.second_gross += NEWROUND(qty * (item ? number(as, "CENA2") : 0), 2);
    }
    // 5: back where the buffer stood.
    if (position != 0) {
        (void)dd.go_to(position);
    } else {
        (void)dd.go_top();
    }

    // 6
    double total = sum.gross;
    // Net mode adds VAT per rate, computed from that rate's net. Net 100 at 23 and 50 at 8 gives
    // 100 + 23 + 4 = 127.
    if (net) {
        total = NEWROUND(sum.net, 2);
        for (const auto& [rate, amount] : sum.net_by_rate)
            total += NEWROUND(amount * rate / 100, 2);
    } else if (f.s_z == "Z") {
        total = NEWROUND(sum.net, 2);
        for (const auto& [rate, vat] : sum.vat_by_rate) total += NEWROUND(vat, 2);
    }

    // 7: the status row.
    const Attr white = make_attr(kGrey + kBright, kBlack);
    // The cursor is saved before the status row is drawn and is set back at the end.
    const int cursor_row = console.row();
    const int cursor_col = console.col();
    console.clear(Rect{kStatusRow, 0, kStatusRow, 79});
    if (sum.packages > 0)
        console.say(kStatusRow, 0, "OPA: " + trim(shown(sum.packages, 0, "999 999 999")), white);
    if (sum.weight > 0 && !reviriv) {
        console.say(kStatusRow, 18, "WAGA: " + trim(shown(sum.weight, 3, "999 999.999")), white);
    }
    // The change variables are added whichever way the total was formed; step 1 zeroed them for
    // sales and retail unless RRR.TXT exists.
    total += var_number(s, "M_RESZTA") + var_number(s, "M_RESZTA_P");
    if (second_gross) {
        // "(-E)" types show the items' gross-price sum here, but the returned total is unchanged.
        console.say(kStatusRow, 67, "Brutto", white);
        console.say(kStatusRow, 70, shown(sum.second_gross, 2, "999 999.99"), white);
    } else {
        console.say(kStatusRow, 67, shown(total, 2, "99 999 999.99"), white);
    }

    // 8: a cash desk shows the total where the customer reads it.
    if (f.klucz == 0 && f.kind() == "RS" && (var_text(s, "J_NOWE_STA") == "T" || spz == "G")) {
        // The digits start at row 3 with KAMBLER.TXT, and at row 4 otherwise.
        const int row = FILE_X(s, "KAMBLER.TXT") ? 3 : 4;
        // A zero or negative total clears the digits' area instead of drawing.
        if (total > 0) {
            DUZE_L(console, total, row, 0, kLargeDigitsWidth);
        } else {
            console.clear(Rect{row, 0, row + 2, kLargeDigitsWidth});
        }
    }

    // 9
    console.set_cursor(cursor_row, cursor_col);
    // The stored total includes the change variables.
    if (f.klucz == 0) s.vars().set("M0_WARTOSC", Value::number(total, 2));
    s.areas().select(caller);
    return total;
}

}  // namespace vq5::db::imports
