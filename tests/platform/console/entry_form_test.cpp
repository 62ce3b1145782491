// Entry forms: templates as typed (upper case, digits, dates, numbers, scrolling windows),
// a condition that keeps the cursor in its field, the keys that end a form and what each
// leaves in the variables, insert mode and the confirming key, moving between fields, and
// a hot key that reaches the field being edited.
#include "platform/console/entry_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/edit_buffer.h"
#include "platform/console/headless_backend.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/date.h"
#include "platform/runtime/vars.h"

namespace vq5 {
namespace {

// The arguments are reordered into make_date's year, month, day. The result is dereferenced, so
// only real dates may be passed.
JulianDay day(int d, int m, int y) {
    return *make_date(y, m, d);
}

// Each test gets its own headless console and a form drawing on it. Table cases build a separate
// HeadlessConsole so that every case starts clean.
struct FormFixture : ::testing::Test {
    HeadlessConsole h;
    Console& c = h.console();
    HeadlessBackend& keys = h.keys();
    EntryForm form{c};
};

using EntryFormTest = FormFixture;

TEST_F(EntryFormTest, UpperCaseTemplateTurnsLettersAsTyped) {
    Value name = Value::text(std::string(8, ' '));
    form.add({24, 18, Binding::to(name), "@!", {}});
    std::vector<std::string> seen;
    // A screen snapshot is taken at every key read. The first snapshot comes before any key, so
    // seen[1] is the field after the first letter.
    keys.on_read([&](const Screen& s) { seen.push_back(s.text(24, 18, 8)); });
    keys.type(
        "ab\xA5"
        "c");  // a-ogonek keeps its byte: only A-Z have a case
    keys.press(key::kEnter);
    EXPECT_EQ(form.read(), key::kEnter);
    // There are five reads: one for each of the four typed characters and one for Enter. The width
    // of 8 comes from the bound value.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1], "A       ");
    EXPECT_EQ(seen[2], "AB      ");
    EXPECT_EQ(name.as_text(),
              "AB\xA5"
              "C    ");
    // last_key holds the key that ended the form.
    EXPECT_EQ(c.last_key(), key::kEnter);
}

TEST_F(EntryFormTest, TemplatePositionsTakeOnlyTheirCharacters) {
    struct Case {
        const char* picture;
        const char* typed;
        const char* result;
    };
    // The empty value gives no width of its own, so the picture sets it: three positions for "999"
    // and "AAA", leaving "12 " and "ab ". In "NN-NN" the cursor skips the fixed '-', which stays
    // in the result.
    const Case cases[] = {
        {"999", "1a2-", "12 "},       // digits only in a text
        {"AAA", "a1b", "ab "},        // letters only
        {"!!X", "abc", "ABc"},        // upper case per position
        {"NN-NN", "12ab", "12-ab"},   // a fixed character is skipped and kept
        {"@! 99XX", "12ab", "12AB"},  // function and template together
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.picture);
        HeadlessConsole h2;
        EntryForm f(h2.console());
        Value v = Value::text("");
        f.add({0, 0, Binding::to(v), k.picture, {}});
        h2.keys().type(k.typed);
        h2.keys().press(key::kEnter);
        f.read();
        EXPECT_EQ(v.as_text(), k.result);
    }
}

TEST_F(EntryFormTest, NumbersAreTypedFromTheFirstKeyAndShownRightAligned) {
    Value count = Value::number(0);
    Value price = Value::number(12.5, 2);
    Value untouched = Value::number(7);
    form.add({5, 10, Binding::to(count), "99", {}});
    form.add({6, 10, Binding::to(price), "9999.99", {}});
    form.add({7, 10, Binding::to(untouched), "999", {}});
    // Fields are drawn when they are added, before read. They appear right-aligned in the
    // picture's width and in the unselected colour.
    EXPECT_EQ(c.screen().text(6, 10, 7), "  12.50");
    EXPECT_EQ(c.screen().attr(6, 10), c.colours().unselected());
    // The first key typed in a number field replaces the whole number. "7" gives 7 rather than 07
    // or 70, and "3.25" replaces 12.5 while keeping 2 decimals.
    keys.type("7");
    keys.press(key::kEnter);
    keys.type("3.25");
    keys.press(key::kEnter);
    // Enter on the third field ends the form and leaves its 7 as it was.
    keys.press(key::kEnter);
    form.read();
    EXPECT_EQ(count.as_number(), 7);
    EXPECT_EQ(price.as_number(), 3.25);
    EXPECT_EQ(price.decimals(), 2);
    EXPECT_EQ(untouched.as_number(), 7);
    EXPECT_EQ(c.screen().text(5, 10, 2), " 7");
    EXPECT_EQ(c.screen().text(6, 10, 7), "   3.25");
}

TEST_F(EntryFormTest, DateFieldRefusesADayThatDoesNotExist) {
    Value d1 = Value::date(day(1, 3, 2021));
    form.add({11, 19, Binding::to(d1), "", {}});
    // An empty picture on a date value shows it as dd.mm.yyyy.
    EXPECT_EQ(c.screen().text(11, 19, 10), "01.03.2021");
    keys.type("3102");
    keys.press(key::kEnter);  // 31.02.2021: refused, cursor back at the start
    // "28" overwrites only the day, so the field reads 28.02.2021 and is accepted.
    keys.type("28");
    keys.press(key::kEnter);
    form.read();
    EXPECT_EQ(d1.as_date(), day(28, 2, 2021));

    HeadlessConsole h2;
    EntryForm f(h2.console());
    Value empty = Value::empty_date();
    f.add({0, 0, Binding::to(empty), "D", {}});
    // An empty date shows only its separators, and Enter may leave it empty.
    EXPECT_EQ(h2.screen().text(0, 0, 10), "  .  .    ");
    h2.keys().press(key::kEnter);  // the empty date may be left
    f.read();
    EXPECT_EQ(empty.as_date(), kEmptyDate);
}

TEST_F(EntryFormTest, ConditionKeepsTheCursorInTheField) {
    Vars vars;
    vars.set("M_ZALACZNIK", Value::number(1));
    Value d2 = Value::date(day(31, 3, 2021));
    int asked = 0;
    // The condition is asked at each attempt to leave the field: Down with 5, PgDn with 5, and
    // Enter with 2. That makes three asks, and only the last passes.
    form.add({14, 31, Binding::to_var(vars, "M_ZALACZNIK"), "9", [&](const Value& v) {
                  ++asked;
                  return v.as_number() == 1 || v.as_number() == 2;
              }});
    form.add({15, 31, Binding::to(d2), "", {}});
    keys.type("5");
    keys.press(key::kDown);  // refused
    keys.press(key::kPgDn);  // refused as well
    keys.type("2");
    keys.press(key::kEnter);  // accepted: on to the date
    // Esc on the date field ends the form. The 2 already accepted in M_ZALACZNIK stays.
    keys.press(key::kEsc);
    EXPECT_EQ(form.read(), key::kEsc);
    EXPECT_EQ(vars.get("M_ZALACZNIK").as_number(), 2);
    EXPECT_EQ(asked, 3);
}

TEST_F(EntryFormTest, EndingKeysAndWhatTheyLeave) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int ended_by;
        std::string first, second;
    };
    // With insert on, 'a' in "   " gives "a  ", and 'b' before "xyz" gives "bxyz". PgDn and PgUp
    // end the form and keep the field they leave. An empty expectation stands for the untouched "
    // ".
    const Case cases[] = {
        {"Enter on each", {'a', key::kEnter, 'b', key::kEnter}, key::kEnter, "a  ", "bxyz"},
        {"PgDn on the first", {'a', key::kPgDn}, key::kPgDn, "a  ", "xyz"},
        {"PgUp saves too", {'a', key::kPgUp}, key::kPgUp, "a  ", "xyz"},
        {"Ctrl+W", {key::kDown, 'q', key::kCtrlEnd}, key::kCtrlEnd, "", "qxyz"},
        {"Esc undoes only the field it is in",
         {'a', key::kEnter, 'b', key::kEsc},
         key::kEsc,
         "a  ",
         "xyz"},
        {"Esc at once", {key::kEsc}, key::kEsc, "", "xyz"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HeadlessConsole h2;
        h2.console().settings().insert = true;
        EntryForm f(h2.console());
        Value first = Value::text("   ");
        Value second = Value::text("xyz");
        f.add({1, 1, Binding::to(first), "", {}});
        f.add({2, 1, Binding::to(second), "@S3 XXXX", {}});
        for (int key : k.keys) h2.keys().press(key);
        EXPECT_EQ(f.read(), k.ended_by);
        EXPECT_EQ(h2.console().last_key(), k.ended_by);
        EXPECT_EQ(first.as_text(), k.first.empty() ? "   " : k.first);
        EXPECT_EQ(second.as_text(), k.second);
    }
}

