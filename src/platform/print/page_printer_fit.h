// Narrowing a report that is wider than the paper: the egg report has 226 columns, more than
// an A4 page holds even at 20 characters per inch. Rather than cut the right-hand columns off,
// the characters of the whole document are drawn narrower by one factor, so that its widest
// line ends at the right edge of the printable area. Lines keep their height and their places
// down the page.
#pragma once

#include "platform/print/page_printer_document.h"

namespace vq5::print {

// Below this the characters could not be read anyway; a document that would need less is
// drawn at this width and its ends run off the paper.
inline constexpr double kNarrowest = 0.05;

// The factor (at most 1) for the text and pen lines of the document: the right end of each,
// narrowed towards its anchor, stays within the printable width of its page. An item that
// already starts at or past the right edge is left out of the reckoning: no factor brings it
// back.
double narrowing(const PageDocument& doc);

// Where x lands once narrowed towards its anchor.
inline double narrowed_x(double x, double anchor, double factor) {
    return anchor + (x - anchor) * factor;
}

// The right end of a run of text as placed (before narrowing).
double run_end(const PageDocument& doc, const TextRun& run);

}  // namespace vq5::print
