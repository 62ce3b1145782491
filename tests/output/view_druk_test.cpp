// VIEW_DRUK: the report procedure runs by name with its output in the report file and its
// arguments by reference, the file is shown, an existing file is shown without a run, a file
// another station holds open gives way to rob\wydruk51.prn (also for the copies and the PDF),
// the folders are made, the marker files KOPIA.TXT, AAA.111 and the PDF switches work, and the
// screen is left as it was found.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/viewer_report.h"
#include "platform/fs/shared_file.h"
#include "platform/runtime/errors.h"
#include "viewer_session.h"

namespace vq5::output {
namespace {

using namespace testing;
using db::testing::fill_pattern;
using db::testing::same_screen;

constexpr const char* kReport = "rob\\wydruk01.prn";

// Registers LISTING: writes two lines, records how many arguments it got and answers through
// the first of them.
void add_listing(ViewerSession& v, std::vector<std::size_t>& arg_counts) {
    // LISTING captures arg_counts by reference, so the vector must outlive every call made through
    // the session. Its args[0] is the first argument after VIEW_DRUK's name and file, so the
    // assignment here is what the by-reference test reads back from the caller's Args.
    v.s().procedures().add("LISTING", [&arg_counts](Session& s, Args& args) {
        arg_counts.push_back(args.size());
        s.console().output().line("Raport");
        // The byte above 0x7F checks that report bytes reach the file and the screen unchanged.
        s.console().output().line("  suma \xA5");
        if (!args.empty()) args[0] = Value::text("zmieniony");
        return Value::logical(true);
    });
}

// A second shared, read-only handle is how these tests make another station hold a file open. The
// file stays held until the returned handle is destroyed. On failure the test records it and gets
// an empty handle back.
fs::SharedFile hold(const ViewerSession& v, const std::string& relative) {
    auto f = fs::SharedFile::open(v.path(relative), fs::ShareMode::shared, fs::Access::read_only);
    EXPECT_TRUE(f.ok());
    return f.ok() ? std::move(f.value()) : fs::SharedFile();
}

// The old report is replaced. The output begins with a line end, so row 0 shows empty and the two
// lines follow, the last one without its CR LF. The four Args are the name, the file and two
// procedure arguments, which is why LISTING counts 2.
TEST(ViewDruk, RunsTheReportIntoTheFileAndShowsIt) {
    ViewerSession v;
    std::vector<std::size_t> counts;
    add_listing(v, counts);
    v.tree().file("rob/wydruk01.prn", "an old report\r\n");
    v.keys_then_esc({});
    Args a{Value::text("Listing"), Value::text(kReport), Value::number(14), Value::text("Tytul")};
    const Value result = v.s().call("VIEW_DRUK", a);
    EXPECT_TRUE(result.is_logical() && result.as_logical());
    EXPECT_EQ(v.tree().read("rob/wydruk01.prn"), "\r\nRaport\r\n  suma \xA5");
    EXPECT_EQ(counts, std::vector<std::size_t>{2});
    // a[2] is the first procedure argument, where LISTING's assignment to its args[0] lands.
    EXPECT_EQ(text_of(a[2]), "zmieniony");  // by reference, back to the caller
    EXPECT_EQ(text_of(a[3]), "Tytul");
    const Screen& shown = v.keys().shown();
    EXPECT_EQ(row(shown, 0), "");
    EXPECT_EQ(row(shown, 1), "Raport");
    EXPECT_EQ(row(shown, 2), "  suma \xA5");
    // The status row begins with the 16 characters of the file name.
    EXPECT_EQ(shown.text(24, 0, 16), kReport);
    EXPECT_FALSE(v.s().console().output().redirected());
}

// With 0 to 4 extra arguments, LISTING sees at most three; a fourth is not passed on.
TEST(ViewDruk, PassesAsManyArgumentsAsGivenUpToThree) {
    for (std::size_t given = 0; given <= 4; ++given) {
        SCOPED_TRACE(given);
        ViewerSession v;
        std::vector<std::size_t> counts;
        add_listing(v, counts);
        v.keys_then_esc({});
        Args a{Value::text("LISTING"), Value::text(kReport)};
        for (std::size_t i = 0; i < given; ++i) a.push_back(Value::number(double(i)));
        (void)v.s().call("VIEW_DRUK", a);
        EXPECT_EQ(counts, std::vector<std::size_t>{std::min<std::size_t>(given, 3)});
    }
}

// An empty procedure name runs nothing: the existing file is left as it is and shown.
TEST(ViewDruk, AnEmptyNameShowsTheFileAsItIs) {
    ViewerSession v;
    v.tree().file("rob/wydruk01.prn", "kursy walut\r\n");
    v.keys_then_esc({});
    Args none;
    EXPECT_TRUE(VIEW_DRUK(v.s(), "", kReport, none));
    EXPECT_EQ(v.tree().read("rob/wydruk01.prn"), "kursy walut\r\n");
    EXPECT_EQ(row(v.keys().shown(), 0), "kursy walut");
}

// No file and no queued keys: only the message, and the clock moves by the message's 1000 ms.
TEST(ViewDruk, AMissingFileIsReportedWithoutAViewer) {
    ViewerSession v;
    std::vector<std::string>& seen = v.watch_message_row();
    Args none;
    EXPECT_TRUE(VIEW_DRUK(v.s(), "", kReport, none));
    EXPECT_EQ(seen, std::vector<std::string>{"Brak pliku rob\\wydruk01.prn"});
    EXPECT_EQ(v.keys().elapsed_ms(), 1000);
}

// NIC returns an empty Value and writes nothing, so the report exists empty and all 24 rows are
// blank.
TEST(ViewDruk, AReportThatWritesNothingShowsBlankRows) {
    ViewerSession v;
    v.s().procedures().add("NIC", [](Session&, Args&) { return Value(); });
    v.keys_then_esc({});
    Args none;
    VIEW_DRUK(v.s(), "NIC", kReport, none);
    EXPECT_EQ(v.tree().read("rob/wydruk01.prn"), "");  // the folder made on the way
    for (int r = 0; r < 24; ++r) EXPECT_EQ(row(v.keys().shown(), r), "");
}

// The held file keeps its content, the report goes to wydruk51, and the status row names that
// file. The PLIK variable still holds the name asked.
TEST(ViewDruk, AFileHeldElsewhereGivesWayToTheAlternativeNames) {
    ViewerSession v;
    std::vector<std::size_t> counts;
    add_listing(v, counts);
    v.tree().file("rob/wydruk01.prn", "theirs\r\n");
    fs::SharedFile held = hold(v, "rob/wydruk01.prn");
    v.keys_then_esc({});
    Args none;
    VIEW_DRUK(v.s(), "LISTING", kReport, none);
    EXPECT_EQ(v.tree().read("rob/wydruk01.prn"), "theirs\r\n");
    EXPECT_EQ(v.tree().read("rob/wydruk51.prn"), "\r\nRaport\r\n  suma \xA5");
    EXPECT_EQ(v.keys().shown().text(24, 0, 16), "rob\\wydruk51.prn");
    EXPECT_EQ(row(v.keys().shown(), 1), "Raport");
    EXPECT_EQ(text_of(v.s().vars().get("PLIK")), kReport);  // PLIK itself stays
}

TEST(ViewDruk, EveryNameHeldRunsNoReport) {
    ViewerSession v;
    std::vector<std::size_t> counts;
    add_listing(v, counts);
    std::vector<fs::SharedFile> held;
    for (int n : {1,  51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
                  67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83,
                  84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99}) {
        // to_string(100 + n).substr(1) gives two digits: n = 1 gives "101", so "01"; n = 51 gives
        // "51".
        const std::string name = "rob/wydruk" + std::to_string(100 + n).substr(1) + ".prn";
        v.tree().file(name, "x\r\n");
        held.push_back(hold(v, name));
    }
    std::vector<std::string>& seen = v.watch_message_row();
    Args none;
    VIEW_DRUK(v.s(), "LISTING", kReport, none);
    // With every name held, LISTING never runs and the held original is left untouched.
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(seen, std::vector<std::string>{"Nie mozna utworzyc rob\\wydruk01.prn"});
    EXPECT_EQ(v.tree().read("rob/wydruk01.prn"), "x\r\n");
}

TEST(ViewDruk, MarkerFiles) {
    // AAA.111: the procedure's name heads the report.
    {
        ViewerSession v;
        std::vector<std::size_t> counts;
        add_listing(v, counts);
        // When aaa.111 exists, the name exactly as passed ("Listing", not upper-cased) heads the
        // file, followed by an empty line.
        v.tree().file("aaa.111");
        v.keys_then_esc({});
        Args none;
        VIEW_DRUK(v.s(), "Listing", kReport, none);
        EXPECT_EQ(v.tree().read("rob/wydruk01.prn"), "Listing\r\n\r\nRaport\r\n  suma \xA5");
    }
    // KOPIA.TXT: a second's notice first.
    {
        ViewerSession v;
        v.tree().file("KOPIA.TXT");
        v.tree().file("rob/wydruk01.prn", "x\r\n");
        std::vector<std::string>& seen = v.watch_message_row();
        v.keys().pause(1);  // the notice's second, then the viewer
        v.keys_then_esc({});
        Args none;
        VIEW_DRUK(v.s(), "", kReport, none);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), "PRACUJESZ NA KOPII");
    }
}

