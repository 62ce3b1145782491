// The pop-up calculator on screen: the box, the tape growing upward with figures, signs and
// dashes, results after = and what the key after a result does, the minus of a first figure,
// memory, sliding the box, the screen and cursor put back on closing, Alt+K bound once it was
// used, and a numeric entry field's number taken in and the result written back.
#include "ui/calculator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console/entry_form.h"
#include "platform/console/headless_backend.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"
#include "platform/session/session.h"
#include "ui/calculator_operand.h"
#include "ui/register.h"

namespace vq5::ui {
namespace {

constexpr Attr kTape = kBlackOnGrey;
constexpr Attr kBox = make_attr(kBlue, kBlue);
constexpr Attr kEntry = make_attr(kGrey + kBright, kMagenta);
const std::string kDashes(kOperandWidth, '-');

class Calc {
  public:
    explicit Calc(int lx = 30) {
        HeadlessParts parts = make_headless_console();
        keys_ = parts.keys;
        s_ = std::make_unique<Session>(fs::PathResolver("/tmp", "/tmp/local"),
                                       std::make_unique<FixedClock>(2461115, 0),
                                       std::move(parts.console));
        s_->vars().set("LX_KALK", Value::number(lx));
        s_->vars().set("M_KALK", Value::text(""));
        register_procedures(s_->procedures());
        // Whatever lies under the box, so that what the calculator puts back shows.
        for (int r = 0; r < Screen::kRows; ++r)
            console().say(r, 0, std::string(Screen::kCols, static_cast<char>('a' + r)));
    }

    Session& s() { return *s_; }
    Console& console() { return s_->console(); }
    HeadlessBackend& keys() { return *keys_; }
    int lx() { return static_cast<int>(s_->vars().get("LX_KALK").as_number()); }

    // Each key after a moment, as a person types: the calculator drops keys typed ahead when
    // it opens and after every result.
    void type(std::string_view text) {
        for (char c : text) {
            keys_->pause(0.5);
            keys_->press(c == '\r'   ? key::kEnter
                         : c == '\b' ? key::kBackspace
                                     : static_cast<unsigned char>(c));
        }
    }
    void press(int key) {
        keys_->pause(0.5);
        keys_->press(key);
    }
    // Types, then closes with Esc; the screen as it was just before closing stays at hand.
    void run(std::string_view text) {
        type(text);
        press(key::kEsc);
        EXPECT_TRUE(KALKULATOR(*s_));
        EXPECT_TRUE(keys_->script_empty());
    }
    const Screen& seen() const { return keys_->shown(); }
    // A row of the tape (or of the entry line) where the box stands when the run ended.
    std::string at(int row) const { return seen().text(row, lx_at_end(), kOperandWidth); }
    std::string entry() const { return trim(at(23)); }
    int lx_at_end() const { return static_cast<int>(s_->vars().get("LX_KALK").as_number()); }
    // The tape from its top row down to row 22, each row trimmed on the right.
    std::vector<std::string> tape() const {
        std::vector<std::string> rows;
        int top = 22;
        while (top > 0 && seen().attr(top - 1, lx_at_end()) == kTape) --top;
        for (int r = top; r <= 22; ++r) rows.push_back(rtrim(at(r)));
        return rows;
    }

