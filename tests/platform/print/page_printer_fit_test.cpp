// Narrowing of a report wider than the paper: the widest line of the whole document decides
// one factor, measured from the left margin, so that it ends at the printable edge; what fits
// is left as it is, and the page's orientation gives the width.
#include "platform/print/page_printer_fit.h"

#include <gtest/gtest.h>

namespace vq5::print {
namespace {

FontChoice pitch(double cpi) {
    FontChoice f;
    f.cpi = cpi;
    return f;
}

// A document of one page of one orientation holding the runs given (x, anchor, columns, cpi).
struct Run {
    double x;
    double anchor;
    std::size_t columns;
    double cpi;
};
PageDocument document_of(Orientation o, std::initializer_list<Run> runs) {
    PageDocument doc;
    doc.pages.push_back(Page{o, {}});
    for (const Run& r : runs) {
        doc.fonts.push_back(pitch(r.cpi));
        doc.pages.back().items.push_back(
            TextRun{r.x, 0, r.anchor, doc.fonts.size() - 1, std::string(r.columns, 'x')});
    }
    return doc;
}

TEST(PagePrinterFit, TheWidestLineEndsAtThePrintableEdge) {
    const double portrait = printable_size(Orientation::portrait).width;
    const double landscape = printable_size(Orientation::landscape).width;
    struct Case {
        const char* name;
        PageDocument doc;
        double factor;
    };
    const Case cases[] = {
        {"80 columns at 20 cpi fit", document_of(Orientation::portrait, {{0, 0, 80, 20}}), 1.0},
        {"ending exactly at the edge",
         document_of(Orientation::portrait, {{portrait - 100 * 30.0, 0, 100, 20}}), 1.0},
        // The egg report: 226 columns at 20 characters per inch, 30 units each.
        {"egg report", document_of(Orientation::portrait, {{0, 0, 226, 20}, {0, 0, 40, 20}}),
         portrait / (226 * 30.0)},
        {"the widest of several fonts decides",
         document_of(Orientation::portrait, {{0, 0, 226, 20}, {0, 0, 130, 10}}),
         portrait / (130 * 60.0)},
        // The margin stays a margin: only what is right of it is drawn closer.
        {"measured from the margin", document_of(Orientation::portrait, {{240, 240, 226, 20}}),
         (portrait - 240) / (226 * 30.0)},
        {"a run starting right of the margin",
         document_of(Orientation::portrait, {{12 + 600, 12, 200, 20}}),
         (portrait - 12) / (600 + 200 * 30.0)},
        {"landscape is wider", document_of(Orientation::landscape, {{0, 0, 240, 20}}),
         landscape / (240 * 30.0)},
    };
    for (const Case& c : cases) EXPECT_NEAR(narrowing(c.doc), c.factor, 1e-9) << c.name;
}

TEST(PagePrinterFit, PenLinesCountAndPicturesDoNot) {
    PageDocument doc = document_of(Orientation::portrait, {{0, 0, 10, 10}});
    doc.pages.back().items.push_back(PenLine{0, 50, 9520, 50, 0, Pen{}});
    doc.pages.back().items.push_back(Picture{0, 0, 20000, 100, nullptr});
    EXPECT_NEAR(narrowing(doc), 0.5, 1e-9);
}

TEST(PagePrinterFit, NeverNarrowerThanReadable) {
    EXPECT_EQ(narrowing(document_of(Orientation::portrait, {{0, 0, 100000, 20}})), kNarrowest);
    // Text placed past the right edge cannot be brought back by narrowing; it does not make
    // the rest unreadable.
    EXPECT_EQ(narrowing(document_of(Orientation::portrait, {{5000, 5000, 10, 10}})), 1.0);
}

TEST(PagePrinterFit, NarrowedPlaces) {
    EXPECT_DOUBLE_EQ(narrowed_x(100, 100, 0.5), 100);
    EXPECT_DOUBLE_EQ(narrowed_x(300, 100, 0.5), 200);
}

}  // namespace
}  // namespace vq5::print
