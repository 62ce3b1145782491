#include "ui/register.h"

#include "platform/runtime/args.h"
#include "platform/session/session.h"
#include "ui/calculator.h"
#include "ui/config_lookup.h"
#include "ui/message_window.h"

namespace vq5::ui {

void register_procedures(Procedures& procedures) {
    procedures.add("_OKNO_", [](Session& s, Args& args) {
        return Value::logical(OKNO_(s.console(), text_arg(args, 0), arg(args, 1)));
    });
    procedures.add("OKNO", [](Session& s, Args& args) {
        return Value::logical(OKNO(s.console(), text_arg(args, 0), text_arg(args, 1)));
    });
    // The INI reader and Config are objects, which no Value holds: callers above use them
    // in C++, and only the look-up is reached by name.
    procedures.add("GETCFGVALUE", [](Session& s, Args& args) {
        const Value& section = arg(args, 1);
        if (section.is_text()) return GETCFGVALUE(s, text_arg(args, 0), section.as_text());
        return GETCFGVALUE(s, text_arg(args, 0));
    });
    procedures.add("KALK", [](Session& s, Args&) { return Value::logical(KALK(s)); });
    procedures.add("KALKULATOR", [](Session& s, Args&) { return Value::logical(KALKULATOR(s)); });
}

}  // namespace vq5::ui
