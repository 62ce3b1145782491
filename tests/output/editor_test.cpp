// The text file editor: a missing file is made, every save by Esc or Alt+P adds one CR LF
// after the text, F5 prints the text as it stands (changes not saved yet included, no line end
// added), Alt+P makes a PDF only where the installation makes PDFs, Esc in the printer prompt
// or the PDF name entry ends the edit, the screen it draws and puts back, and the viewer's
// Alt+W leading into it.
#include "output/editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "output/print_prompt.h"
#include "output/viewer.h"
#include "platform/console/draw.h"
#include "viewer_session.h"

namespace vq5::output {
namespace {

using namespace testing;

constexpr const char* kFile = "TXT\\wydruk01.TXT";
constexpr const char* kPath = "TXT/wydruk01.TXT";

struct EditorFixture : ::testing::Test {
    ViewerSession v;
    // What the file held whenever the printing or the PDF conversion was called.
    std::vector<std::string> printed;
    std::vector<std::string> converted;

    void SetUp() override {
        register_editor_procedures(v.s().procedures());
        v.fake("DRUKOWAC");
        v.s().procedures().add("FILETOPRINTER", [this](Session&, Args& args) {
            printed.push_back(v.tree().read(kPath));
            EXPECT_EQ(text_of(args.at(0)), kFile);
            return Value::logical(true);
        });
        v.s().procedures().add("PDF_KELVAN", [this](Session& s, Args& args) {
            converted.push_back(v.tree().read(kPath));
            EXPECT_EQ(text_of(args.at(0)), kFile);
            (void)s.console().wait_key();  // the PDF name entry, ended by the key scripted
            return Value::text("wydruk01");
        });
    }
    // Keys as a person types them, each after a moment (the editor is idle in between).
    void press(int key) {
        v.keys().pause(1);
        v.keys().press(key);
    }
    void type(std::string_view text) {
        for (char c : text) press(static_cast<unsigned char>(c));
    }
    std::string edit() {
        EXPECT_TRUE(MEDIT(v.s(), kFile));
        EXPECT_TRUE(v.keys().script_empty());
        return v.tree().read(kPath);
    }
};

using Editor = EditorFixture;

TEST_F(Editor, MissingFileIsMadeAndEscAtOnceAddsALineEnd) {
    v.tree().folder("TXT");
    std::string during;
    v.keys().on_read([&](const Screen&) { during = v.tree().read(kPath); });
    press(key::kEsc);
    EXPECT_EQ(edit(), "\r\n\r\n");
    EXPECT_EQ(during, "\r\n\x1A");
}

// A text that cannot be written to its file (here a file stands where its folder should) is
// said, naming the file, when the edit begins and again when it is saved.
TEST_F(Editor, ATextThatCannotBeWrittenIsSaid) {
    v.tree().file("TXT", "not a folder");
    std::vector<std::string> seen;
    v.keys().on_read([&](const Screen& shown) { seen.push_back(shown.text(17, 0, 80)); });
    press(key::kEsc);
    press(key::kEsc);
    (void)MEDIT(v.s(), kFile);
    const auto said = std::count_if(seen.begin(), seen.end(), [](const std::string& row) {
        return row.find("Blad zapisu TXT\\wydruk01.TXT") != std::string::npos;
    });
    EXPECT_GE(said, 2);
}

TEST_F(Editor, EachSaveAddsOneLineEnd) {
    v.tree().file(kPath, "abc\r\n");
    press(key::kEsc);
    EXPECT_EQ(edit(), "abc\r\n\r\n");
    press(key::kEsc);  // the Esc that ended the last edit does not end this one at once
    EXPECT_EQ(edit(), "abc\r\n\r\n\r\n");

    v.tree().file(kPath, "abc\x1A");  // the end-of-file byte is not part of the text
    press(key::kEsc);
    EXPECT_EQ(edit(), "abc\r\n");
}

TEST_F(Editor, TypingChangesTheFile) {
    v.tree().file(kPath, "line 1\r\nline 2\r\n");
    type("new ");
    press(key::kDown);
    press(key::kCtrlY);  // ^Y deletes line 2
    press(key::kEnter);  // ^M makes a line
    type("x");
    press(key::kEsc);
    EXPECT_EQ(edit(), "new line 1\r\n\r\nx\r\n");
}

TEST_F(Editor, KeysTypedAheadUpToEscAreKept) {
    v.tree().file(kPath, "abc");
    v.keys().type("xy");
    v.keys().press(key::kEsc);
    EXPECT_EQ(edit(), "xyabc\r\n");
}

TEST_F(Editor, F5PrintsTheTextAsItStandsWithoutALineEnd) {
    v.tree().file(kPath, "abc");
    type("X");
    press(key::kF5);
    type("Y");  // the field is open again, at the top of the text
    press(key::kEsc);
    EXPECT_EQ(edit(), "YXabc\r\n");
    EXPECT_EQ(printed, std::vector<std::string>{"Xabc"});
    EXPECT_EQ(v.calls_of("DRUKOWAC").size(), 1u);
}

TEST_F(Editor, APrinterPromptAnsweredNoPrintsNothing) {
    v.fake("DRUKOWAC", Value::logical(false));
    v.tree().file(kPath, "abc");
    type("X");
    press(key::kF5);
    press(key::kEsc);
    EXPECT_EQ(edit(), "Xabc\r\n");
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(v.calls_of("DRUKOWAC").size(), 1u);
}

TEST_F(Editor, EscInThePrinterPromptEndsTheEdit) {
    v.s().procedures().add("DRUKOWAC",  // the real printer prompt
                           [](Session& s, Args&) { return Value::logical(DRUKOWAC(s)); });
    v.tree().file(kPath, "abc");
    type("X");
    press(key::kF5);
    press(key::kEsc);  // read by the prompt
    EXPECT_EQ(edit(), "Xabc\r\n");
    EXPECT_TRUE(printed.empty());
}

TEST_F(Editor, AltPMakesAPdfWhereTheInstallationMakesThem) {
    v.tree().file("PDF.TXT");
    v.tree().file(kPath, "abc");
    type("X");
    press(key::kAltP);
    press(key::kEnter);  // the PDF name taken
    type("Y");
    press(key::kEsc);
    EXPECT_EQ(edit(), "YXabc\r\n");
    EXPECT_EQ(converted, std::vector<std::string>{"Xabc\r\n"});
}

TEST_F(Editor, EscInThePdfNameEntryEndsTheEdit) {
    v.tree().file("TOLVIX.EXE");
    v.tree().file(kPath, "abc");
    type("X");
    press(key::kAltP);
    press(key::kEsc);  // read by the name entry
    EXPECT_EQ(edit(), "Xabc\r\n");
    EXPECT_EQ(converted, std::vector<std::string>{"Xabc\r\n"});
}

TEST_F(Editor, WithoutAPdfMarkerAltPIsAnOrdinaryKey) {
    v.tree().file(kPath, "abc");
    type("X");
    press(key::kAltP);
    type("Y");
    press(key::kEsc);
    EXPECT_EQ(edit(), "XYabc\r\n");
    EXPECT_TRUE(converted.empty());
}

TEST_F(Editor, DrawsFrameHelpLineAndPositionAndPutsTheScreenBack) {
    db::testing::fill_pattern(v.s().console());
    const Screen before = v.s().console().screen();
    v.tree().file(kPath, "first line\r\nsecond");
    type("ab");
    press(key::kDown);
    Screen seen;
    v.keys().on_read([&](const Screen& s) { seen = s; });
    press(key::kEsc);
    EXPECT_EQ(edit(), "abfirst line\r\nsecond\r\n");

    const FrameChars single = frame_chars(FrameStyle::single);
    EXPECT_EQ(seen.at(0, 0).ch, single.top_left);
    EXPECT_EQ(seen.at(23, 79).ch, single.bottom_right);
    EXPECT_EQ(seen.at(12, 0).ch, single.vertical);
    EXPECT_EQ(seen.text(1, 1, 14), "abfirst line  ");
    EXPECT_EQ(seen.text(2, 1, 8), "second  ");
    EXPECT_EQ(seen.text(3, 1, 78), std::string(78, ' '));
    std::string help(80, ' ');
    for (const auto& [col, text] :
         std::vector<std::pair<std::size_t, std::string>>{{0, "L 2"},
                                                          {8, "K 2"},
                                                          {18, "^M/^Y-wstaw/skasuj wiersz"},
                                                          {50, "F5 - Druk"},
                                                          {67, "Esc - Wyjscie"}}) {
        help.replace(col, text.size(), text);
    }
    EXPECT_EQ(seen.row_text(24), help);
    for (int col : {2, 10, 18, 19, 21, 22, 50, 51, 67, 68, 69})
        EXPECT_EQ(seen.attr(24, col), kWhiteOnBlack) << col;
    for (int col : {0, 8, 20, 23, 52, 70}) EXPECT_EQ(seen.attr(24, col), kDefaultAttr) << col;
    EXPECT_EQ(seen.attr(1, 1), kDefaultAttr);
    EXPECT_EQ(seen.cursor().row, 2);
    EXPECT_EQ(seen.cursor().col, 3);
    EXPECT_TRUE(seen.cursor().visible);

    const Screen& after = v.s().console().screen();
    EXPECT_TRUE(db::testing::same_screen(after, before));
    EXPECT_FALSE(after.cursor().visible);
}

TEST_F(Editor, LongLinesComeBackWhole) {
    const std::string wide = std::string(150, 'a') + " " + std::string(100, 'b');
    v.tree().file(kPath, wide + "\r\nz");
    press(key::kDown);  // the second row of the wide line
    type("X");
    press(key::kEsc);
    EXPECT_EQ(edit(), std::string(150, 'a') + " X" + std::string(100, 'b') + "\r\nz\r\n");
}

TEST(EditorFromViewer, AltWEditsTheCopyOfTheReport) {
    ViewerSession v;
    register_editor_procedures(v.s().procedures());
    v.tree().file("rob/wydruk01.prn", numbered_lines(3));
    v.keys().pause(1);
    v.keys().press(key::kAltW);
    v.keys().pause(1);
    v.keys().type("top ");  // into the editor, which is idle between the keys
    v.keys().pause(1);
    v.keys().press(key::kEsc);
    v.keys().pause(1);
    v.keys().press(key::kEsc);  // and out of the viewer
    EXPECT_EQ(READTEXT(v.s(), "rob\\wydruk01.prn"), 0);
    EXPECT_EQ(v.tree().read("TXT/wydruk01.TXT"), "top line 1\r\nline 2\r\nline 3\r\n\r\n");
    EXPECT_EQ(v.tree().read("rob/wydruk01.prn"), numbered_lines(3));
}

}  // namespace
}  // namespace vq5::output
