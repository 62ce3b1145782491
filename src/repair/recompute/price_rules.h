// The purchase-price rules of the recomputation, one function per rule, named by group and
// number (C12 in its steps). Each reads like its sentence: the condition, then what changes.
// Within a group a later rule sees what an earlier one wrote; the groups run at their fixed
// points of the per-line pass. The group functions run the rules of the ordinary run in their
// order; the deviation-mode variant composes its own order from the same units.
#pragma once

#include "repair/recompute/line_context.h"

namespace vq5::repair::recompute {

// Trace points: each place that changes an item's CENA0 (or checks between groups) has its
// own number, so a trace line tells where it was written.
enum TracePoint : int {
    kTraceLine = 1,  // a line of the deviation-mode pass begins (its trace block starts)
    kTraceA = 100,
    kTraceB = 200,
    kTraceB1 = 210,
    kTraceB2 = 220,
    kTraceB4 = 240,
    kTraceB5 = 250,
    kTraceB6 = 260,
    kTraceC = 300,
    kTraceC1 = 310,
    kTraceC2 = 320,
    kTraceC3 = 330,
    kTraceC4 = 340,
    kTraceC5 = 350,
    kTraceC12 = 3120,
    kTraceC17 = 3170,
    kTraceD = 400,
    kTraceD1 = 410,
    kTraceD3 = 430,
};

// Group A (after the permission).
void A1(LineContext& c);
void A2(LineContext& c);
void group_a(LineContext& c);

// Group B (after the type filter). B1, B2 and B6 tell whether they applied.
bool B1(LineContext& c);
void B2(LineContext& c);
void B3(LineContext& c);
void B4(LineContext& c);
void B5(LineContext& c);
bool B6(LineContext& c);
void B7(LineContext& c);
void B8(LineContext& c);
void B9(LineContext& c);
void B10(LineContext& c);
void B11(LineContext& c);
void B12(LineContext& c);
void B13(LineContext& c);
void B14(LineContext& c);
void group_b(LineContext& c);

// Group C (after the item lookup).
bool C1(LineContext& c);
void C2(LineContext& c);
void C3(LineContext& c);
void C4(LineContext& c);
void C5(LineContext& c);
void C6(LineContext& c);
void C7(LineContext& c);
bool C8_correction_purchase(const LineContext& c);
void C9(LineContext& c);
void C10(LineContext& c);
void C11(LineContext& c);
bool C12_is_receipt(const LineContext& c);
void C12_1(LineContext& c);
void C12_2(LineContext& c);  // p into DOW_CENA
void C12_3(LineContext& c);  // s into SREDNIA_CENA
void C12_4(LineContext& c);
bool C12_5(LineContext& c);  // true when it applied
void C12_6(LineContext& c);
void C12_7(LineContext& c);
void C12(LineContext& c);
void C13(LineContext& c);
void C14(LineContext& c);
void C15(LineContext& c);
void C16(LineContext& c);  // not in the deviation-mode pass
void C17(LineContext& c);
void C18(LineContext& c);
void C19(LineContext& c);  // the VAT amount into c.vat
void C20(LineContext& c);
void C21(LineContext& c);
void C22(LineContext& c);
void group_c(LineContext& c);

// Group D (after the quantities).
void D1(LineContext& c);
void D2(LineContext& c);
void D3(LineContext& c);
void group_d(LineContext& c);

// Seeks the item of warehouse `mag` and code `indeks` in the item area (plain seek): true
// when found; otherwise the area stands on its end, so the item reads empty.
bool seek_item(LineContext& c, std::string_view mag, std::string_view indeks);
// Appends an item from the line: MAG, INDEKS, NAZWA, JM, CENA0 and PODATEK0 of the line.
void append_item_from_line(LineContext& c);

}  // namespace vq5::repair::recompute