// The pattern, the colour and the visible cursor are set before the viewer runs, and PgDn scrolls
// before Esc. Afterwards the screen matches except that the cursor is hidden, and the colours are
// the defaults, not "GR+/B".
TEST(ViewDruk, LeavesTheScreenAsItFoundIt) {
    ViewerSession v;
    Console& c = v.s().console();
    fill_pattern(c);
    c.set_colour("GR+/B");
    c.show_cursor(true);
    const Screen before = c.screen();
    v.tree().file("rob/wydruk01.prn", "x\r\n");
    v.keys_then_esc({key::kPgDn});
    Args none;
    VIEW_DRUK(v.s(), "", kReport, none);
    Screen expected = before;
    expected.set_cursor_visible(false);
    EXPECT_TRUE(same_screen(c.screen(), expected));
    EXPECT_FALSE(c.cursor_visible());
    EXPECT_EQ(c.colours(), ColourSet::defaults());
}

// The procedure writes a line and then throws. The error reaches the caller, and the output is no
// longer redirected.
TEST(ViewDruk, TheOutputGoesBackToTheScreenWhenTheReportFails) {
    ViewerSession v;
    v.s().procedures().add("ZLY", [](Session& s, Args&) -> Value {
        s.console().output().line("pol");
        throw RuntimeError("zly raport");
    });
    Args none;
    EXPECT_THROW(VIEW_DRUK(v.s(), "ZLY", kReport, none), RuntimeError);
    EXPECT_FALSE(v.s().console().output().redirected());
}

