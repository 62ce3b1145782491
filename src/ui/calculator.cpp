/*
 * Runs the pop-up calculator as one object per call: run() opens it, reads keys until Esc and
 * sends each one to typing, an operation, clearing, memory or sliding. The two figures a_ and b_
 * are 19-character operand texts from calculator_operand. obrabiane_ says which of them takes
 * keys, and dzialanie_ holds the pending operation, which is blank after a result. Each figure,
 * sign and rule line is drawn on the tape's bottom row, and advance() pushes the tape up before
 * the next one. The whole screen saved on opening is put back before each redraw, each slide and
 * on closing.
 */
#include "ui/calculator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"
#include "ui/calculator_operand.h"

namespace vq5::ui {

namespace {

// Rows of the box; the tape's newest line is the box's top row and the tape grows upward.
constexpr int kTapeRow = 22;
constexpr int kEntryRow = 23;
constexpr int kLabelRow = 24;
constexpr int kSignOffset = kOperandWidth - 1;  // the operation sign's column on the tape
constexpr std::string_view kLabel = "+ - * /  KALKULATOR";

constexpr Attr kTapeAttr = kBlackOnGrey;
constexpr Attr kEntryAttr = make_attr(kGrey + kBright, kMagenta);

bool is_operation(int key) {
    return key == '+' || key == '-' || key == '*' || key == '/';
}

bool is_digit_key(int key) {
    return (key >= '0' && key <= '9') || key == '.' || key == key::kBackspace;
}

// A figure kept in a variable as text; anything else reads as empty.
std::string text_var(Vars& vars, std::string_view name) {
    const Value* v = vars.find(name);
    return v != nullptr && v->is_text() ? v->as_text() : std::string();
}

// The column is kept in LX_KALK between openings and clamped to the slide range: 75 gives 60 and 0
// gives 1. When LX_KALK is missing or is not a number, the box opens at the last column.
int start_column(Vars& vars) {
    const Value* v = vars.find("LX_KALK");
    if (v == nullptr || !v->is_number()) return kCalculatorLastColumn;
    return std::clamp(static_cast<int>(v->as_number()), kCalculatorFirstColumn,
                      kCalculatorLastColumn);
}

class Calculator {
  public:
    explicit Calculator(Session& s)
        : console_(s.console()), vars_(s.vars()), col_(start_column(s.vars())) {}

    void run();

  private:
    void open();
    void close();
    void reset(const std::string& first);
    void type(int key);
    void operation(int key);
    void after_result();
    void compute();
    void slide(int by);
    void store();
    void recall();

    Rect tape_rect() const { return {gora_, col_, kTapeRow, col_ + kSignOffset}; }
    Rect box_rect() const { return {kTapeRow, col_ - 1, kLabelRow, col_ + kOperandWidth}; }
    Attr box_attr() const {
        return console_.is_colour() ? make_attr(kBlue, kBlue) : make_attr(kGreen, kGreen);
    }
    Attr label_attr() const {
        return console_.is_colour() ? make_attr(kBlack, kBlue) : make_attr(kBlack, kGreen);
    }
    void show(const std::string& operand);
    void write(const std::string& text);  // on the tape's newest line, its blanks left out
    void sign(char op);
    void advance();
    std::string& operand() { return obrabiane_ == 'A' ? a_ : b_; }

