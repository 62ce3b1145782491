// The tables of a recomputation as the per-line pass reads them: the lines (dow), items (as),
// headers (dowod) and types (slow) in the work areas the start-up open gives them, each with
// the positions of the fields the rules read, found once when the run starts.
#pragma once

#include "repair/recompute/record_fields.h"

namespace vq5::repair::recompute {

// Work areas as the start-up open leaves them.
inline constexpr int kItemArea = 2;        // as, order 1 = mag+indeks
inline constexpr int kCustomerArea = 3;    // zo
inline constexpr int kLineArea = 5;        // dow
inline constexpr int kHeaderArea = 6;      // dowod, order 1 = rd+nrd+STR(RECNO(),6)
inline constexpr int kTypeArea = 9;        // slow, order 1 = rd
inline constexpr int kSupplierArea = 103;  // zd
inline constexpr int kPartnerArea = 104;   // zp
inline constexpr int kWarehouseArea = 203; // zf

#define VQ5_LINE_FIELDS(X)                                                                     \
    X(R_P) X(S_Z) X(RD) X(NRD) X(DATA) X(MAG) X(LP) X(KTO) X(ODB) X(INDEKS) X(NAZWA) X(JM)     \
        X(UPUST0) X(CENA0) X(CENA) X(NB) X(ILOSC) X(WARTOSC) X(PODATEK0) X(PODATEK)
#define VQ5_ITEM_FIELDS(X)                                                                     \
    X(MAG) X(INDEKS) X(NAZWA) X(NAZWA1) X(JM) X(SWW) X(PKWIU) X(T_W_O_K) X(PODGRUPA) X(GR_TOW)  \
        X(CENA_01) X(CENA0) X(CENA_PZ) X(CENA_UZ) X(CENA_ZB) X(PODATEK0) X(ODB) X(CENA)        \
            X(CENA2) X(OP) X(SUR) X(DATA) X(ILOSC) X(B_BO_I) X(B_P_I) X(B_P_W) X(B_R_I)         \
                X(B_R_I_SD) X(B_R_W) X(OFERTA) X(DATA_PZ) X(RD_PZ) X(NRD_PZ) X(S_Z_PZ) X(TEZ_PZ) \
                    X(ILOSC_PZ) X(ILOSC_SD) X(DATA_SD) X(DATA_WO) X(RD_WO) X(NRD_WO)             \
                        X(ILOSC_WO) X(KOMU_WO)
#define VQ5_HEADER_FIELDS(X)                                                                   \
    X(RD) X(NRD) X(DATA) X(R_P) X(S_Z) X(MAG) X(KTO) X(ODB) X(SPZ) X(NODB) X(REGON)             \
        X(ODBIORCA) X(WARTOSC0) X(NETTO) X(VAT) X(OPA) X(KURS) X(TEZ) X(KOMU)
#define VQ5_TYPE_FIELDS(X) X(RD) X(OPIS) X(R_P) X(S_Z) X(CUV) X(NB) X(UZGODNIC)

#define VQ5_DECLARE_FIELD(name) FieldRef name;
#define VQ5_RESOLVE_FIELD(name) name = r.field(#name);

struct LineFields {
    VQ5_LINE_FIELDS(VQ5_DECLARE_FIELD)
    void resolve(const RecordFields& r) { VQ5_LINE_FIELDS(VQ5_RESOLVE_FIELD) }
};
struct ItemFields {
    VQ5_ITEM_FIELDS(VQ5_DECLARE_FIELD)
    void resolve(const RecordFields& r) { VQ5_ITEM_FIELDS(VQ5_RESOLVE_FIELD) }
};
struct HeaderFields {
    VQ5_HEADER_FIELDS(VQ5_DECLARE_FIELD)
    void resolve(const RecordFields& r) { VQ5_HEADER_FIELDS(VQ5_RESOLVE_FIELD) }
};
struct TypeFields {
    VQ5_TYPE_FIELDS(VQ5_DECLARE_FIELD)
    void resolve(const RecordFields& r) { VQ5_TYPE_FIELDS(VQ5_RESOLVE_FIELD) }
};

#undef VQ5_DECLARE_FIELD
#undef VQ5_RESOLVE_FIELD

struct PassTables {
    RecordFields line, item, header, type;
    LineFields L;
    ItemFields I;
    HeaderFields H;
    TypeFields T;
    WriteFault fault;
    // The item record as it stood before a transfer, to carry its master data to the target
    // item of the same table; its room is taken once per run.
    std::string source_item;
};

// Binds the four areas and finds every field position; the caller's areas stay as they are.
void bind_pass_tables(table::WorkAreas& areas, PassTables& t);

}  // namespace vq5::repair::recompute
