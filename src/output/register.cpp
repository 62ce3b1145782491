/*
 * Registers the output procedures under their call names. VIEW_DRUK, READTEXT and KOP_TXT are
 * added here, then the printing, PDF, editor and page-printing groups through their own
 * registration calls. Each entry reads its arguments from the caller's list, makes the typed call
 * and wraps the result as a Value.
 */
#include "output/register.h"

#include <algorithm>
#include <string>

#include "output/editor.h"
#include "output/page_render_register.h"
#include "output/pdf_register.h"
#include "output/print_register.h"
#include "output/report_file_copy.h"
#include "output/viewer.h"
#include "output/viewer_report.h"
#include "platform/runtime/args.h"
#include "platform/session/session.h"

namespace vq5::output {

namespace {

constexpr std::size_t kViewDrukFixed = 2;  // the procedure's name and the file

}  // namespace

void register_procedures(Procedures& procedures) {
    procedures.add("VIEW_DRUK", [](Session& s, Args& a) {
        Args extra;
        // Arguments after the first two go to VIEW_DRUK as a list of their own, which it may
        // change; with two or fewer arguments that list stays empty.
        if (a.size() > kViewDrukFixed) extra.assign(a.begin() + kViewDrukFixed, a.end());
        const bool shown = VIEW_DRUK(s, text_arg(a, 0), text_arg(a, 1), extra);
        // The extras are copied back into the caller's list from index 2, so the caller sees
        // VIEW_DRUK's changes (with four arguments, a[2] and a[3] take extra[0] and extra[1]).
        std::copy(extra.begin(), extra.end(),
                  a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), kViewDrukFixed)));
        return Value::logical(shown);
    });
    procedures.add("READTEXT",
                   [](Session& s, Args& a) { return Value::number(READTEXT(s, text_arg(a, 0))); });
    procedures.add("KOP_TXT", [](Session& s, Args& a) {
        return Value::logical(KOP_TXT(s, text_arg(a, 0), text_arg(a, 1)));
    });
    register_print_procedures(procedures);
    register_pdf_procedures(procedures);
    register_editor_procedures(procedures);
    register_page_print_procedures(procedures);
}

}  // namespace vq5::output
