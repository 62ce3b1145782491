#include "output/viewer_print.h"

#include "output/viewer_prompt.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::output {

namespace {

constexpr std::size_t kRangeTextWidth = 20;
constexpr int kRangeToCol = 42;
// The range lookup answers the two line numbers, six characters each.
constexpr std::size_t kLineNumberWidth = 6;

// The printer prompt; true when the user got the printer ready.
bool printer_accepted(Session& s) {
    const Value answer = s.call("DRUKOWAC");
    return answer.is_logical() && answer.as_logical();
}

// The first (0) or second (1) number of the range lookup's answer, as text.
std::string line_number(const std::string& numbers, std::size_t which) {
    const std::size_t at = which * kLineNumberWidth;
    return at < numbers.size() ? numbers.substr(at, kLineNumberWidth) : std::string();
}

void print_file(Session& s, Args args) {
    // the printer procedure says itself what went wrong
    (void)s.call("FILETOPRINTER", args);
}

// The prompt drew over the window: it is drawn again, from the first line.
void back_to_top(ViewerState& v) {
    v.drawing.force();
    v.window.to_top();
}

}  // namespace

std::string print_copy_name(const std::string& file) {
    return file.empty() ? file : file.substr(0, file.size() - 1);
}

void print_whole_file(ViewerState& v) {
    if (printer_accepted(v.s)) print_file(v.s, {Value::text(v.file)});
    back_to_top(v);
}

void print_line_range(ViewerState& v) {
    Value from = Value::text(std::string(kRangeTextWidth, ' '));
    Value to = Value::text(std::string(kRangeTextWidth, ' '));
    const int key = status_line_prompt(
        v.s.console(),
        {{0, "Druk od wiersza :", &from, "@!"}, {kRangeToCol, "     do wiersza :", &to, "@!"}});
    const std::string from_text = trim(from.as_text());
    const std::string to_text = trim(to.as_text());
    if (key == key::kEsc || (from_text.empty() && to_text.empty())) return;
    if (printer_accepted(v.s)) {
        if (begins_with(state::text_of(v.s.vars(), "M_DRUKARKA"), "PACKARD")) {
            // The PCL printer takes the whole file with the line numbers of the range.
            Args lookup{Value::text(v.file), Value::text(from_text), Value::text(to_text)};
            const Value lines = v.s.call("CZYT_TXT_", lookup);
            const std::string numbers = lines.is_text() ? lines.as_text() : std::string();
            print_file(v.s, {Value::text(v.file), Value::text(line_number(numbers, 0)),
                             Value::text(line_number(numbers, 1))});
        } else {
            const std::string copy = print_copy_name(v.file);
            Args range{Value::text(v.file), Value::text(copy), Value::text(from_text),
                       Value::text(to_text)};
            // a copy that fails leaves nothing to print; the user sees no page come out
            (void)v.s.call("COPY_TXT", range);
            print_file(v.s, {Value::text(copy)});
        }
    }
    back_to_top(v);
}

void print_after_blank_lines(ViewerState& v) {
    Value blank_lines = Value::number(0);
    const int key =
        status_line_prompt(v.s.console(), {{0, "ILE zrobic pustych wierszy:", &blank_lines, "99"}});
    if (key == key::kEsc) return;
    if (printer_accepted(v.s)) {
        const std::string copy = print_copy_name(v.file);
        Args copy_args{Value::text(v.file), Value::text(copy), blank_lines};
        // a copy that fails leaves nothing to print; the user sees no page come out
        (void)v.s.call("COPY_TXT", copy_args);
        print_file(v.s, {Value::text(copy)});
    }
    back_to_top(v);
}

}  // namespace vq5::output
