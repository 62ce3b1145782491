/*
 * Parses the vq5_demo command line into DemoOptions, starting from today's date and the defaults
 * DemoOptions carries. Arguments are read left to right, and a later --date, --seed, --size or
 * --lines overrides an earlier one. A bad value stops parsing with a message in error. The single
 * argument not starting with '-' is the directory. After the loop a directory must have been
 * given, and the date's year must lie in 1990..2089.
 */
#include "cli/demo/demo_options.h"

#include <charconv>

#include "cli/demo/demo_for_task.h"
#include "cli/demo/demo_task_inputs.h"
#include "platform/runtime/text.h"

namespace vq5::demo {

namespace {

// Upper bound for --lines, kept so the table of lines stays below a billion bytes.
constexpr std::uint32_t kMostLines = 10000000;

// Reads exactly n characters starting at at as one number. It fails when the text is too short or
// when from_chars does not consume all n; for "2024-03-07", at 5 with n 2 gives 3.
std::optional<int> digits(const std::string& text, std::size_t at, std::size_t n) {
    int value = 0;
    if (at + n > text.size()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + n, value);
    if (ec != std::errc() || end != text.data() + at + n) return std::nullopt;
    return value;
}

// Only the exact shape YYYY-MM-DD passes here; whether month and day form a real date is left to
// make_date.
std::optional<JulianDay> parse_iso_date(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (!y || !m || !d) return std::nullopt;
    return make_date(*y, *m, *d);
}

// Every name --for knows: the update tasks' and the posting's.
std::vector<std::string> demo_task_list() {
    std::vector<std::string> names = demo_task_names();
    for (const DemoTask& t : demo_tasks()) names.emplace_back(t.name);
    return names;
}

// The name as the program writes it, for a name given in any letter case.
std::optional<std::string> demo_task_named(const std::string& given) {
    // Both sides are compared after upper_az, so a name given in lower case finds its listed
    // spelling. The first match in list order wins.
    for (const std::string& name : demo_task_list()) {
        if (upper_az(name) == upper_az(given)) return name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<DemoOptions> parse_demo_args(const std::vector<std::string>& args, JulianDay today,
                                           std::string& error) {
    DemoOptions o;
    o.date = today;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (a == "--for") {
            if (!has_value) {
                error = "option --for needs a task name";
                return std::nullopt;
            }
            // The task name is checked at once; an unknown one is answered with every name --for
            // knows.
            const std::optional<std::string> name = demo_task_named(args[i + 1]);
            if (!name) {
                error = "--for knows the names:";
                for (const std::string& n : demo_task_list()) error += " " + n;
                return std::nullopt;
            }
            o.for_task = *name;
            ++i;
        } else if (a == "--date" || a == "--seed" || a == "--size" || a == "--lines") {
            if (!has_value) {
                error = "option " + a + " needs a value";
                return std::nullopt;
            }
            // ++i consumes the value, so the loop goes on after it.
            const std::string& v = args[++i];
            if (a == "--date") {
                auto d = parse_iso_date(v);
                if (!d) {
                    error = "not a date (YYYY-MM-DD): " + v;
                    return std::nullopt;
                }
                o.date = *d;
            } else if (a == "--seed") {
                // The whole value must be one number of o.seed's type, with nothing after it.
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
                if (ec != std::errc() || end != v.data() + v.size()) {
                    error = "not a seed number: " + v;
                    return std::nullopt;
                }
            } else if (a == "--lines") {
                // 0 is refused, as is anything above kMostLines or any trailing text.
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.lines);
                // A table of the lines ends below a billion bytes: ten million fit.
                if (ec != std::errc() || end != v.data() + v.size() || o.lines == 0 ||
                    o.lines > kMostLines) {
                    error = "lines must be a number from 1 to 10000000: " + v;
                    return std::nullopt;
                }
            } else if (v == "demo" || v == "real") {
                o.real_size = v == "real";
            } else {
                error = "size must be demo or real: " + v;
                return std::nullopt;
            }
        } else if (a == "--old-layouts") {
            o.old_layouts = true;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (o.dir.empty()) {
            o.dir = a;
        } else {
            error = "more than one directory given";
            return std::nullopt;
        }
    }
    if (o.dir.empty()) {
        error = "no directory given";
        return std::nullopt;
    }
    // The year is checked on the final date, the default today included, so even a run without
    // --date fails with exit 2 outside these years.
    const int year = split_date(o.date).year;
    if (year < 1990 || year > 2089) {
        error = "the date's year must lie in 1990..2089";
        return std::nullopt;
    }
    return o;
}

}  // namespace vq5::demo
