// The fonts a report asks the page printer for: a face name, a size in points, a pitch in
// characters per inch, weight, italic and underline, and the cell they give in device units.
// Every face is drawn with the fixed-pitch face this computer has (page_printer_face.h): the
// reports are laid out in columns, so only the pitch and the size matter.
#pragma once

#include <string>

namespace vq5::print {

// Windows weights: 400 normal, 700 bold; 0 stands for normal.
inline constexpr int kNormalWeight = 400;
inline constexpr int kBoldWeight = 700;

struct FontChoice {
    std::string name = "Courier New";
    double points = 12;  // 0: the default size
    double cpi = 10;     // characters per inch; 0: the face's own width at that size
    int weight = kNormalWeight;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// The stations' default font: Courier New, 12 point, 10 characters per inch, normal weight.
inline FontChoice default_font() {
    return {};
}

// The size actually drawn: 0 and below is the default 12 points, and nothing is larger than
// 999 points (a sequence with a stray digit must not fill a page with one letter).
double font_points(const FontChoice& f);

// The height of the characters (the em) in device units.
double font_em(const FontChoice& f);

// The width of one character cell in device units. advance_em is the face's own advance as a
// fraction of its em, used when the font gives no pitch.
double font_char_width(const FontChoice& f, double advance_em);

// The weight asked of fontconfig: 0 is normal, everything else within 1..1000.
int font_weight(const FontChoice& f);

}  // namespace vq5::print
