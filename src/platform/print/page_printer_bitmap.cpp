/*
 * Decodes an uncompressed Windows or OS/2 bitmap held in memory into rows of 0xRRGGBB pixels, top
 * row first. read_header finds the dimensions, depth, compression, palette position and colour
 * masks. plausible refuses sizes over the limits and any format but palette, 24-bit or packed
 * 16/32-bit. decode_bitmap checks that all pixel rows lie inside the file before reading any,
 * which keeps the unchecked byte readers in range. read_bitmap refuses a file by its size before
 * reading it in.
 */
#include "platform/print/page_printer_bitmap.h"

#include <fstream>
#include <iterator>

namespace vq5::print {

namespace {

// The file header: "BM", the file size, two reserved words, the offset of the pixels.
constexpr std::size_t kFileHeader = 14;
// Sizes of the info headers: OS/2 core, Windows 3 and the later ones that extend it.
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kLargestHeader = 124;
// Compression codes that leave the pixels as they are.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Little-endian reads over the file's bytes. The readers check no bounds, so every read must be
// covered by an earlier has().
class Bytes {
  public:
    explicit Bytes(std::string_view b) : b_(b) {}
    // at is checked against the size first, so size minus at cannot wrap and a huge offset or
    // length is refused.
    bool has(std::size_t at, std::size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    std::uint32_t u8(std::size_t at) const { return static_cast<unsigned char>(b_[at]); }
    std::uint32_t u16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }

  private:
    std::string_view b_;
};

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: the top row comes first
    std::uint32_t bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colours_used = 0;
    std::size_t palette_at = 0;
    std::size_t palette_entry = 4;  // BGRX; the core header's palette has no fourth byte
    std::uint32_t masks[3] = {0, 0, 0};
};

// One channel of a packed pixel by its mask, spread to 0..255.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask gives 0. Otherwise, for example, mask 0x7C00 gives shift 10 and top 31: a field
    // of 31 gives 255, and a field of 16 gives 16*255/31 = 131.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint64_t top = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>(value * 255 / top);
}

std::optional<Header> read_header(const Bytes& b) {
    // The file header plus the four-byte size of the info header must be present; this also covers
    // the pixel offset at byte 10 that decode_bitmap reads.
    if (!b.has(0, kFileHeader + 4) || b.u16(0) != ('B' | 'M' << 8)) return std::nullopt;
    const std::uint32_t size = b.u32(kFileHeader);
    if (size < kCoreHeader || size > kLargestHeader || !b.has(kFileHeader, size)) {
        return std::nullopt;
    }
    Header h;
    const std::size_t at = kFileHeader;
    if (size == kCoreHeader) {
        // Core header fields are unsigned 16-bit, so the height is never negative and such bitmaps
        // are always stored bottom-up.
        h.width = b.u16(at + 4);
        h.height = b.u16(at + 6);
        h.bits = b.u16(at + 10);
        h.palette_entry = 3;
    } else {
        // Sizes between the core header and the Windows 3 header are refused.
        if (size < kInfoHeader) return std::nullopt;
        // Width and height are signed 32-bit here. The cast through int32_t keeps a negative
        // height, which means the top row comes first.
        h.width = static_cast<std::int32_t>(b.u32(at + 4));
        h.height = static_cast<std::int32_t>(b.u32(at + 8));
        h.bits = b.u16(at + 14);
        h.compression = b.u32(at + 16);
        h.colours_used = b.u32(at + 32);
    }
    h.palette_at = kFileHeader + size;
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        // The masks follow a Windows 3 header, and are inside the later ones.
        const std::size_t masks_at = kFileHeader + kInfoHeader;
        if (!b.has(masks_at, 12)) return std::nullopt;
        for (int i = 0; i < 3; ++i) h.masks[i] = b.u32(masks_at + 4 * static_cast<std::size_t>(i));
        // After a 40-byte header the masks (three, or four with alpha) sit between the header and
        // the palette, so the palette moves past them; the later headers hold the masks inside
        // themselves.
        if (size == kInfoHeader) h.palette_at += h.compression == kAlphaBitFields ? 16 : 12;
    }
    return h;
}

