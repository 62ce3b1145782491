#include "output/viewer_pdf_request.h"

#include <array>

#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "platform/fs/file_ops.h"
#include "state/station.h"

namespace vq5::output {

namespace {

constexpr std::array kPdfMarkers = {"PDF.TXT", "KWENDA.EXE", "PRAMELLO.EXE", "PRAMELLO_C.EXE",
                                    "TOLVIX.EXE"};

// PLIK names another file while a procedure runs, and its own again after, however it ends.
class PlikFor {
  public:
    PlikFor(Vars& vars, std::string_view file) : vars_(vars) {
        if (const Value* old = vars.find("PLIK")) old_ = *old;
        vars_.set("PLIK", Value::text(std::string(file)));
    }
    ~PlikFor() { vars_.set("PLIK", old_); }
    PlikFor(const PlikFor&) = delete;
    PlikFor& operator=(const PlikFor&) = delete;

  private:
    Vars& vars_;
    Value old_;
};

}  // namespace

std::string pdf_request_name(Session& s) {
    return "PDF" + db::STR2(state::station_number(s.vars())) + ".TXT";
}

bool pdf_on_leaving_enabled(Session& s) {
    for (const char* marker : kPdfMarkers) {
        if (db::FILE_X(s, marker)) return true;
    }
    return false;
}

void make_requested_pdf(Session& s, std::string_view file) {
    if (!pdf_on_leaving_enabled(s) || !fs::file_exists(s.paths(), file)) return;
    const std::string request = pdf_request_name(s);
    if (!db::FILE_X(s, request)) return;
    // the request file may be gone already
    (void)fs::delete_file(s.paths(), request);
    const PlikFor plik(s.vars(), file);
    Args args{Value::text(std::string(file))};
    // the report itself is kept; a PDF that fails is only a missing copy
    (void)s.call("PDF_KELVAN", args);
}

}  // namespace vq5::output