// The markers are made in the tree's root. The converted field says whether PDF_KELVAN must be
// called once.
struct PdfCase {
    const char* name;
    std::vector<const char*> markers;
    bool alt_p;  // the user asked with Alt+P (else a request left from before)
    bool converted;
};

TEST(ViewDruk, MakesTheRequestedPdfOnLeaving) {
    const PdfCase cases[] = {
        {"PDF.TXT and Alt+P", {"PDF.TXT"}, true, true},
        {"KWENDA.EXE and Alt+P", {"kwenda.exe"}, true, true},
        {"TOLVIX.EXE and a request left from before", {"TOLVIX.EXE"}, false, true},
        {"PRAMELLO_C.EXE", {"PRAMELLO_C.EXE"}, true, true},
        {"no switch: the request waits", {}, true, false},
    };
    for (const PdfCase& k : cases) {
        SCOPED_TRACE(k.name);
        ViewerSession v;
        // PDF_KELVAN is faked to answer a PDF path. Only its calls are checked; the path it
        // returns is not.
        v.fake("PDF_KELVAN", Value::text("PDF\\wydruk01.PDF"));
        for (const char* m : k.markers) v.tree().file(m);
        v.tree().file("rob/wydruk01.prn", "a\r\n");
        // With Alt+P the user's key ends the viewer itself, so no Esc is queued. Otherwise
        // PDF01.TXT is made beforehand as a request left from before, and Esc closes the viewer.
        if (k.alt_p) {
            v.keys().pause(1);
            v.keys().press(key::kAltP);
        } else {
            v.tree().file("PDF01.TXT", "left");
            v.keys_then_esc({});
        }
        Args none;
        VIEW_DRUK(v.s(), "", kReport, none);
        const std::vector<Call> calls = v.calls_of("PDF_KELVAN");
        if (k.converted) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].args.size(), 1u);
            EXPECT_EQ(text_of(calls[0].args[0]), kReport);
            // plik records PLIK at the time of the call; here it equals the report name.
            EXPECT_EQ(calls[0].plik, kReport);
            EXPECT_FALSE(v.tree().exists("PDF01.TXT"));
        } else {
            EXPECT_TRUE(calls.empty());
            // Without a switch the request file remains, and Alt+P has replaced its content with a
            // copy of the report.
            EXPECT_EQ(v.tree().read("PDF01.TXT"), "a\r\n");
        }
    }
}

