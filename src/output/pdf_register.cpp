/*
 * Binds the PDF conversion functions to procedure names. Each entry reads its arguments through
 * text_arg and wraps the resulting string as a text Value.
 */
#include "output/pdf_register.h"

#include "output/pdf_kelvan.h"
#include "output/pdf_text_replace.h"
#include "output/pdf_tworz.h"
#include "platform/session/session.h"

namespace vq5::output {

namespace {

// A missing or non-text argument becomes an empty view. For example, TWORZ_PDF called with a
// number gets "" as its name.
std::string_view text_arg(const Args& args, std::size_t i) {
    return i < args.size() && args[i].is_text() ? std::string_view(args[i].as_text())
                                                : std::string_view();
}

}  // namespace

void register_pdf_procedures(Procedures& procedures) {
    procedures.add("PDF_KELVAN", [](Session& s, Args& args) {
        return Value::text(PDF_KELVAN(s, text_arg(args, 0)));
    });
    procedures.add("TWORZ_PDF", [](Session& s, Args& args) {
        return Value::text(TWORZ_PDF(s, text_arg(args, 0)));
    });
    procedures.add("ZMIEN_CIAG", [](Session&, Args& args) {
        return Value::text(ZMIEN_CIAG(text_arg(args, 0), text_arg(args, 1), text_arg(args, 2)));
    });
    procedures.add("ZMIEN_XXX", [](Session&, Args& args) {
        return Value::text(ZMIEN_XXX(text_arg(args, 0), text_arg(args, 1), text_arg(args, 2)));
    });
}

}  // namespace vq5::output
