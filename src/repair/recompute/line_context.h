// One line of the pass as the price rules see it: the line, its item, header and type with
// their field positions, the run state and the site options, and the small helpers the
// rules are written in (kinds, avg, round2/round4, the VAT rate m, marking a line, the
// line's value, the home-currency price, the trace after a change of an item's CENA0).
#pragma once

#include <string_view>

#include "platform/session/session.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/run_state.h"
#include "repair/recompute/site_options.h"

namespace vq5::repair::recompute {

// The weighted average of two stock portions; a zero total quantity gives 0.
double avg(double q1, double c1, double q2, double c2);
double round2(double x);
double round4(double x);
// The VAT rate in percent of a rate code: "ZW" and "NP" are 0, so is a text that is no number.
double vat_rate(std::string_view code);

struct LineContext {
    Session& s;
    const SiteOptions& o;
    RunState& r;
    PassTables& t;
    // The VAT amount the rules of group C build (M_PP).
    double vat = 0;

    // --- The line ---
    std::string_view rd() const { return t.line.text(t.L.RD); }
    char r_p() const { return first(t.line.text(t.L.R_P)); }
    char s_z() const { return first(t.line.text(t.L.S_Z)); }
    char nb() const { return first(t.line.text(t.L.NB)); }
    bool kind(char rp, char sz) const { return r_p() == rp && s_z() == sz; }
    bool rd_is(std::string_view three) const { return rd() == three; }
    bool rd_begins(std::string_view part) const { return rd().substr(0, part.size()) == part; }
    double qty() const { return t.line.num(t.L.ILOSC); }
    double cena() const { return t.line.num(t.L.CENA); }
    double cena0() const { return t.line.num(t.L.CENA0); }
    void set_cena(double v) { t.line.put_num(t.L.CENA, v); }
    void set_cena0(double v) { t.line.put_num(t.L.CENA0, v); }
    // The line's value: WARTOSC := round2(ILOSC x CENA).
    void line_value() { t.line.put_num(t.L.WARTOSC, round2(qty() * cena())); }
    // The line's receipt has been folded into its item's average.
    void mark() {
        if (r.variant.marks) t.line.put_num(t.L.UPUST0, kMarked);
    }
    bool marked() const { return t.line.num(t.L.UPUST0) > kMarked / 2; }
    double m() const { return vat_rate(t.line.text(t.L.PODATEK0)); }

    // --- The item (reads empty and ignores writes when it was not found) ---
    bool item_found() const { return t.item.on_record(); }
    double item(FieldRef f) const { return t.item.num(f); }
    double stock() const { return t.item.num(t.I.ILOSC); }
    double item_cena0() const { return t.item.num(t.I.CENA0); }
    // Every change of an item's CENA0 is followed by the trace.
    void set_item_cena0(double v, int point);
    bool oferta_k() const { return t.I.OFERTA && first(t.item.text(t.I.OFERTA)) == 'K'; }

    // --- The type (blank when missing) ---
    char type_r_p() const { return first(t.type.text(t.T.R_P)); }
    char type_s_z() const { return first(t.type.text(t.T.S_Z)); }
    char type_cuv() const { return first(t.type.text(t.T.CUV)); }
    bool type_kind(char rp, char sz) const { return type_r_p() == rp && type_s_z() == sz; }
    bool opis_has(std::string_view part) const {
        return t.type.text(t.T.OPIS).find(part) != std::string_view::npos;
    }

    // --- The header ---
    // A foreign-currency header: it has KURS, and KURS is above 0 and not 1.
    bool foreign_header() const;
    // The line's price in home currency: CENA x KURS to 4 places (CENA itself at the REZI-DOZO
    // company).
    double home_price() const;

    // The trace line after a change of an item's CENA0 or at a checkpoint: the ordinary
    // run's line of the line and the item, or IS_VIEW in the deviation-mode pass.
    void trace(int point);

    static constexpr double kMarked = 0.1;

  private:
    static char first(std::string_view t) { return t.empty() ? ' ' : t[0]; }
    // IS_VIEW of the item's CENA0 (the line's warehouse and code while no item is found).
    void view(int point);
};

}  // namespace vq5::repair::recompute