// Insert is on at start, so 'X' goes in before "abc" and the last blank is pushed out. After Ins
// turns insert off, 'Y' overwrites the 'a', giving "XYbc ".
TEST_F(EntryFormTest, InsertModeAtStartAndInsToggles) {
    EXPECT_TRUE(c.settings().insert);
    Value v = Value::text("abc  ");
    form.add({0, 0, Binding::to(v), "", {}});
    keys.type("X");
    keys.press(key::kIns);
    keys.type("Y");
    keys.press(key::kEnter);
    form.read();
    EXPECT_EQ(v.as_text(), "XYbc ");
    EXPECT_FALSE(c.settings().insert);  // for the rest of the run
}

TEST_F(EntryFormTest, FullFieldNeedsAConfirmingKey) {
    Value a = Value::text("   ");
    Value b = Value::text("  ");
    form.add({0, 0, Binding::to(a), "", {}});
    form.add({1, 0, Binding::to(b), "", {}});
    // With the setting on, as in the fixture's console, a full field keeps the cursor until Enter.
    keys.type("abcd");  // d finds the field full and is not taken
    keys.press(key::kEnter);
    keys.type("ef");
    keys.press(key::kEnter);
    form.read();
    EXPECT_EQ(a.as_text(), "abc");
    EXPECT_EQ(b.as_text(), "ef");

    // Without the setting a full field is left as by Enter, the last one ending the form.
    HeadlessConsole h2;
    h2.console().settings().confirm = false;
    EntryForm f(h2.console());
    Value x = Value::text("   ");
    Value y = Value::text("  ");
    f.add({0, 0, Binding::to(x), "", {}});
    f.add({1, 0, Binding::to(y), "", {}});
    // Here "abc" fills the first field and moves on, and "ef" fills the second and ends the form.
    // That leaves '#' unread for the next key read.
    h2.keys().type("abcef");
    h2.keys().press('#');
    f.read();
    EXPECT_EQ(x.as_text(), "abc");
    EXPECT_EQ(y.as_text(), "ef");
    EXPECT_EQ(h2.console().wait_key(), '#');
}

