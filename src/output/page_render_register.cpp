#include "output/page_render_register.h"

#include <algorithm>

#include "output/page_render.h"
#include "output/page_render_typefile.h"
#include "platform/session/session.h"

namespace vq5::output {

namespace {

std::string text_arg(const Args& args, std::size_t i) {
    return i < args.size() && args[i].is_text() ? args[i].as_text() : std::string();
}

// A line number handed over as a number, kept within what a report can have; otherwise when
// none is given.
long number_arg(const Args& args, std::size_t i, long otherwise) {
    constexpr double kMost = 10.0 * kPageNoLastLine;
    if (i >= args.size()) return otherwise;
    const Value& v = args[i];
    if (v.is_number()) {
        const double n = v.as_number();
        if (!(n > -kMost)) return static_cast<long>(-kMost);
        return n < kMost ? static_cast<long>(n) : static_cast<long>(kMost);
    }
    return otherwise;
}

// A margin given as a count, or as the blanks MARGINES returns.
int margin_arg(const Args& args, std::size_t i) {
    constexpr long kWidestMargin = 999;
    if (i < args.size() && args[i].is_text()) {
        return static_cast<int>(std::min<std::size_t>(args[i].as_text().size(), kWidestMargin));
    }
    const long n = number_arg(args, i, 0);
    return static_cast<int>(n < 0 ? 0 : std::min(n, kWidestMargin));
}

}  // namespace

void register_page_print_procedures(Procedures& procedures) {
    procedures.add("W32TYPEFILE", [](Session& s, Args& a) {
        return Value::logical(W32TYPEFILE(s, text_arg(a, 0), text_arg(a, 1), margin_arg(a, 2),
                                          number_arg(a, 3, 0), number_arg(a, 4, kPageNoLastLine)));
    });
}

}  // namespace vq5::output
