// What one posting knows of its document while it writes the lines: the type record, the
// header's inputs and the installation's options. Shared by the line writer and the stock
// effects; not for other callers.
#pragma once

#include <string>

#include "platform/runtime/date.h"
#include "platform/session/session.h"
#include "tasks/posting/posting_options.h"

namespace vq5::tasks::posting {

// The document type record of `slow`.
struct DocumentType {
    std::string rd;
    std::string opis;
    std::string r_p;  // R issue, P receipt, M transfer, K correction
    std::string s_z;  // S sale, Z purchase, D internal, X, Y
    std::string cuv;
    std::string kto;
    std::string nb;
    int poziom = 0;  // the type's price level

    std::string kind() const { return r_p + s_z; }
    bool sale() const { return s_z == "S"; }
    bool purchase() const { return s_z == "Z"; }
};

struct Document {
    PostingOptions o;
    DocumentType type;
    std::string rd;   // M_RD
    std::string nrd;  // M_NRD
    JulianDay data = kEmptyDate;
    std::string odb;  // M_ODB
    std::string odbiorca;
    std::string spz;
    double tez = 0;
    bool retail = false;    // M_RD "SD " or J_SD
    bool start_up = false;  // M_NAZWA "()": the start-up posting of a left-over buffer
    int station = 0;
};

// The stock effects of the current buffer line (work area 4) on the items of `as` (step 8.8
// and the site switches after it); the line is already written to dow.
void move_stock(Session& s, const Document& d);

}  // namespace vq5::tasks::posting
