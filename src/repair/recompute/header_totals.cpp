// Step J11: the line's amounts added to its document header; a document whose header is
// missing gets one recreated from the line, marked so that somebody looks at it.
#include <string>

#include "platform/runtime/text.h"
#include "repair/recompute/line_pass.h"
#include "repair/recompute/price_rules.h"
#include "ui/message_window.h"

namespace vq5::repair::recompute {

namespace {

constexpr double kCheckSeconds = 9;
constexpr std::string_view kRecreated = "naglowek odtworzony przez VAT";

// Chooses the table searched for the line's counterparty by the first letter of KTO; any other
// letter, and an empty KTO passed in as a blank, searches the customers.
int counterparty_area(char kto) {
    switch (kto) {
        case 'D':
            return kSupplierArea;
        case 'P':
            return kPartnerArea;
        case 'F':
            return kWarehouseArea;
        default:
            return kCustomerArea;
    }
}

// SPZ of a recreated header, from the line's counterparty and its type.
char recreated_spz(const LineContext& c) {
    // Cases in order: with ODB blank, a type of kind S or Z gives G and any other gives B; with
    // ODB set, Z gives P, S, X or Y give B for WZ types and T otherwise, and the rest give B.
    const char tsz = c.type_s_z();
    if (c.t.line.blank(c.t.L.ODB)) return tsz == 'S' || tsz == 'Z' ? 'G' : 'B';
    if (tsz == 'Z') return 'P';
    if (tsz == 'S' || tsz == 'X' || tsz == 'Y') return c.rd_begins("WZ") ? 'B' : 'T';
    return 'B';
}

void recreate_header(LineContext& c) {
    const std::string_view kto = c.t.line.text(c.t.L.KTO);
    table::Area& partners = c.s.areas().area(counterparty_area(kto.empty() ? ' ' : kto[0]));
    // Name and REGON stay blank when the counterparty is not found, and the header's NODB and
    // REGON are then left unset.
    std::string name(50, ' '), regon(13, ' ');
    if (partners.in_use() &&
        partners.seek(Value::text(std::string(c.t.line.text(c.t.L.ODB)))).ok() &&
        partners.found()) {
        name = partners.table().text("NODB");
        regon = partners.table().text("REGON");
    }
    table::Area& headers = c.t.header.area();
    if (const table::Status s = headers.append_blank(); !s.ok()) {
        if (!c.t.fault.failed) c.t.fault = {true, s.error().message()};
        return;
    }
    RecordFields& h = c.t.header;
    h.put_text(c.t.H.RD, c.rd());
    h.put_text(c.t.H.NRD, c.t.line.text(c.t.L.NRD));
    if (!is_blank(name)) {
        h.put_text(c.t.H.NODB, name);
        h.put_text(c.t.H.REGON, regon);
    }
    const char spz = recreated_spz(c);
    h.put_text(c.t.H.SPZ, std::string_view(&spz, 1));
    h.put_text(c.t.H.ODBIORCA, kRecreated);
    ui::OKNO_(c.s.console(),
              "Sprawdz " + std::string(c.rd()) + std::string(c.t.line.text(c.t.L.NRD)),
              Value::number(kCheckSeconds));
}

}  // namespace

void J11_header_totals(LineContext& c) {
    RecordFields& h = c.t.header;
    RecordFields& l = c.t.line;
    const HeaderFields& H = c.t.H;
    if (!h.area().in_use()) return;
    // J8 sets new_document for the first line of each RD+NRD key; only that line fills the
    // header's kind, warehouse and counterparty fields, and later lines only restamp the document
    // date.
    if (c.r.new_document) {
        if (!h.on_record()) recreate_header(c);
        if (h.blank(H.SPZ)) h.put_text(H.SPZ, begins_with(h.text(H.RD), "WZ") ? "B" : "T");
        h.put_text(H.R_P, l.text(c.t.L.R_P));
        h.put_text(H.S_Z, l.text(c.t.L.S_Z));
        h.put_text(H.MAG, l.text(c.t.L.MAG));
        h.put_text(H.KTO, l.text(c.t.L.KTO));
        h.put_text(H.ODB, l.text(c.t.L.ODB));
        if (h.date(H.DATA) == kEmptyDate) h.put_date(H.DATA, l.date(c.t.L.DATA));
        const JulianDay header_date = h.date(H.DATA);
        // The header's date wins: a line dated otherwise takes it, and document_date carries it to
        // the header writes of the document's following lines.
        if (h.on_record() && header_date != l.date(c.t.L.DATA)) {
            l.put_date(c.t.L.DATA, header_date);
            c.r.document_date = header_date;
        }
    } else {
        h.put_date(H.DATA, c.r.document_date);
    }
    const double qty = c.qty();
    // Cost value from CENA0, rounded to 2 decimals: 3 units at 2.50 add 7.50 to WARTOSC0.
    const double at_cost = round2(qty * c.cena0());
    const double value = l.num(c.t.L.WARTOSC);
    const double vat = l.num(c.t.L.PODATEK);
    h.put_num(H.WARTOSC0, h.num(H.WARTOSC0) + at_cost);
    h.put_num(H.VAT, h.num(H.VAT) + vat);
    // First fitting case: X copies the running WARTOSC0; gross NB B adds value less VAT (123 with
    // 23 VAT adds 100); Y adds value and zeroes VAT; NB 0, or RT of kind D, adds the cost value;
    // any other adds value.
    if (c.s_z() == 'X') {
        h.put_num(H.NETTO, h.num(H.WARTOSC0));
    } else if (c.nb() == 'B') {
        h.put_num(H.NETTO, h.num(H.NETTO) + value - vat);
    } else if (c.s_z() == 'Y') {
        h.put_num(H.NETTO, h.num(H.NETTO) + value);
        h.put_num(H.VAT, 0);
    } else if (c.nb() == '0' || (c.rd_is("RT ") && c.s_z() == 'D')) {
        h.put_num(H.NETTO, h.num(H.NETTO) + at_cost);
    } else {
        h.put_num(H.NETTO, h.num(H.NETTO) + value);
    }
    // OPA, where the header has the field, sums the values of S and Z lines whose item code begins
    // with J_OPA and whose PODATEK0 begins with ZW.
    if ((c.s_z() == 'S' || c.s_z() == 'Z') && H.OPA &&
        begins_with(c.t.line.text(c.t.L.INDEKS), c.o.J_OPA) &&
        c.t.line.text(c.t.L.PODATEK0).substr(0, 2) == "ZW") {
        h.put_num(H.OPA, h.num(H.OPA) + value);
    }
}

}  // namespace vq5::repair::recompute
