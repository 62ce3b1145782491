// The fixed-pitch face that draws every report font, found through fontconfig: DejaVu Sans
// Mono, else Liberation Mono, else whatever monospaced face the computer has, as long as it
// holds the Polish letters. The stations' Courier New is not asked for by name: where it is
// installed fontconfig may hand out a face without them.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/fs/fs_result.h"

namespace vq5::print {

// The face file fontconfig chose for a weight and slant, and what the drawing has to add
// because the family lacks that style.
struct FixedFace {
    std::string file;
    int index = 0;
    std::string family;
    bool embolden = false;  // no bold face: the regular one is drawn thicker
    bool slant = false;     // no italic face: the upright one is drawn slanted
};

// Fails with not_found when no monospaced face with the Polish letters is installed.
fs::Result<FixedFace> find_fixed_face(int weight, bool italic);

// The face as cairo draws it; nullptr when the file cannot be loaded.
struct CairoFaceRelease {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using CairoFace = std::unique_ptr<cairo_font_face_t, CairoFaceRelease>;
CairoFace open_cairo_face(const FixedFace& face);

// The advance of the face's characters as a fraction of its em (0.6 for the usual
// monospaced faces); the width of a font that gives no pitch of its own.
double face_advance_em(const FixedFace& face);

}  // namespace vq5::print
