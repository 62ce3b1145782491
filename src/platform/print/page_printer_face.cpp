#include "platform/print/page_printer_face.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <array>

namespace vq5::print {

namespace {

// In order of preference; fontconfig's own monospaced choice comes after them.
constexpr std::array<const char*, 3> kFamilies = {"DejaVu Sans Mono", "Liberation Mono",
                                                  "monospace"};

// The letters a report's overstrike triples turn into; a face without one of them would print
// a box in every Polish name.
constexpr std::array<FcChar32, 18> kPolishLetters = {
    0x0105, 0x0104, 0x0107, 0x0106, 0x0119, 0x0118, 0x0142, 0x0141, 0x0144,
    0x0143, 0x00F3, 0x00D3, 0x015B, 0x015A, 0x017A, 0x0179, 0x017C, 0x017B};

// The advance used when a face cannot be measured: that of the usual monospaced faces.
constexpr double kUsualAdvanceEm = 0.6;

struct PatternRelease {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;

fs::Error no_face(std::string_view why) {
    return fs::make_error(fs::ErrorKind::not_found, "find", "a fixed-pitch font", why);
}

bool has_polish_letters(const FcPattern* match) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &set) != FcResultMatch) return false;
    for (const FcChar32 c : kPolishLetters) {
        if (!FcCharSetHasChar(set, c)) return false;
    }
    return true;
}

std::string string_of(const FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

int int_of(const FcPattern* p, const char* object, int otherwise) {
    int value = otherwise;
    return FcPatternGetInteger(p, object, 0, &value) == FcResultMatch ? value : otherwise;
}

}  // namespace

fs::Result<FixedFace> find_fixed_face(int weight, bool italic) {
    Pattern asked(FcPatternCreate());
    if (!asked) return no_face("fontconfig is out of memory");
    for (const char* family : kFamilies) {
        FcPatternAddString(asked.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    FcPatternAddInteger(asked.get(), FC_SPACING, FC_MONO);
    FcPatternAddInteger(asked.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(asked.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (!FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern)) {
        return no_face("fontconfig has no configuration");
    }
    FcDefaultSubstitute(asked.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, asked.get(), &result));
    if (!match || result != FcResultMatch) return no_face("fontconfig found no font at all");
    // Proportional faces are sometimes handed out when nothing monospaced is installed; the
    // columns of a report would not line up (they are placed one cell apart, but the glyphs
    // of a proportional face do not fill their cells evenly).
    if (int_of(match.get(), FC_SPACING, FC_PROPORTIONAL) < FC_MONO) {
        return no_face("no monospaced font is installed");
    }
    if (!has_polish_letters(match.get()))
        return no_face("the monospaced font lacks Polish letters");

    FixedFace face;
    face.file = string_of(match.get(), FC_FILE);
    if (face.file.empty()) return no_face("fontconfig gave no font file");
    face.index = int_of(match.get(), FC_INDEX, 0);
    face.family = string_of(match.get(), FC_FAMILY);
    FcBool embolden = FcFalse;
    if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
        face.embolden = embolden != FcFalse;
    }
    face.slant = italic && int_of(match.get(), FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
    return face;
}

CairoFace open_cairo_face(const FixedFace& face) {
    Pattern p(FcPatternCreate());
    if (!p) return nullptr;
    FcPatternAddString(p.get(), FC_FILE, reinterpret_cast<const FcChar8*>(face.file.c_str()));
    FcPatternAddInteger(p.get(), FC_INDEX, face.index);
    FcPatternAddBool(p.get(), FC_EMBOLDEN, face.embolden ? FcTrue : FcFalse);
    // Outlines as they are: a PDF is scaled by whoever shows or prints it.
    FcPatternAddBool(p.get(), FC_HINTING, FcFalse);
    CairoFace cairo_face(cairo_ft_font_face_create_for_pattern(p.get()));
    if (cairo_font_face_status(cairo_face.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return cairo_face;
}

double face_advance_em(const FixedFace& face) {
    CairoFace cairo_face = open_cairo_face(face);
    if (!cairo_face) return kUsualAdvanceEm;
    cairo_matrix_t size;
    cairo_matrix_t none;
    cairo_matrix_init_identity(&size);
    cairo_matrix_init_identity(&none);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(cairo_face.get(), &size, &none, options);
    cairo_font_options_destroy(options);
    double advance = kUsualAdvanceEm;
    if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(scaled, "0", &extents);
        if (extents.x_advance > 0) advance = extents.x_advance;
    }
    cairo_scaled_font_destroy(scaled);
    return advance;
}

}  // namespace vq5::print

// fontconfig loses a few bytes while it parses its configuration files (the first lookup of a
// run reads them); the leak checker of the sanitizer builds would fail every program that
// prints on a page printer for it. The library is built without frame pointers, so the
// checker's stacks end inside it and only the library as a whole can be excused; the patterns
// of this file are all held by owners that free them.
#if defined(__SANITIZE_ADDRESS__)
#define VQ5_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ5_LEAK_CHECKED 1
#endif
#endif
#ifdef VQ5_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