TEST_F(EntryFormTest, MovingBetweenFields) {
    Value a = Value::text("a");
    Value b = Value::text("b");
    Value d = Value::text("d");
    form.add({0, 0, Binding::to(a), "", {}});
    form.add({1, 0, Binding::to(b), "", {}});
    form.add({2, 0, Binding::to(d), "", {}});
    // Up on the first field and the fourth Down on the last one move nowhere and do not end the
    // form. So "D" goes into the third field.
    keys.press({key::kUp, key::kDown, key::kDown, key::kDown, key::kDown});
    keys.type("D");
    keys.press({key::kUp});
    keys.type("B");
    keys.press({key::kCtrlHome});
    keys.type("A");
    // Two Tabs go from the first field to the third, and Enter there, on the last field, ends the
    // form.
    keys.press({key::kTab, key::kTab, key::kEnter});
    form.read();
    EXPECT_EQ(a.as_text(), "A");
    EXPECT_EQ(b.as_text(), "B");
    EXPECT_EQ(d.as_text(), "D");
    // The fields are shown in the unselected colour once the form is done.
    EXPECT_EQ(c.screen().attr(0, 0), c.colours().unselected());
}

TEST_F(EntryFormTest, ScrollingWindowShowsOnlyItsColumns) {
    Value path = Value::text("ABCDEFGHIJKL");
    c.say(3, 15, "|");
    form.add({3, 10, Binding::to(path), "@S5", {}});
    // @S5 shows five of the twelve characters. The '|' at column 15, just past the window, is left
    // alone.
    EXPECT_EQ(c.screen().text(3, 10, 6), "ABCDE|");
    std::vector<std::string> seen;
    keys.on_read([&](const Screen& s) { seen.push_back(s.text(3, 10, 6)); });
    // End brings the tail "HIJKL" into view, and Del removes the L. Home scrolls back to the
    // start. The value keeps its 12-character width with a trailing blank.
    keys.press({key::kEnd, key::kDel, key::kHome, key::kEnter});
    form.read();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], "HIJKL|");
    EXPECT_EQ(seen[2], "HIJK |");
    EXPECT_EQ(seen[3], "ABCDE|");
    EXPECT_EQ(path.as_text(), "ABCDEFGHIJK ");
}

