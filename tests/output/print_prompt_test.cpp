// The printer prompt (DRUKOWAC) and the left-margin question (MARGINES): what they draw and
// where, Space that lets the prompt through, Esc, the port menu behind Tab with LPT.TXT, the
// readiness test of the chosen port or else of the configured printer, the message of a
// printer that is not ready, and the ways past it (LPT2, DRUKUJ.TXT).
#include "output/print_prompt.h"

#include <gtest/gtest.h>

#include "output/print_margin.h"
#include "output/print_session.h"

namespace vq5::output {
namespace {

using db::testing::fill_pattern;
using db::testing::same_screen;
using testing::PrintSession;

std::string row_text(const Screen& screen, int row, int col, int width) {
    return screen.text(row, col, width);
}

struct PromptTest : ::testing::Test {
    PrintSession p;
    Console& c = p.s().console();

    bool prompt() {
        const Value v = p.call("DRUKOWAC");
        return v.is_logical() && v.as_logical();
    }
    // LPT1 goes to a folder that is not there: the printer is not ready.
    void lpt1_not_ready() { p.env.set("VQ5_LPT1", p.path("no/folder/lpt1.out")); }
    std::string chosen_port() { return p.s().vars().get("M_LPT").as_text(); }
};

TEST_F(PromptTest, DrawsTheFramesAndWaitsForAKey) {
    fill_pattern(c);
    c.set_colour("GR/B,W+/R");
    const ColourSet colours = c.colours();
    c.show_cursor(true);
    p.keys().press('x');
    EXPECT_TRUE(prompt());
    EXPECT_TRUE(p.keys().script_empty());
    const Screen& s = c.screen();
    EXPECT_EQ(row_text(s, 17, 37, 23), "    PRZYGOTUJ  DRUKARKE");
    EXPECT_EQ(s.at(17, 41).attr, kWhiteOnBlack);
    EXPECT_EQ(row_text(s, 19, 38, 25), "  Wcisnij dowolny klawisz");
    EXPECT_EQ(s.at(19, 40).attr, kDefaultAttr);
    EXPECT_EQ(s.at(15, 30).ch, 0xC9);  // the double frame of the message area
    EXPECT_EQ(s.at(15, 30).attr, kBlackOnGrey);
    EXPECT_EQ(s.at(18, 37).ch, 0xDA);  // the single frame of the answer box
    EXPECT_EQ(s.at(20, 65).ch, 0xD9);
    EXPECT_EQ(row_text(s, 14, 0, 5), "ooooo");  // nothing drawn outside
    EXPECT_EQ(c.colours(), colours);
    EXPECT_FALSE(c.cursor_visible());
}

TEST_F(PromptTest, EscAndSpace) {
    p.keys().press(key::kEsc);
    EXPECT_FALSE(prompt());

    // Space waiting in the buffer lets the prompt through and stays there; the last key is
    // still the one that asked for the print.
    c.set_last_key(key::kF5);
    p.keys().press(' ');
    EXPECT_TRUE(prompt());
    EXPECT_EQ(c.last_key(), key::kF5);
    EXPECT_EQ(c.next_key(), ' ');
    EXPECT_EQ(c.wait_key(), ' ');
    // So does Space as the last key read; nothing is waited for.
    EXPECT_TRUE(prompt());
    EXPECT_TRUE(p.keys().script_empty());
}

TEST_F(PromptTest, PrinterNotReady) {
    lpt1_not_ready();
    p.keys().press({'x', key::kEsc});
    EXPECT_FALSE(prompt());
    EXPECT_EQ(row_text(c.screen(), 17, 39, 25), "DRUKARKA NIE JEST GOTOWA ");
    EXPECT_EQ(p.keys().beeps(), 1);

    // Another key: the printer is asked once more, and is still not ready.
    p.keys().press({'x', 'y'});
    EXPECT_FALSE(prompt());
    // Made ready meanwhile (the folder appears): the second answer counts.
    p.keys().press('x');
    p.keys().on_read([&](const Screen& shown) {
        if (shown.text(17, 39, 8) == "DRUKARKA")
            std::filesystem::create_directories(p.path("no/folder"));
    });
    p.keys().press('y');
    EXPECT_TRUE(prompt());
    EXPECT_TRUE(p.keys().script_empty());
}

TEST_F(PromptTest, WaysPastTheReadinessTest) {
    lpt1_not_ready();
    p.tree().file("drukuj.txt");
    p.keys().press('x');
    EXPECT_TRUE(prompt());
    std::filesystem::remove(p.path("drukuj.txt"));

    p.s().vars().set("M_LPT", Value::text("LPT2"));  // LPT2 is never tested
    p.keys().press('x');
    EXPECT_TRUE(prompt());
    EXPECT_EQ(p.keys().beeps(), 0);
}

TEST_F(PromptTest, TabChoosesThePortWithLptTxt) {
    p.tree().file("LPT.TXT");
    lpt1_not_ready();
    // vat.ini names LPT2, which is ready; the port chosen in the prompt is what is tested.
    p.env.set("VQ5_LPT2", p.path("printer/lpt2.out"));
    p.configure("LPT2", "");
    EXPECT_EQ(chosen_port(), "");

    p.keys().press({key::kTab, '1', key::kEsc});
    EXPECT_FALSE(prompt());
    EXPECT_EQ(chosen_port(), "LPT1");
    EXPECT_EQ(row_text(c.screen(), 16, 48, 7), "1. LPT1");
    EXPECT_EQ(row_text(c.screen(), 17, 37, 2), "  ");  // the title gave way to the menu

    p.keys().press({key::kTab, key::kEsc, key::kEsc});  // Esc in the menu: unchanged
    EXPECT_FALSE(prompt());
    EXPECT_EQ(chosen_port(), "LPT1");

    p.keys().press({key::kTab, '2'});
    EXPECT_TRUE(prompt());
    EXPECT_EQ(chosen_port(), "LPT2");

    p.keys().press({key::kTab, key::kEnter});  // the second port is offered first now
    EXPECT_TRUE(prompt());
    EXPECT_EQ(chosen_port(), "LPT2");

    // Without LPT.TXT no port is opened: Tab is any key, and vat.ini's LPT2 is tested.
    std::filesystem::remove(p.path("LPT.TXT"));
    p.s().vars().set("M_LPT", Value::text("LPT1"));
    p.keys().press(key::kTab);
    EXPECT_TRUE(prompt());
    EXPECT_EQ(chosen_port(), "LPT1");
    EXPECT_EQ(p.keys().beeps(), 2);
    EXPECT_EQ(p.call("MOJSET_LPT"), Value::logical(true));
}

TEST_F(PromptTest, MarginQuestion) {
    fill_pattern(c);
    c.set_cursor(3, 7);
    const ColourSet colours = c.colours();
    const Screen before = c.screen();
    std::vector<std::string> label;
    p.keys().on_read([&](const Screen& shown) { label.push_back(shown.text(17, 43, 17)); });
    struct Case {
        std::vector<int> keys;
        std::string margin;
    };
    const Case cases[] = {
        {{'1', '2', key::kEnter}, std::string(12, ' ')},
        {{'4', key::kEnter}, std::string(4, ' ')},
        {{key::kEnter}, ""},
        {{'7', key::kEsc}, ""},
    };
    for (const Case& k : cases) {
        for (int key : k.keys) p.keys().press(key);
        EXPECT_EQ(p.call("MARGINES"), Value::text(k.margin));
        EXPECT_TRUE(same_screen(c.screen(), before));
        EXPECT_EQ(c.colours(), colours);
        EXPECT_EQ(c.row(), 3);
        EXPECT_EQ(c.col(), 7);
    }
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(label[0], "Lewy margines:  0");
}

}  // namespace
}  // namespace vq5::output
