#include "ui/register.h"

#include "platform/session/session.h"
#include "ui/config_lookup.h"
#include "ui/message_window.h"

namespace vq5::ui {

namespace {

const Value& arg(const Args& args, std::size_t i) {
    static const Value nil;
    return i < args.size() ? args[i] : nil;
}

std::string_view text_arg(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    return v.is_text() ? std::string_view(v.as_text()) : std::string_view();
}

}  // namespace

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
}

}  // namespace vq5::ui