    Console& console_;
    Vars& vars_;
    int col_;  // LX_KALK
    // The first figure, and after each computation the running result.
    std::string a_;
    std::string b_;
    // Holds 'A' while the first figure is typed and 'B' from the first operation on; only reset()
    // sets it back to 'A'.
    char obrabiane_ = 'A';
    char dzialanie_ = '+';  // a blank once a result was shown
    int gora_ = kTapeRow;
    // The whole screen as it was before opening; reset(), slide() and close() restore it.
    SavedRect screen_;
    Cursor cursor_;
    ColourSet colours_;
    ActiveField* field_ = nullptr;  // the numeric field the result goes back to
};

void Calculator::show(const std::string& operand) {
    // A computed figure with many digits groups wider than the line: its head is kept.
    std::string shown = operand_display(operand);
    shown.resize(kOperandWidth, ' ');
    console_.screen().put(kEntryRow, col_, shown, kEntryAttr);
}

// Only non-blank characters are drawn, so the leading blanks of a right-aligned figure leave what
// is already on the row untouched; nothing past 19 characters is drawn.
void Calculator::write(const std::string& text) {
    for (std::size_t i = 0; i < text.size() && i < std::size_t{kOperandWidth}; ++i) {
        if (text[i] != ' ') {
            console_.screen().put(kTapeRow, col_ + static_cast<int>(i), text.substr(i, 1),
                                  kTapeAttr);
        }
    }
}

void Calculator::sign(char op) {
    console_.screen().put(kTapeRow, col_ + kSignOffset, std::string(1, op), kTapeAttr);
}

// The tape grows by one row, cleared first, while its top is below row 0, and then scrolls up so
// that row 22 is free for the next line; at row 0 the oldest line scrolls off instead.
void Calculator::advance() {
    if (gora_ > 0) {
        clear_rect(console_.screen(), {gora_ - 1, col_, gora_ - 1, col_ + kSignOffset}, kTapeAttr);
        --gora_;
    }
    console_.screen().scroll_up(tape_rect(), 1, kTapeAttr);
}

// The saved screen is put back first to erase the old box and tape, then the box, label and an
// empty tape are drawn fresh.
void Calculator::reset(const std::string& first) {
    console_.restore(screen_);
    obrabiane_ = 'A';
    dzialanie_ = '+';
    a_ = first;
    b_ = zero_operand();
    clear_rect(console_.screen(), box_rect(), box_attr());
    console_.screen().put(kLabelRow, col_, kLabel, label_attr());
    gora_ = kTapeRow;
    clear_rect(console_.screen(), tape_rect(), kTapeAttr);
    show(a_);
}

void Calculator::open() {
    console_.clear_typeahead();
    cursor_ = console_.screen().cursor();
    colours_ = console_.colours();
    screen_ = console_.save(Screen::kWhole);
    console_.show_cursor(false);
    reset(zero_operand());
    ActiveField* field = console_.active_field();
    if (field == nullptr) return;
    const Value v = field->value();
    if (!v.is_number()) return;
    field_ = field;
    // Small whole numbers (a quantity of a few pieces, a position) are not taken over.
    const double n = v.as_number();
    // For example, 12 leaves the entry line at 0, while 12.5 becomes 12.50 and 250 becomes 250.
    const bool small_whole = n == std::trunc(n) && n >= 1 && n <= 19;
    if (!small_whole) reset(operand_of(n));
}

void Calculator::close() {
    console_.restore(screen_);
    console_.set_colours(colours_);
    console_.set_cursor(cursor_.row, cursor_.col);
    console_.show_cursor(cursor_.visible);
    if (field_ != nullptr) {
        // The second figure goes back when one was typed; otherwise the first figure or the last
        // result goes back. The value keeps the field's own number of decimals.
        const std::string& result = is_zero(b_) ? a_ : b_;
        const Value before = field_->value();
        field_->assign(Value::number(operand_value(result), before.decimals()));
    }
    console_.clear_typeahead();
}

void Calculator::type(int key) {
    // After a result that was not followed by an operation, digits are refused, so the result can
    // only go on with an operation key or be cleared with C.
    if (dzialanie_ == ' ') return;
    operand() = typed_into(operand(), key);
    show(operand());
}

void Calculator::compute() {
    a_ = computed(a_, b_, dzialanie_);
    if (a_.back() == '*') console_.beep();
}

void Calculator::operation(int key) {
    const char op = static_cast<char>(key);
    // First figure: before any digit, a sign key sets or clears the minus; once digits exist, an
    // operation puts the figure on the tape and moves on to the second figure.
    if (obrabiane_ == 'A') {
        if (is_zero(a_)) {
            // A minus before the first figure makes it negative; a plus takes that back.
            if (key == '-') {
                dzialanie_ = '-';
                sign('-');
            } else if (key == '+') {
                if (dzialanie_ == '-') sign(' ');
                dzialanie_ = '+';
            }
            return;
        }
        if (!is_operation(key)) return;
        if (dzialanie_ == '-') {
            bool overflowed = false;
            a_ = with_minus(a_, overflowed);
            if (overflowed) console_.beep();
        }
        write(a_);
        advance();
        sign(op);
        dzialanie_ = op;
        show(b_);
        obrabiane_ = 'B';
        return;
    }
    if (is_operation(key)) {
        // After a result that was followed by some other key, the result is first written on the
        // tape again as the first figure under the new sign.
        if (dzialanie_ == ' ') {
            advance();
            write(a_);
            advance();
            sign(op);
            show(b_);
        }
        // When a second figure was typed, the pending operation is done now and its result
        // written, so 5 + 3 * shows 8 on the tape and waits to multiply it. With no second figure,
        // op only replaces the pending sign.
        if (!is_zero(b_)) {
            advance();
            write(b_);
            advance();
            write(std::string(kOperandWidth, '-'));
            compute();
            advance();
            write(a_);
            advance();
        }
        sign(op);
        b_ = zero_operand();
        show(b_);
        dzialanie_ = op;
        return;
    }
    // = or Enter computes only when there is a second figure and a pending operation; the result
    // goes to the entry line, not to the tape.
    if (is_zero(b_) || dzialanie_ == ' ') return;
    advance();
    write(b_);
    advance();
    write(std::string(kOperandWidth, '-'));
    compute();
    show(a_);
    b_ = zero_operand();
    after_result();
}

// The key after a result decides whether the result goes on as the first figure of the next
// operation; the key itself is then handled as any other.
void Calculator::after_result() {
    const int next = console_.wait_key();
    if (is_operation(next)) {
        dzialanie_ = static_cast<char>(next);
        advance();
        write(a_);
        advance();
        sign(dzialanie_);
        show(zero_operand());
    } else {
        dzialanie_ = ' ';
    }
    // The key goes back to the keyboard so that run() handles it as usual. An operation key then
    // meets a zero second figure and only redraws its sign.
    console_.keyboard(std::vector<int>{next});
}

// The box and tape are copied, the screen under them is restored, and both are drawn one column
// over; LX_KALK keeps the new column for the next opening.
void Calculator::slide(int by) {
    const SavedRect tape = console_.save(tape_rect());
    const SavedRect box = console_.save(box_rect());
    console_.restore(screen_);
    col_ += by;
    vars_.set("LX_KALK", Value::number(col_));
    restore_rect_at(console_.screen(), box, kTapeRow, col_ - 1);
    restore_rect_at(console_.screen(), tape, gora_, col_);
}

void Calculator::store() {
    vars_.set("M_KALK", Value::text(is_zero(b_) ? a_ : b_));
}

void Calculator::recall() {
    const std::string memory = remove_blanks(text_var(vars_, "M_KALK"));
    if (memory.empty()) return;
    // The kept figure is replayed as keys, led by Enter. M_KALK is then emptied, so N types the
    // figure back only once; a blank memory does nothing.
    std::vector<int> keys{key::kEnter};
    for (char c : memory) keys.push_back(static_cast<unsigned char>(c));
    console_.keyboard(keys);
    vars_.set("M_KALK", Value::text(""));
}

void Calculator::run() {
    open();
    for (;;) {
        int key = console_.wait_key();
        if (key == ',') key = '.';
        if (is_digit_key(key)) {
            type(key);
        } else if (is_operation(key) || key == '=' || key == key::kEnter) {
            operation(key);
        } else if (key == 'C' || key == 'c') {
            reset(zero_operand());
        } else if (key == 'M' || key == 'm') {
            store();
        } else if (key == 'N' || key == 'n') {
            recall();
        } else if (key == key::kLeft) {
            if (col_ > kCalculatorFirstColumn) slide(-1);
        } else if (key == key::kRight) {
            if (col_ < kCalculatorLastColumn) slide(1);
        } else if (key == key::kEsc) {
            close();
            return;
        }
    }
}

}  // namespace

bool KALKULATOR(Session& s) {
    Calculator(s).run();
    return true;
}

bool KALK(Session& s) {
    Console& console = s.console();
    // Alt+K is unassigned while the calculator is open, so pressing it there cannot start a second
    // one; afterwards it is bound to KALK.
    console.set_key(key::kAltK, "");
    KALKULATOR(s);
    console.set_key(key::kAltK, "KALK");
    return true;
}

}  // namespace vq5::ui
