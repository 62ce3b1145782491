// The viewer's keys that reach other parts of the program by name: the printer prompt and the
// prints (F5, Alt+F5 for both printer kinds, Ctrl+F5), the calculator (Alt+K), the editor's
// copy (Alt+W), the named text and table copies (Alt+T, Alt+B), the PDF request (Alt+P), and
// the prompts they ask on the status line.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/viewer.h"
#include "platform/table/table.h"
#include "viewer_session.h"

namespace vq5::output {
namespace {

using namespace testing;

constexpr const char* kReport = "rob\\wydruk01.prn";

// Each test gets a 60-line report, fakes for every name the keys reach, and a record of the screen
// at every key read.
struct KeysFixture : ::testing::Test {
    ViewerSession v;
    std::vector<Screen> screens;  // as shown at each key read

    void SetUp() override {
        v.tree().file("rob/wydruk01.prn", numbered_lines(60));
        for (const char* name :
             {"DRUKOWAC", "FILETOPRINTER", "COPY_TXT", "CZYT_TXT_", "KALK", "MEDIT"}) {
            v.fake(name);
        }
        // The callback copies the screen at every key read, so prompts and messages can be checked
        // after the viewer has returned.
        v.keys().on_read([this](const Screen& shown) { screens.push_back(shown); });
    }
    // Each key comes after one second of pause.
    void press(int key) {
        v.keys().pause(1);
        v.keys().press(key);
    }
    // Queues the closing Esc and expects READTEXT to return 0. It also expects every scripted key
    // to have been read, so a key the viewer never consumed fails the test.
    void run() {
        v.keys_then_esc({});
        EXPECT_EQ(READTEXT(v.s(), kReport), 0);
        EXPECT_TRUE(v.keys().script_empty());
    }
    // The screens shown while row 24 held a prompt.
    std::vector<Screen> prompts() const {
        std::vector<Screen> found;
        for (const Screen& s : screens)
            if (!begins_with(s.row_text(24), kReport)) found.push_back(s);
        return found;
    }
    // The message row of every screen shown.
    std::vector<std::string> messages() const {
        std::vector<std::string> seen;
        // The message row is row 17, 41 columns from column 31, with blanks trimmed.
        for (const Screen& s : screens) seen.push_back(trim(s.text(17, 31, 41)));
        return seen;
    }
};

// Numbers become integer text (3.0 gives "3"), so mixed arguments compare as one list of strings.
std::vector<std::string> texts(const Args& args) {
    std::vector<std::string> out;
    for (const Value& a : args)
        out.push_back(a.is_number() ? std::to_string(int(a.as_number())) : text_of(a));
    return out;
}

using Strings = std::vector<std::string>;

using PrintKeys = KeysFixture;

TEST_F(PrintKeys, F5PrintsTheWholeFileWhenThePrinterIsReadyAndGoesBackToTheTop) {
    press(key::kPgDn);
    press(key::kF5);
    run();
    ASSERT_EQ(v.calls_of("DRUKOWAC").size(), 1u);
    ASSERT_EQ(v.calls_of("FILETOPRINTER").size(), 1u);
    EXPECT_EQ(texts(v.calls_of("FILETOPRINTER")[0].args), Strings{kReport});
    EXPECT_EQ(row(v.keys().shown(), 0), "line 1");
}

// DRUKOWAC answering false stops each of the three print keys before any copy or print. The view
// still returns to the top.
TEST_F(PrintKeys, APrinterPromptLeftWithEscPrintsNothing) {
    v.fake("DRUKOWAC", Value::logical(false));
    press(key::kPgDn);
    press(key::kF5);
    press(key::kAltF5);
    v.type_line("A");
    v.keys().press(key::kEnter);
    press(key::kCtrlF5);
    v.type_line("2");
    run();
    EXPECT_EQ(v.calls_of("DRUKOWAC").size(), 3u);
    EXPECT_TRUE(v.calls_of("FILETOPRINTER").empty());
    EXPECT_TRUE(v.calls_of("COPY_TXT").empty());
    EXPECT_EQ(row(v.keys().shown(), 0), "line 1");
}

// With M_DRUKARKA unset, the range goes through COPY_TXT. Its target is the report name minus its
// last character, and both typed texts are upper-cased.
TEST_F(PrintKeys, AltF5PrintsARangeCopyOnAnEpsonPrinter) {
    press(key::kAltF5);
    v.type_line("suma");
    v.type_line("koniec");
    run();
    ASSERT_EQ(v.calls_of("COPY_TXT").size(), 1u);
    EXPECT_EQ(texts(v.calls_of("COPY_TXT")[0].args),
              (Strings{kReport, "rob\\wydruk01.pr", "SUMA", "KONIEC"}));
    ASSERT_EQ(v.calls_of("FILETOPRINTER").size(), 1u);
    EXPECT_EQ(texts(v.calls_of("FILETOPRINTER")[0].args), Strings{"rob\\wydruk01.pr"});
    EXPECT_TRUE(v.calls_of("CZYT_TXT_").empty());

    // The prompt: both labels and their 20-column fields on row 24; rows 23-24 come back.
    const std::vector<Screen> prompts = this->prompts();
    ASSERT_FALSE(prompts.empty());
    const Screen& p = prompts.front();
    EXPECT_EQ(p.text(24, 0, 18), "Druk od wiersza : ");
    EXPECT_EQ(p.text(24, 42, 18), "     do wiersza : ");
    EXPECT_EQ(p.attr(24, 0), kDefaultAttr);
    EXPECT_EQ(p.attr(24, 18), kBlackOnGrey);  // the field
    EXPECT_EQ(p.attr(24, 37), kBlackOnGrey);
    EXPECT_EQ(p.attr(24, 38), kDefaultAttr);
    EXPECT_TRUE(p.cursor().visible);
    EXPECT_EQ(row(prompts.back(), 24).substr(0, 22), "Druk od wiersza : SUMA");
    EXPECT_EQ(row(v.keys().shown(), 24).substr(0, 16), kReport);
    EXPECT_FALSE(v.keys().shown().cursor().visible);
}

// A PCL printer name sends the texts to CZYT_TXT_ instead. Its 12-character answer is split into
// the first six and next six characters ("     5", "    12"), which go to FILETOPRINTER with the
// report itself.
TEST_F(PrintKeys, AltF5FindsTheLineNumbersForAPclPrinter) {
    v.s().vars().set("M_DRUKARKA", Value::text("PACKARD LJ"));
    v.fake("CZYT_TXT_", Value::text("     5    12"));
    press(key::kAltF5);
    v.type_line("od");
    v.type_line("");
    run();
    ASSERT_EQ(v.calls_of("CZYT_TXT_").size(), 1u);
    EXPECT_EQ(texts(v.calls_of("CZYT_TXT_")[0].args), (Strings{kReport, "OD", ""}));
    ASSERT_EQ(v.calls_of("FILETOPRINTER").size(), 1u);
    EXPECT_EQ(texts(v.calls_of("FILETOPRINTER")[0].args), (Strings{kReport, "     5", "    12"}));
    EXPECT_TRUE(v.calls_of("COPY_TXT").empty());
}

// Esc in the first field, or two empty fields, ends Alt+F5 before DRUKOWAC is asked.
TEST_F(PrintKeys, AltF5WithEscOrNoTextsDoesNothing) {
    press(key::kAltF5);
    v.keys().pause(1);
    v.keys().type("abc");
    v.keys().press(key::kEsc);
    press(key::kAltF5);
    v.type_line("");
    v.type_line("");
    run();
    EXPECT_TRUE(v.calls_of("DRUKOWAC").empty());
}

// The prompt offers 0, and the typed 3 reaches COPY_TXT as a number, not as text.
TEST_F(PrintKeys, CtrlF5PrintsACopyAfterBlankLines) {
    press(key::kCtrlF5);
    v.type_line("3");
    run();
    const std::vector<Call> copies = v.calls_of("COPY_TXT");
    ASSERT_EQ(copies.size(), 1u);
    const Args& a = copies[0].args;
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(text_of(a[0]), kReport);
    EXPECT_EQ(text_of(a[1]), "rob\\wydruk01.pr");
    ASSERT_TRUE(a[2].is_number());
    EXPECT_EQ(a[2].as_number(), 3);
    EXPECT_EQ(texts(v.calls_of("FILETOPRINTER")[0].args), Strings{"rob\\wydruk01.pr"});
    const std::vector<Screen> prompts = this->prompts();
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.front().text(24, 0, 30), "ILE zrobic pustych wierszy:  0");
}

TEST_F(PrintKeys, CtrlF5WithEscDoesNothing) {
    press(key::kCtrlF5);
    v.keys().pause(1);
    v.keys().press(key::kEsc);
    run();
    EXPECT_TRUE(v.calls_of("DRUKOWAC").empty());
}

// KALK is called with no arguments.
TEST_F(PrintKeys, AltKStartsTheCalculator) {
    press(key::kAltK);
    run();
    ASSERT_EQ(v.calls_of("KALK").size(), 1u);
    EXPECT_TRUE(v.calls_of("KALK")[0].args.empty());
}

// A name the registry lacks (here the calculator, which lives in a layer this session does not
// register) goes to the registry's handler; the viewer goes on after its answer.
TEST(ViewerKeys, NamesTheRegistryLacksGoToItsHandler) {
    ViewerSession v;
    v.tree().file("rob/wydruk01.prn", "x\r\n");
    std::vector<std::string> asked;
    // The handler records each name and answers with an empty Value; both Alt+K presses reach it.
    v.s().procedures().set_unknown_handler([&asked](Session&, std::string_view name, Args&) {
        asked.emplace_back(name);
        return Value();
    });
    v.keys_then_esc({key::kAltK, key::kAltK});
    READTEXT(v.s(), kReport);
    EXPECT_EQ(asked, (Strings{"KALK", "KALK"}));
    EXPECT_TRUE(v.keys().script_empty());
}

using CopyKeys = KeysFixture;

// The copy keeps the report's base name with a TXT extension, and its last line gains CR LF. MEDIT
// gets the path with a backslash.
TEST_F(CopyKeys, AltWCopiesIntoTheTxtFolderAndOpensTheEditor) {
    v.tree().file("rob/wydruk01.prn", "a\r\nb");
    press(key::kAltW);
    run();
    EXPECT_EQ(v.tree().read("TXT/wydruk01.TXT"), "a\r\nb\r\n");
    ASSERT_EQ(v.calls_of("MEDIT").size(), 1u);
    EXPECT_EQ(texts(v.calls_of("MEDIT")[0].args), Strings{"TXT\\wydruk01.TXT"});
}

// Typed names are upper-cased. A typed .TXT is not doubled, while any other extension stays and
// gets .TXT added.
TEST_F(CopyKeys, AltTNamesTheCopyInTheTxtFolder) {
    struct Case {
        const char* typed;
        const char* file;     // in the data directory
        const char* message;  // the target as shown
    };
    const Case cases[] = {
        {"ABC", "TXT/ABC.TXT", "Skopiowano do TXT\\ABC.TXT"},
        {"abc.txt", "TXT/ABC.TXT", "Skopiowano do TXT\\ABC.TXT"},
        {"raport.prn", "TXT/RAPORT.PRN.TXT", "Skopiowano do TXT\\RAPORT.PRN.TXT"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        ViewerSession w;
        w.tree().file("rob/wydruk01.prn", "x\r\n");
        std::vector<std::string>& seen = w.watch_message_row();
        w.keys().pause(1);
        w.keys().press(key::kAltT);
        w.type_line(k.typed);
        w.keys().pause(1);
        w.keys().press('q');  // ends the message's wait
        w.keys_then_esc({});
        READTEXT(w.s(), kReport);
        EXPECT_EQ(w.tree().read(k.file), "x\r\n");
        EXPECT_NE(std::find(seen.begin(), seen.end(), k.message), seen.end());
        // The message stands in a red frame for up to 10 seconds.
        EXPECT_EQ(w.keys().elapsed_ms(), 1000 * 4);
    }
}

// Alt+W has just copied wydruk01, so Alt+T's 50-column field at column 24 shows WYDRUK01. The copy
// message keeps the name as Alt+W wrote it.
TEST_F(CopyKeys, AltTPromptShowsTheNameKeptFromTheLastCopy) {
    press(key::kAltW);
    press(key::kAltT);
    v.keys().pause(1);
    v.keys().press(key::kEsc);  // the kept name is used all the same
    v.keys().pause(1);
    v.keys().press('q');
    run();
    const std::vector<Screen> prompts = this->prompts();
    const auto prompt = std::find_if(prompts.begin(), prompts.end(), [](const Screen& s) {
        return begins_with(s.row_text(24), "Skopiowac do pliku TXT:");
    });
    ASSERT_NE(prompt, prompts.end());
    EXPECT_EQ(prompt->text(24, 24, 50), pad_right("WYDRUK01", 50));
    EXPECT_EQ(prompt->attr(24, 24), kBlackOnGrey);
    EXPECT_EQ(v.calls_of("MEDIT").size(), 1u);  // Alt+T does not edit
    const std::vector<std::string> seen = messages();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Skopiowano do TXT\\wydruk01.TXT"), seen.end());
}

TEST_F(CopyKeys, AltTWithoutANameCopiesNothing) {
    struct Case {
        int end_key;
        const char* message;
    };
    // Esc and an empty Enter give different messages, and neither creates the TXT folder.
    for (const Case& k : {Case{key::kEsc, "Nie kopiuje (brak Enter)"},
                          Case{key::kEnter, "Nie kopiuje (nie podano pliku)"}}) {
        SCOPED_TRACE(k.message);
        ViewerSession w;
        w.tree().file("rob/wydruk01.prn", "x\r\n");
        std::vector<std::string>& seen = w.watch_message_row();
        w.keys().pause(1);
        w.keys().press(key::kAltT);
        w.keys().pause(1);
        w.keys().press(k.end_key);
        w.keys_then_esc({});
        READTEXT(w.s(), kReport);
        EXPECT_NE(std::find(seen.begin(), seen.end(), k.message), seen.end());
        EXPECT_FALSE(w.tree().exists("TXT"));
    }
}

// A table of three records, the second carrying the deleted flag, open in area 1.
void open_three_records(ViewerSession& v) {
    // One character field NAZWA, 10 wide. The table is filled in an exclusive open, record 2 is
    // flagged deleted, and it is closed. It is then opened shared in the session's current area on
    // record 3.
    ASSERT_TRUE(table::create_table(v.path("t.dbf"), {{"NAZWA", 'C', 10, 0}}).ok());
    auto t = v.open_other("t.dbf", fs::ShareMode::exclusive);
    ASSERT_TRUE(t);
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->set(0, Value::text(name)).ok());
    }
    ASSERT_TRUE(t->go_to(2).ok());
    ASSERT_TRUE(t->set_deleted(true).ok());
    ASSERT_TRUE(t->close().ok());
    ASSERT_TRUE(v.s().areas().use(v.path("t.dbf"), "T", fs::ShareMode::shared).ok());
    ASSERT_TRUE(v.s().areas().current().go_to(3).ok());
}

