// Windows bitmap files (.bmp), the logos that report files place on a page: read into rows of
// pixels for the page printer. Uncompressed bitmaps of 1, 4, 8, 16, 24 and 32 bits per pixel
// with the usual headers are read; compressed ones and anything damaged are refused, and the
// report is printed without the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq5::print {

// Opaque pixels 0x00RRGGBB, top row first, width pixels to a row.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Larger pictures are refused rather than allocated: no logo needs them.
inline constexpr int kLargestBitmapSide = 20000;
inline constexpr std::int64_t kMostBitmapPixels = 16 * 1024 * 1024;

// The picture in the bytes of a bitmap file; nullopt when they are not one that can be read.
std::optional<Bitmap> decode_bitmap(std::string_view file);

// The same for a file (a POSIX path); nullopt also when it cannot be read.
std::optional<Bitmap> read_bitmap(const std::string& path);

}  // namespace vq5::print