// With the report file held elsewhere, everything the viewer does works on rob\wydruk51.prn,
// the file shown.
TEST(ViewDruk, CopiesAndPdfWorkOnTheAlternativeFile) {
    ViewerSession v;
    std::vector<std::size_t> counts;
    add_listing(v, counts);
    // These fake the editor, the PDF step, the printer prompt and the print. PDF.TXT switches the
    // conversion on.
    v.fake("MEDIT");
    v.fake("PDF_KELVAN", Value::text(""));
    v.fake("DRUKOWAC");
    v.fake("FILETOPRINTER");
    v.tree().file("PDF.TXT");
    v.tree().file("rob/wydruk01.prn", "theirs\r\n");
    fs::SharedFile held = hold(v, "rob/wydruk01.prn");
    // F5 prints, Alt+W copies into TXT and edits, and Alt+P requests the PDF and ends the viewer,
    // so no Esc follows.
    v.keys().pause(1);
    v.keys().press(key::kF5);
    v.keys().pause(1);
    v.keys().press(key::kAltW);
    v.keys().pause(1);
    v.keys().press(key::kAltP);
    Args none;
    VIEW_DRUK(v.s(), "LISTING", kReport, none);

    // The copy gains the CR LF that the report's last line lacks.
    const std::string report = "\r\nRaport\r\n  suma \xA5\r\n";
    EXPECT_EQ(text_of(v.calls_of("FILETOPRINTER").at(0).args.at(0)), "rob\\wydruk51.prn");
    EXPECT_EQ(v.tree().read("TXT/wydruk51.TXT"), report);
    EXPECT_EQ(text_of(v.calls_of("MEDIT").at(0).args.at(0)), "TXT\\wydruk51.TXT");
    const std::vector<Call> pdf = v.calls_of("PDF_KELVAN");
    ASSERT_EQ(pdf.size(), 1u);
    EXPECT_EQ(text_of(pdf[0].args.at(0)), "rob\\wydruk51.prn");
    EXPECT_EQ(pdf[0].plik, "rob\\wydruk51.prn");
    // PLIK keeps the name asked, even though every step above worked on wydruk51.
    EXPECT_EQ(text_of(v.s().vars().get("PLIK")), kReport);
}

}  // namespace
}  // namespace vq5::output
