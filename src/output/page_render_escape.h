// The printer control sequences of a report file as the page-printer rendering reads them:
// the PCL 5 commands that choose orientation, underline, pitch, size, style and weight, those
// it accepts without effect, the image command that places a bitmap, and how much of a
// sequence it does not know is dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq5::output {

enum class PageCommand {
    orientation,    // ESC &l#O: landscape for 1, portrait otherwise
    underline_off,  // ESC &d@
    underline,      // ESC &d#D: on for 1, off otherwise
    accepted,       // ESC &k..., (#U, (s#P, (s#T, (s#Q: taken, no effect on a page printer
    pitch,          // ESC (s#H: characters per inch
    point_size,     // ESC (s#V
    style,          // ESC (s#S: italic for 1, upright otherwise
    weight,         // ESC (s#B: the value times 200
};

struct PageEscape {
    // nullopt: not recognised.
    std::optional<PageCommand> command;
    long value = 0;
    // Bytes from the ESC on that the sequence takes: all of a recognised one; of another, what
    // is dropped (page_render_escape.cpp says how much).
    std::size_t length = 1;
};

// The sequence at the start of bytes (bytes[0] is the ESC; bytes holds what follows it as far
// as it is known). After the ESC the command group is one character when the character after
// it is a digit, otherwise two; then a run of digits (the value, 0 when there are none) and
// one command character. A sequence never takes a CR, LF, FF or ESC: those keep their own
// meaning even where a damaged sequence runs into them.
PageEscape decode_escape(std::string_view bytes);

// ESC I;file;left;top;right;bottom CR [LF]: a bitmap file drawn into a rectangle of device
// units. The CR and LF belong to the command.
struct PageImage {
    std::size_t length = 0;  // from the ESC to the CR, and the LF after it when there is one
    bool complete = false;   // the CR was found
    std::vector<std::string> fields;  // split at ";", from the "I" on
};

bool is_image_command(std::string_view bytes);
// The command at the start of bytes; without a CR in them, it runs to their end and is not
// complete.
PageImage decode_image(std::string_view bytes);

// The picture of a complete image command: the file name and the rectangle. nullopt with fewer
// than six fields or an empty file name: nothing is drawn.
struct PagePicture {
    std::string file;
    long left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<PagePicture> image_picture(const PageImage& image);

}  // namespace vq5::output