TEST_F(EntryFormTest, EditingKeysWithinAField) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* result;
    };
    // End goes just past the last non-blank, after 'x', so Backspace removes the 'x'. Ctrl+Right
    // goes to "twox", which Ctrl+T removes; Ctrl+Y clears from the cursor to the end. Ctrl+U
    // brings back the text as it was before the two Dels.
    const Case cases[] = {
        {"backspace", {key::kEnd, key::kBackspace}, "one two    "},
        {"delete", {key::kDel}, "ne twox    "},
        {"word right and Ctrl+T", {key::kCtrlRight, key::kCtrlT}, "one        "},
        {"Ctrl+Y", {key::kRight, key::kCtrlY}, "o          "},
        {"left and right", {key::kEnd, key::kLeft, 'Y'}, "one twoYx  "},
        {"Ctrl+U undoes", {key::kDel, key::kDel, key::kCtrlU}, "one twox   "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HeadlessConsole h2;
        EntryForm f(h2.console());
        Value v = Value::text("one twox   ");
        f.add({0, 0, Binding::to(v), "", {}});
        for (int key : k.keys) h2.keys().press(key);
        h2.keys().press(key::kEnter);
        f.read();
        EXPECT_EQ(v.as_text(), k.result);
    }
}

TEST_F(EntryFormTest, HotKeyReachesTheFieldBeingEdited) {
    Value amount = Value::number(250.5, 2);
    Value note = Value::text("ab");
    form.add({0, 0, Binding::to(note), "", {}});
    form.add({1, 0, Binding::to(amount), "999999.99", {}});
    std::vector<std::string> seen;
    // The hot key's procedure reads the field being edited through active_field. The first Alt+K
    // sees the text "ab"; after Enter it sees the number 250.5 and assigns 42.
    c.set_procedure_caller([&](std::string_view) {
        ActiveField* f = c.active_field();
        ASSERT_NE(f, nullptr);
        const Value v = f->value();
        seen.push_back(v.is_number() ? "N" + std::to_string(v.as_number()) : "C" + v.as_text());
        if (v.is_number()) f->assign(Value::number(42, 2));
    });
    c.set_key(key::kAltK, "KALK");
    keys.press({key::kAltK, key::kEnter, key::kAltK});
    std::string shown;
    // The last read happens before the final Enter, so shown holds the amount field as redrawn
    // after the procedure's assignment.
    keys.on_read([&](const Screen& s) { shown = s.text(1, 0, 9); });
    keys.press(key::kEnter);
    form.read();
    EXPECT_EQ(seen, (std::vector<std::string>{"Cab", "N250.500000"}));
    EXPECT_EQ(shown, "    42.00");
    EXPECT_EQ(amount.as_number(), 42);
    // Once read returns, there is no active field left for a procedure to reach.
    EXPECT_EQ(c.active_field(), nullptr);
}

TEST(EditBuffer, NumberLayouts) {
    struct Case {
        double value;
        int decimals;
        const char* picture;
        const char* shown;
    };
    // Commas group thousands, and @Z shows zero as blanks. A number too wide for its picture shows
    // as stars. With no picture, an integer takes 10 columns and a number with 2 decimals takes
    // 13.
    const Case cases[] = {
        {1234.5, 2, "999,999.99", "  1,234.50"},
        {12, 0, "999,999", "     12"},
        {0, 0, "@Z 999", "   "},
        {123456, 0, "999", "***"},
        {-5, 0, "999", " -5"},
        {3, 0, "", "         3"},
        {3.5, 2, "", "         3.50"},
    };
    for (const Case& k : cases) {
        EditBuffer b(Value::number(k.value, k.decimals), parse_picture(k.picture));
        EXPECT_EQ(b.text(), k.shown) << k.picture;
    }
    // Typing '-' and then '4' into a number field gives -4.
    EditBuffer minus(Value::number(0), parse_picture("999"));
    minus.type('-', true);
    minus.type('4', true);
    EXPECT_EQ(minus.value()->as_number(), -4);
}

TEST(EditBuffer, LogicalFieldTakesYesAndNoLetters) {
    // A logical field shows F or T. It refuses 'x' but takes 'y' as true; with picture "Y" it
    // shows Y for true.
    EditBuffer b(Value::logical(false), parse_picture(""));
    EXPECT_EQ(b.text(), "F");
    EXPECT_FALSE(b.type('x', true));
    EXPECT_TRUE(b.type('y', true));
    EXPECT_EQ(b.text(), "T");
    EXPECT_TRUE(b.value()->as_logical());
    EditBuffer yn(Value::logical(true), parse_picture("Y"));
    EXPECT_EQ(yn.text(), "Y");
}

}  // namespace
}  // namespace vq5
