#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>

namespace kelvo::testing {

using Rgb = std::array<int, 3>;

// A rectangle of a picture in pixels, its right and bottom edges outside.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The pixels of the rectangle whose colour is close to the one given (a chart's line or dot
// in that colour), in a picture of 8-bit RGB rows `stride` bytes apart. Close is within the
// tolerance, the sum of the three differences.
inline int PixelsNear(const unsigned char* rgb, std::size_t stride, const PixelRect& rect,
                      const Rgb& colour, int tolerance = 40) {
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const unsigned char* pixel = rgb + static_cast<std::size_t>(y) * stride + 3U * x;
            int distance = 0;
            for (int c = 0; c < 3; ++c) distance += std::abs(pixel[c] - colour[c]);
            if (distance < tolerance) ++count;
        }
    }
    return count;
}

}  // namespace kelvo::testing
