// The bitmap reader of the page printer on any bytes, as a logo file copied in from anywhere
// may hold: it reads a picture or refuses, never reads outside the bytes, and a picture it
// reads has exactly width x height pixels within the sizes it allows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/print/page_printer_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto bitmap = vq5::print::decode_bitmap(bytes);
    if (!bitmap) return 0;
    const std::int64_t pixels = static_cast<std::int64_t>(bitmap->width) * bitmap->height;
    if (bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->width > vq5::print::kLargestBitmapSide ||
        bitmap->height > vq5::print::kLargestBitmapSide || pixels > vq5::print::kMostBitmapPixels ||
        static_cast<std::int64_t>(bitmap->pixels.size()) != pixels) {
        std::abort();
    }
    return 0;
}
