#include "output/print_register.h"

#include "db/devices/price_verifier_export.h"
#include "output/print_copies.h"
#include "output/print_destination.h"
#include "output/print_file.h"
#include "output/print_margin.h"
#include "output/print_port.h"
#include "output/print_prompt.h"
#include "output/print_range_lookup.h"
#include "output/print_raw.h"
#include "platform/print/print_system.h"
#include "platform/runtime/args.h"
#include "platform/session/session.h"

namespace vq5::output {

namespace {

// A count handed over as a number, kept within what a page could hold.
int count_arg(const Value& v, int most) {
    const double n = v.is_number() ? v.as_number() : 0;
    if (!(n > 0)) return 0;
    return n < most ? static_cast<int>(n) : most;
}

// A margin handed over as a count, or as the blanks MARGINES gave.
int margin_arg(const Args& args, std::size_t i) {
    constexpr int kWidestMargin = 999;
    const Value& v = arg(args, i);
    const Value count = v.is_text() ? Value::number(static_cast<double>(v.as_text().size())) : v;
    return count_arg(count, kWidestMargin);
}

// PRNTYPEFILE called by name sends the file where a print would go: the printer that vat.ini
// names, opened for this one call.
bool print_file_raw(Session& s, const Args& a) {
    const std::string file = text_arg(a, 0);
    print::PrintSystem system = print::PrintSystem::standard();
    const PrintDestination destination = print_destination(s, system);
    std::optional<print::RawPrinter> printer = open_destination(s, system, destination, file);
    if (!printer) return false;
    const RawPrint sent =
        PRNTYPEFILE(s, *printer, file, margin_arg(a, 1), line_number_of(arg(a, 2)).value_or(0),
                    line_number_of(arg(a, 3)).value_or(kNoLastLine));
    return sent == RawPrint::sent && printer->close().ok();
}

}  // namespace

void register_print_procedures(Procedures& procedures) {
    procedures.add("DRUKOWAC", [](Session& s, Args&) { return Value::logical(DRUKOWAC(s)); });
    procedures.add("MOJSET_LPT", [](Session& s, Args&) {
        // the choice of printer port is kept by MOJSET_LPT; nothing to pass on
        (void)MOJSET_LPT(s);
        return Value::logical(true);
    });
    procedures.add("FILETOPRINTER", [](Session& s, Args& a) {
        return Value::logical(FILETOPRINTER(s, text_arg(a, 0), arg(a, 1), arg(a, 2)));
    });
    procedures.add("MARGINES", [](Session& s, Args&) { return Value::text(MARGINES(s)); });
    procedures.add("PRNTYPEFILE",
                   [](Session& s, Args& a) { return Value::logical(print_file_raw(s, a)); });
    // A target alone: the price-verifier export; with a number third: the blank-lines copy;
    // otherwise the range copy.
    procedures.add("COPY_TXT", [](Session& s, Args& a) {
        if (arg(a, 1).is_nil()) {
            return Value::logical(db::devices::export_verifier(s, text_arg(a, 0)));
        }
        if (arg(a, 2).is_number()) {
            constexpr int kMostBlankLines = 9999;
            return Value::logical(
                COPY_TXT(s, text_arg(a, 0), text_arg(a, 1), count_arg(arg(a, 2), kMostBlankLines)));
        }
        return Value::logical(
            COPY_TXT(s, text_arg(a, 0), text_arg(a, 1), text_arg(a, 2), text_arg(a, 3)));
    });
    procedures.add("CZYT_TXT_", [](Session& s, Args& a) {
        return Value::text(CZYT_TXT_(s, text_arg(a, 0), text_arg(a, 1), text_arg(a, 2)));
    });
}

}  // namespace vq5::output
