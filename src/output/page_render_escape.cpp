#include "output/page_render_escape.h"

#include <algorithm>
#include <cstdlib>

#include "output/pdf_printer_codes.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"

namespace vq5::output {

namespace {

// Values stop growing here; the rest of a longer run of digits still belongs to the sequence.
constexpr long kLargestValue = 999999;
// The three-byte Epson commands that reports written for the dot-matrix printers begin with
// (line spacing and print mode): the page printer has no use for them.
constexpr char kEpsonSpacingCommand = '3';
constexpr char kEpsonSelectCommand = '!';
constexpr std::size_t kEpsonLength = 3;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes that keep their meaning: no sequence swallows them.
bool ends_sequence(char c) {
    return c == kCr || c == '\n' || c == kFormFeed || c == kEsc;
}

// The printable bytes PCL uses: the first byte of a parameterised sequence, its group
// character, and the upper-case character that ends it (a lower-case one ends one parameter
// and another follows).
bool pcl_parameterised(char c) {
    return c >= 0x21 && c <= 0x2F;
}
bool pcl_group(char c) {
    return c >= 0x60 && c <= 0x7E;
}
bool pcl_final(char c) {
    return c >= 0x40 && c <= 0x5E;
}
bool pcl_value(char c) {
    return is_digit(c) || c == '.' || c == '+' || c == '-';
}

std::optional<PageCommand> recognise(std::string_view group, char command) {
    struct Entry {
        std::string_view group;
        char command;  // '\0': any
        PageCommand meaning;
    };
    static constexpr Entry kTable[] = {
        {"&l", 'O', PageCommand::orientation}, {"&d", '@', PageCommand::underline_off},
        {"&d", 'D', PageCommand::underline},   {"&k", '\0', PageCommand::accepted},
        {"(", 'U', PageCommand::accepted},     {"(s", 'P', PageCommand::accepted},
        {"(s", 'H', PageCommand::pitch},       {"(s", 'V', PageCommand::point_size},
        {"(s", 'S', PageCommand::style},       {"(s", 'B', PageCommand::weight},
        {"(s", 'T', PageCommand::accepted},    {"(s", 'Q', PageCommand::accepted},
    };
    for (const Entry& e : kTable) {
        if (e.group == group && (e.command == '\0' || e.command == command)) return e.meaning;
    }
    return std::nullopt;
}

// How much of a sequence that is not recognised is dropped. Its text before it was printed
// already; the sequence itself would only print as stray characters:
//   - a PCL sequence (parameterised character, group character or a digit, parameters, an
//     upper-case final character) is dropped whole, however many parameters it combines;
//   - the Epson commands of line spacing and print mode (ESC 3 n, ESC ! n) are three bytes;
//   - of anything else only the ESC is dropped, and what follows prints as text.
std::size_t unknown_length(std::string_view bytes) {
    const auto usable = [&](std::size_t i) { return i < bytes.size() && !ends_sequence(bytes[i]); };
    if (usable(1) && (bytes[1] == kEpsonSpacingCommand || bytes[1] == kEpsonSelectCommand) &&
        usable(2)) {
        return kEpsonLength;
    }
    if (!usable(1) || !pcl_parameterised(bytes[1])) return 1;
    std::size_t i = 2;
    if (usable(i) && pcl_group(bytes[i])) ++i;
    for (;;) {
        while (usable(i) && pcl_value(bytes[i])) ++i;
        if (!usable(i)) return 1;
        if (pcl_final(bytes[i])) return i + 1;
        if (!pcl_group(bytes[i])) return 1;
        ++i;  // a lower-case character: another parameter of the same group follows
    }
}

// A corner of a picture in device units; a number written past any page is held at a bound a
// page never reaches, which also keeps the conversion defined.
long parse_number(std::string_view text) {
    constexpr double kFarPastAnyPage = 1e9;
    const double n = VAL(text).as_number();
    if (!(n > -kFarPastAnyPage)) return static_cast<long>(-kFarPastAnyPage);
    if (n > kFarPastAnyPage) return static_cast<long>(kFarPastAnyPage);
    return static_cast<long>(n);
}

}  // namespace

PageEscape decode_escape(std::string_view bytes) {
    PageEscape escape;
    const auto usable = [&](std::size_t i) { return i < bytes.size() && !ends_sequence(bytes[i]); };
    if (!usable(1)) return escape;
    const std::size_t group_length = usable(2) && is_digit(bytes[2]) ? 1 : 2;
    if (!usable(group_length)) {
        escape.length = unknown_length(bytes);
        return escape;
    }
    const std::string_view group = bytes.substr(1, group_length);
    std::size_t i = 1 + group_length;
    long value = 0;
    for (; usable(i) && is_digit(bytes[i]); ++i) {
        value = std::min(value * 10 + (bytes[i] - '0'), kLargestValue);
    }
    if (usable(i)) {
        if (const std::optional<PageCommand> command = recognise(group, bytes[i])) {
            escape.command = command;
            escape.value = value;
            escape.length = i + 1;
            return escape;
        }
    }
    escape.length = unknown_length(bytes);
    return escape;
}

bool is_image_command(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[0] == kEsc && bytes[1] == 'I';
}

PageImage decode_image(std::string_view bytes) {
    PageImage image;
    const std::size_t cr = bytes.find(kCr, 1);
    image.complete = cr != std::string_view::npos;
    const std::size_t end = image.complete ? cr : bytes.size();
    image.length = end;
    if (image.complete) {
        image.length = cr + 1;
        if (image.length < bytes.size() && bytes[image.length] == '\n') ++image.length;
    }
    std::string_view fields = bytes.substr(1, end - 1);
    for (;;) {
        const std::size_t semicolon = fields.find(';');
        image.fields.emplace_back(fields.substr(0, semicolon));
        if (semicolon == std::string_view::npos) break;
        fields.remove_prefix(semicolon + 1);
    }
    return image;
}

std::optional<PagePicture> image_picture(const PageImage& image) {
    constexpr std::size_t kFields = 6;
    if (image.fields.size() < kFields) return std::nullopt;
    PagePicture picture;
    picture.file = trim(image.fields[1]);
    if (picture.file.empty()) return std::nullopt;
    picture.left = parse_number(image.fields[2]);
    picture.top = parse_number(image.fields[3]);
    picture.right = parse_number(image.fields[4]);
    picture.bottom = parse_number(image.fields[5]);
    return picture;
}

}  // namespace vq5::output
