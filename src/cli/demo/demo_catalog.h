// What the demo data set is made of: the company, its items (eggs among them, as the egg
// report expects them named), its partners and its document types. Polish letters are code
// page 852 bytes.
#pragma once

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
    const char* r_p;  // "R" issue, "P" receipt
    const char* s_z;  // "S" sales, "Z" purchase
    const char* nb;   // "N" priced net, "B" gross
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