// KOPIA.dbf holds the two records not flagged, "a" and "c", and the current table stays on record
// 3. The prompt field begins at column 23, right after the 23-character label.
TEST_F(CopyKeys, AltBCopiesTheCurrentTableWithoutDeletedRecords) {
    open_three_records(v);
    press(key::kAltB);
    v.type_line("kopia");
    run();
    auto copy = v.open_other("KOPIA.dbf");
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->record_count().value(), 2u);
    EXPECT_EQ(trim(copy->get(0).as_text()), "a");
    ASSERT_TRUE(copy->go_to(2).ok());
    EXPECT_EQ(trim(copy->get(0).as_text()), "c");
    EXPECT_EQ(v.s().areas().current().recno(), 3u);
    const std::vector<std::string> seen = messages();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Skopiowano do KOPIA"), seen.end());
    const std::vector<Screen> prompts = this->prompts();
    const auto prompt = std::find_if(prompts.begin(), prompts.end(), [](const Screen& s) {
        return begins_with(s.row_text(24), "Kopiowac do pliku DBF: ");
    });
    ASSERT_NE(prompt, prompts.end());
    EXPECT_EQ(prompt->attr(24, 23), kBlackOnGrey);
}

// With no table open, "Brak bazy" is still on the message row of the final screen, and no file is
// made.
TEST_F(CopyKeys, AltBWithoutATableLeavesTheMessageStanding) {
    press(key::kAltB);
    v.type_line("kopia");
    run();
    EXPECT_EQ(trim(v.keys().shown().text(17, 31, 41)), "Brak bazy");
    EXPECT_FALSE(v.tree().exists("KOPIA.dbf"));
}

// STACJA 7 gives the two-digit request name PDF07.TXT, which holds a copy of the report.
TEST_F(CopyKeys, AltPLeavesAPdfRequestAndEndsTheViewer) {
    v.s().vars().set("STACJA", Value::number(7));
    v.tree().file("rob/wydruk01.prn", "a\r\nb\r\n");
    press(key::kAltP);  // no Esc: the key queues its own
    EXPECT_EQ(READTEXT(v.s(), kReport), 0);
    EXPECT_TRUE(v.keys().script_empty());
    EXPECT_EQ(v.tree().read("PDF07.TXT"), "a\r\nb\r\n");
}

}  // namespace
}  // namespace vq5::output