bool plausible(const Header& h) {
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.width <= 0 || rows <= 0 || h.width > kLargestBitmapSide || rows > kLargestBitmapSide ||
        h.width * rows > kMostBitmapPixels) {
        return false;
    }
    switch (h.bits) {
        case 1:
        case 4:
        case 8:
        case 24:
            // Any compression with these depths is refused, because the pixels would not be stored
            // as they are.
            return h.compression == kRgb;
        case 16:
        case 32:
            return h.compression == kRgb || h.compression == kBitFields ||
                   h.compression == kAlphaBitFields;
        default:
            return false;
    }
}

}  // namespace

std::optional<Bitmap> decode_bitmap(std::string_view file) {
    const Bytes b(file);
    const std::optional<Header> header = read_header(b);
    if (!header || !plausible(*header)) return std::nullopt;
    const Header& h = *header;
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::size_t rows = static_cast<std::size_t>(h.height < 0 ? -h.height : h.height);
    // Each row is padded to a multiple of 4 bytes. For example, width 10 at 24 bits is 240 bits,
    // and (240+31)/32*4 = 32 bytes.
    const std::size_t stride = (width * h.bits + 31) / 32 * 4;
    const std::size_t pixels_at = b.u32(10);
    // This single check covers every row, so the per-pixel reads below need none of their own.
    if (!b.has(pixels_at, stride * rows)) return std::nullopt;

    std::vector<std::uint32_t> palette;
    if (h.bits <= 8) {
        std::size_t count = std::size_t{1} << h.bits;
        // A colours_used of 0, or one above 1<<bits, leaves the full count.
        if (h.colours_used > 0 && h.colours_used < count) count = h.colours_used;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = h.palette_at + i * h.palette_entry;
            // A palette cut short by the end of the file stops early; indices past its end decode
            // as black below.
            if (!b.has(at, 3)) break;
            palette.push_back(b.u8(at + 2) << 16 | b.u8(at + 1) << 8 | b.u8(at));
        }
    }
    std::uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    if (h.compression == kRgb && h.bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;  // 5-5-5
    }

    Bitmap bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(rows);
    bitmap.pixels.resize(width * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        // Bottom-up unless the height says otherwise.
        const std::size_t stored = h.height < 0 ? row : rows - 1 - row;
        const std::size_t line = pixels_at + stored * stride;
        std::uint32_t* out = &bitmap.pixels[row * width];
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t rgb = 0;
            if (h.bits <= 8) {
                const std::size_t bit = x * h.bits;
                const std::uint32_t byte = b.u8(line + bit / 8);
                // Pixels are packed from the high bits of each byte. For example, at 4 bits x=3 is
                // bit 12, byte 1, shift 8-4-4 = 0, so it is the low nibble.
                const std::uint32_t index = (byte >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
                rgb = index < palette.size() ? palette[index] : 0;
            } else if (h.bits == 24) {
                const std::size_t at = line + x * 3;
                rgb = b.u8(at + 2) << 16 | b.u8(at + 1) << 8 | b.u8(at);
            } else {
                const std::uint32_t pixel =
                    h.bits == 16 ? b.u16(line + x * 2) : b.u32(line + x * 4);
                // Uncompressed 32-bit pixels keep their low three bytes as they are; masked pixels
                // have each channel scaled to 0..255.
                rgb = h.bits == 32 && h.compression == kRgb
                          ? pixel & 0xFFFFFFu
                          : channel(pixel, masks[0]) << 16 | channel(pixel, masks[1]) << 8 |
                                channel(pixel, masks[2]);
            }
            out[x] = rgb;
        }
    }
    return bitmap;
}

std::optional<Bitmap> read_bitmap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // No bitmap that passes the checks is larger than this; a bigger file is refused unread.
    constexpr std::streamoff kLargestFile =
        kFileHeader + kLargestHeader + 1024 + kMostBitmapPixels * 4 + 4 * kLargestBitmapSide;
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the size cannot be found, and the size check then refuses the file.
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kLargestFile) return std::nullopt;
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return decode_bitmap(bytes);
}

}  // namespace vq5::print