  private:
    HeadlessBackend* keys_ = nullptr;
    std::unique_ptr<Session> s_;
};

std::string right(std::string_view t) {
    return pad_left(t, kOperandWidth);
}

TEST(Calculator, TwelvePlusThirtyOnTheTape) {
    Calc c;
    c.run("12+30=");
    const std::vector<std::string> expected = {right("12"), right("+"), right("30"), kDashes};
    EXPECT_EQ(c.tape(), expected);
    EXPECT_EQ(c.entry(), "42");
    EXPECT_EQ(c.seen().attr(19, 30), kTape);
    EXPECT_EQ(c.seen().attr(23, 30), kEntry);
}

TEST(Calculator, ResultsOnTheEntryLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234567.5", "1 234 567.5"},
        {"1,5", "1.5"},  // a comma is a point
        {"1/3=", "0.333 333"},
        {"10/0=", "0"},
        {"2.5*4\r", "10"},  // Enter is =
        {"7-10=", "-3"},
        {"-5+2=", "-3"},  // a minus before the first figure
        {"-+5+2=", "7"},  // and a plus that takes it back
        {"1234567890123456", "123 456 789 012 345"},
        {"99999999*99999999=", "*** *** *** *** ***"},
        {"12+30=+8=", "50"},   // an operation after a result goes on with it
        {"12+30=5", "42"},     // a digit after a result is ignored
        {"12+30=5+1=", "43"},  // until an operation key
        {"12+30+8=", "50"},    // a running total
        {"12+*3=", "36"},      // the last operation key counts
        {"5=", "5"},           // = without a second figure does nothing
        {"12+30C7", "7"},
        {"6\b9", "9"},
    };
    for (const auto& [typed, shown] : cases) {
        Calc c;
        c.run(typed);
        EXPECT_EQ(c.entry(), shown) << typed;
    }
}

TEST(Calculator, TapeOfARunningCalculation) {
    Calc c;
    c.run("12+30=+8=");
    const std::vector<std::string> expected = {
        right("12"), right("+"), right("30"), kDashes, right("42"), right("+"), right("8"), kDashes,
    };
    EXPECT_EQ(c.tape(), expected);
    EXPECT_EQ(c.entry(), "50");

    Calc t;
    t.run("12+30+");  // a running total writes the result and the next sign
    const std::vector<std::string> running = {
        right("12"), right("+"), right("30"), kDashes, right("42"), right("+"),
    };
    EXPECT_EQ(t.tape(), running);
    EXPECT_EQ(t.entry(), "0");
}

TEST(Calculator, OverflowRingsTheBell) {
    Calc c;
    c.run("99999999*99999999=");
    EXPECT_EQ(c.keys().beeps(), 1);
    EXPECT_EQ(c.tape().back(), kDashes);
}

TEST(Calculator, TheTapeScrollsOutAtTheTop) {
    Calc c;
    std::string typed = "1";
    for (int i = 0; i < 9; ++i) typed += "+1";
    c.run(typed + "=");
    EXPECT_EQ(c.entry(), "10");
    const std::vector<std::string> tape = c.tape();
    ASSERT_EQ(tape.size(), 23u);  // rows 0 to 22
    EXPECT_EQ(tape.back(), kDashes);
    EXPECT_EQ(tape[tape.size() - 2], right("1"));
    EXPECT_EQ(c.seen().text(0, 29, 1), "a");  // left of the tape the screen shows through
}

TEST(Calculator, BoxLabelAndColours) {
    Calc c;
    c.run("");
    const Screen& s = c.seen();
    EXPECT_EQ(s.text(24, 30, 19), "+ - * /  KALKULATOR");
    EXPECT_EQ(s.attr(24, 30), make_attr(kBlack, kBlue));
    for (int row : {22, 23, 24}) {
        EXPECT_EQ(s.attr(row, 29), kBox);
        EXPECT_EQ(s.attr(row, 49), kBox);
        EXPECT_EQ(s.text(row, 28, 1), std::string(1, static_cast<char>('a' + row)));
        EXPECT_EQ(s.text(row, 50, 1), std::string(1, static_cast<char>('a' + row)));
    }
    EXPECT_EQ(s.attr(22, 30), kTape);
    EXPECT_EQ(s.text(23, 30, 19), right("0"));
    EXPECT_EQ(s.text(21, 30, 19), std::string(19, 'a' + 21));  // no tape yet
    EXPECT_FALSE(s.cursor().visible);

    Calc mono;
    mono.keys().set_colour(false);
    mono.run("");
    EXPECT_EQ(mono.seen().attr(23, 29), make_attr(kGreen, kGreen));
    EXPECT_EQ(mono.seen().attr(24, 30), make_attr(kBlack, kGreen));
}

TEST(Calculator, MinusSignOfAFirstFigureShowsOnTheTape) {
    Calc c;
    c.run("-");
    EXPECT_EQ(c.at(22), right("-"));
    Calc back;
    back.run("-+");
    EXPECT_EQ(back.at(22), right(""));
}

TEST(Calculator, ClosingPutsTheScreenColourAndCursorBack) {
    Calc c;
    Console& con = c.console();
    con.set_colour("GR/B");
    con.set_cursor(5, 7);
    con.show_cursor(true);
    const Screen before = con.screen();
    const ColourSet colours = con.colours();
    c.run("12+30=");
    for (int r = 0; r < Screen::kRows; ++r) EXPECT_EQ(con.screen().row_text(r), before.row_text(r));
    EXPECT_EQ(con.screen().attr(23, 30), before.attr(23, 30));
    EXPECT_EQ(con.colours(), colours);
    EXPECT_EQ(con.screen().cursor(), before.cursor());
}

TEST(Calculator, SlidesSidewaysWithinTheScreen) {
    Calc c(30);
    c.type("12+");
    c.press(key::kLeft);
    c.press(key::kLeft);
    c.run("");
    EXPECT_EQ(c.lx(), 28);
    const Screen& s = c.seen();
    EXPECT_EQ(s.text(24, 28, 19), "+ - * /  KALKULATOR");
    EXPECT_EQ(s.text(21, 28, 19), right("12"));  // the tape came along
    EXPECT_EQ(s.text(22, 46, 1), "+");
    EXPECT_EQ(s.attr(22, 27), kBox);
    EXPECT_EQ(s.text(22, 48, 2), "ww");  // uncovered where the box stood
    EXPECT_EQ(s.text(21, 47, 1), "v");

    Calc left(1);
    left.press(key::kLeft);
    left.run("");
    EXPECT_EQ(left.lx(), 1);
    EXPECT_EQ(left.seen().attr(23, 0), kBox);  // the box's left edge at column 0

    Calc right_edge(60);
    right_edge.press(key::kRight);
    right_edge.run("");
    EXPECT_EQ(right_edge.lx(), 60);
    EXPECT_EQ(right_edge.seen().attr(23, 79), kBox);  // and its right edge at column 79

    Calc out_of_range(75);  // a column kept from elsewhere is brought inside
    out_of_range.run("");
    EXPECT_EQ(out_of_range.seen().attr(23, 79), kBox);
}

TEST(Calculator, MemoryKeepsAFigureAndTypesItBack) {
    Calc c;
    c.type("12+30=");
    c.press('m');
    c.type("C");
    c.press('N');
    c.run("+1=");
    EXPECT_EQ(c.entry(), "43");
    EXPECT_EQ(c.s().vars().get("M_KALK").as_text(), "");  // taken out by N

    Calc keep;
    keep.type("12+7");
    keep.run("M");  // the second figure when there is one
    EXPECT_EQ(keep.s().vars().get("M_KALK").as_text(), right("7"));
}

TEST(Calculator, AltKIsBoundOnceTheCalculatorWasUsed) {
    Calc c;
    Console& con = c.console();
    EXPECT_EQ(con.key_procedure(key::kAltK), "");
    std::vector<std::string> bound_while_open;
    c.keys().on_read(
        [&](const Screen&) { bound_while_open.push_back(con.key_procedure(key::kAltK)); });
    c.press(key::kEsc);
    EXPECT_TRUE(c.s().call("KALK").as_logical());
    ASSERT_FALSE(bound_while_open.empty());
    EXPECT_EQ(bound_while_open.front(), "");
    EXPECT_EQ(con.key_procedure(key::kAltK), "KALK");
}

// A form with one numeric field; Alt+K, the keys for the calculator, then Esc and Enter.
double from_field(Calc& c, double start, int decimals, std::string_view typed) {
    Value amount = Value::number(start, decimals);
    EntryForm form(c.console());
    form.add({3, 10, Binding::to(amount), decimals > 0 ? "999999.99" : "999999", {}});
    c.console().set_key(key::kAltK, "KALK");
    c.press(key::kAltK);
    c.type(typed);
    c.press(key::kEsc);
    c.press(key::kEnter);
    form.read();
    EXPECT_TRUE(c.keys().script_empty());
    return amount.as_number();
}

TEST(Calculator, NumericFieldGivesTheFirstFigureAndTakesTheResult) {
    std::vector<std::string> entries;
    Calc c;
    c.keys().on_read([&](const Screen& s) { entries.push_back(trim(s.text(23, 30, 19))); });
    EXPECT_EQ(from_field(c, 250.5, 2, ""), 250.5);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[1], "250.50");

    Calc seven;
    EXPECT_EQ(from_field(seven, 7, 0, ""), 0);  // 1 to 19 is not taken over
    Calc twenty;
    EXPECT_EQ(from_field(twenty, 20, 0, "+5="), 25);
    Calc second;
    EXPECT_EQ(from_field(second, 100, 0, "*3"), 3);  // the second figure while one is typed
    Calc sum;
    EXPECT_EQ(from_field(sum, 1.25, 2, "*4="), 5);
}

TEST(Calculator, ThePointOfAFieldShowsAfterClosing) {
    Calc c;
    Value amount = Value::number(250.5, 2);
    EntryForm form(c.console());
    form.add({3, 10, Binding::to(amount), "999999.99", {}});
    c.console().set_key(key::kAltK, "KALK");
    c.press(key::kAltK);
    c.type("*2=");
    c.press(key::kEsc);
    std::string shown;
    c.keys().on_read([&](const Screen& s) { shown = s.text(3, 10, 9); });
    c.press(key::kEnter);
    form.read();
    EXPECT_EQ(shown, "   501.00");
    EXPECT_EQ(amount.as_number(), 501);
}

}  // namespace
}  // namespace vq5::ui
