#include "app/main_run.h"

#include "app/data_directory.h"
#include "app/dispatch.h"
#include "app/exit_codes.h"
#include "app/missing_names.h"
#include "app/start_banner.h"
#include "db/primitives/file_x.h"
#include "db/sign_on/sign_on.h"
#include "db/register.h"
#include "db/sign_on/sign_off.h"
#include "output/register.h"
#include "platform/fs/exe_path.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "repair/register.h"
#include "state/first_values.h"
#include "state/key_codes.h"
#include "state/reference_date.h"
#include "state/register.h"
#include "state/start_settings.h"
#include "tasks/register.h"
#include "ui/message_window.h"
#include "ui/register.h"

namespace vq5::app {

namespace {

// The first argument as the run keeps it: "cd..." in any case stands for "CD".
std::string first_argument(const std::vector<std::string>& args) {
    if (args.empty()) return "";
    if (begins_with(lower_az(args[0]), "cd")) return "CD";
    return args[0];
}

DispatchFacts gather_facts(Session& s, const std::vector<std::string>& args,
                           const std::string& exe_path) {
    DispatchFacts f;
    f.marker_exists = [&s](std::string_view name) { return db::FILE_X(s, name); };
    auto& areas = s.areas();
    if (auto as = areas.find("AS"); as && areas.area(*as).in_use())
        f.stock_has_kod_cn = areas.area(*as).table().field_index("KOD_CN").has_value();
    if (auto firma = areas.find("FIRMA"); firma && areas.area(*firma).in_use())
        f.company_name = areas.area(*firma).table().text("NODB");
    f.exe_path = fs::windows_style_exe_path(exe_path);
    f.argument_count = static_cast<int>(args.size());
    f.www = s.vars().get("WWW").as_text();
    f.program_in_directory = program_lies_in(s.paths(), exe_path);
    return f;
}

void delete_markers(Session& s, const std::vector<std::string>& names) {
    for (const auto& name : names) (void)fs::delete_file(s.paths(), name);
}

// Calls a name the dispatch chose; a name the program does not hold ends the run.
Value run_named(Session& s, const std::string& name, Args& args) {
    if (!s.procedures().contains(name)) missing_task(s, name);
    return s.call(name, args);
}

void reset_screen(Session& s) {
    s.console().set_colour("");
    s.console().clear_screen();
}

void run_choice(Session& s, const DispatchChoice& c, const std::vector<std::string>& args) {
    if (!c.notice.empty()) ui::OKNO_(s.console(), c.notice, Value::number(1));
    delete_markers(s, c.delete_at_selection);
    if (c.close_tables_first) {
        (void)s.areas().close_all();
        s.areas().select(1);
    }
    Args none;
    switch (c.kind) {
        case RunKind::none:
            return;
        case RunKind::not_a_task:
            not_a_task(s, c.name);
        case RunKind::task:
            s.vars().set("DBF", Value::text(c.name));
            run_named(s, c.name, none);
            break;
        case RunKind::call_at_once:
            run_named(s, c.name, none);
            break;
        case RunKind::rivo2: {
            Args two{Value::text(pad_right(args[0] + "  ", 3)),
                     Value::text(pad_right(args[1] + "  ", 3))};
            run_named(s, c.name, two);
            break;
        }
        case RunKind::cdn:
            if (db::FILE_X(s, "ENOVA.TXT")) {
                (void)fs::make_folder(s.paths(), "ENOVA");
                Args blank{Value::text("   ")};
                run_named(s, c.name, blank);
                Args kp{Value::text("KP ")};
                run_named(s, c.name, kp);
            } else {
                run_named(s, c.name, none);
            }
            break;
    }
    if (c.reset_screen_after) reset_screen(s);
    delete_markers(s, c.delete_after);
}

bool call_true(Session& s, const char* name) {
    Value v = s.call(name);
    return v.is_logical() && v.as_logical();
}

void sign_off(Session& s) {
    s.call("OUT_NET");
}

// The sign-off on an end already under way (a hang-up, a refused task, an error): a hang-up
// during it raises the end once more and is let pass, the sign-off then goes on without
// waiting; when it fails of itself the slot is still given back, and the end under way stays
// the one reported.
void sign_off_on_the_way_out(Session& s) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            sign_off(s);
            return;
        } catch (const ProgramEnd&) {
        } catch (...) {
            break;
        }
    }
    try {
        db::free_station_slot(s);
    } catch (...) {
    }
}

}  // namespace

void register_all_procedures(Procedures& procedures) {
    state::register_procedures(procedures);
    ui::register_procedures(procedures);
    db::register_procedures(procedures);
    output::register_procedures(procedures);
    tasks::register_procedures(procedures);
    repair::register_procedures(procedures);
    procedures.set_unknown_handler(answer_missing);
}

int MAIN(Session& s, const std::vector<std::string>& given, const std::string& exe_path) {
    // Two arguments (the document transfer's document types) are taken in upper case.
    std::vector<std::string> args(given.begin(),
                                  given.begin() + std::min<std::size_t>(given.size(), 2));
    if (args.size() == 2)
        for (auto& a : args) a = upper_az(a);
    state::create_public_variables(s);
    show_start_banner(s.console());
    s.vars().set("WWW", Value::text(first_argument(args)));
    s.vars().set("INDEKSOWAC", Value::logical(false));
    s.vars().set("KOREKTA__AS", Value::logical(false));
    s.vars().set("PLIK", Value::text("rob\\wydruk01.prn"));
    state::SLOWNIK(s);
    // Unattended, a run that could not do its work says so in its exit code, for the script
    // that started it; at a station the person has seen the message.
    const bool unattended = s.console().unattended();
    const int not_run = unattended ? kExitNotRunnable : kExitOrderly;
    // A maintenance run at night while stations work leaves even the settings as they are.
    if (unattended && begins_with(first_argument(args), "3") &&
        db::unattended_maintenance_refused(s)) {
        return not_run;
    }
    state::StoreRetry retry;
    retry.pause = [&s] { s.console().wait_key_for(1); };
    const state::StartSettings settings = state::settings_at_start(s, retry);
    for (const std::string& line : state::settings_trouble(settings))
        ui::OKNO_(s.console(), line, Value::number(3));
    state::read_reference_date(s);

    Args station_one{Value::number(1)};
    Value station = s.call("IN_NET", station_one);
    if (!station.is_number() || station.as_number() == 0) return not_run;
    s.vars().set("STACJA", station);
    try {
        s.vars().set("KOREKTA__AS", Value::logical(false));
        Value& rebuild = s.vars().get("INDEKSOWAC");
        bool opened = rebuild.is_logical() && rebuild.as_logical() ? call_true(s, "INIT_NTX")
                                                                   : call_true(s, "INIT_DBF");
        // Unattended, nobody is there to read a report: no task follows.
        if (opened && !unattended) {
            s.vars().set("K_GLOWNE", Value::number(3));
            s.vars().set("DBF", Value::text(""));
            run_choice(s, choose_task(gather_facts(s, args, exe_path)), args);
        }
        sign_off(s);
        return opened ? kExitOrderly : not_run;
    } catch (const ProgramEnd& end) {
        sign_off_on_the_way_out(s);
        // An orderly end before the work was done (a maintenance run handed over while other
        // stations work) did not do what the timer started it for.
        return end.code == kExitOrderly ? not_run : end.code;
    } catch (...) {
        sign_off_on_the_way_out(s);
        throw;
    }
}

}  // namespace vq5::app
