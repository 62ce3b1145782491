// What the demo data set is made of: the company, its items (eggs among them, as the egg
// report expects them named), its partners and its document types. Polish letters are code
// page 852 bytes.
#pragma once

#include <cstddef>
#include <span>

namespace vq5::demo {

struct DemoItem {
    const char* indeks;
    const char* nazwa;
    const char* jm;
    const char* group;  // T_W_O_K
    double cena_pz;     // purchase price, net
    const char* vat;    // PODATEK0
};

struct DemoPartner {
    const char* odb;
    const char* nodb;
    const char* uodb;
    const char* kodb;
    const char* modb;
    const char* regon;  // tax number
};

struct DemoDocumentType {
    const char* rd;
    const char* opis;
    const char* r_p;  // "R" issue, "P" receipt, "M" transfer, "K" correction
    const char* s_z;  // "S" sales, "Z" purchase, "D" internal
    const char* nb;   // "N" priced net, "B" gross
    const char* kto;  // the register of its partner: "O" customers, "D" suppliers, "F" warehouses
    const char* cuv;  // "C" for the opening balance and the stocktaking
};

// Positions in demo_document_types(): the four of the small demo first, then the kinds a
// month of a recomputation holds besides them.
enum DemoTypeNo : std::size_t {
    kInvoiceType,             // FV, sales invoice ("RS")
    kDeliveryType,            // PZ, delivery from a supplier
    kTillType,                // SD, the till's sales, gross
    kReleaseType,             // WZ, goods released to a customer
    kOpeningType,             // BO, opening balance
    kTransferType,            // MM, to the warehouse named by the first character of ODB
    kSaleCorrectionType,      // KS
    kPurchaseCorrectionType,  // KZ
    kStocktakingType,         // ZB
};

struct DemoCompany {
    const char* nodb;
    const char* nodb1;
    const char* uodb;
    const char* kodb;
    const char* modb;
    const char* regon;
};

const DemoCompany& demo_company();
std::span<const DemoItem> demo_items();
std::span<const DemoPartner> demo_partners();
std::span<const DemoDocumentType> demo_document_types();

}  // namespace vq5::demo
