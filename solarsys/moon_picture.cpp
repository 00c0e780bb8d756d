/*
 * Darkens the night side of a square Moon picture row by row: ShadeMoonPicture finds where the
 * terminator crosses each row and dims the pixels beyond it through DimMoonPixels.
 */
#include "solarsys/moon_picture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDeg = M_PI / 180.0;

}  // namespace

void DimMoonPixels(uint16_t* pixels, int count) {
  for (int i = 0; i < count; ++i) {
    const int p = pixels[i];
    // Each 5-bit channel (red bits 10-14, green 5-9, blue 0-4) loses 5 and stops at 0; bit 15 is
    // dropped.
    const int r = std::max(((p >> 10) & 31) - 5, 0);
    const int g = std::max(((p >> 5) & 31) - 5, 0);
    const int b = std::max((p & 31) - 5, 0);
    pixels[i] = static_cast<uint16_t>(r << 10 | g << 5 | b);
  }
}

void ShadeMoonPicture(uint16_t* top, int stride, int size, double b0Deg, double c0Deg) {
  if (top == nullptr || size <= 0) return;
  const double half = size / 2;
  // The terminator's offset at the widest row; colongitude 0 gives 0, so in a 200-pixel picture
  // every row splits at x = 100 and the left half dims.
  const double a = std::sin(c0Deg * kDeg) * std::cos(b0Deg * kDeg) * size / 2;
  const bool eveningSide = c0Deg > 90.0 && c0Deg < 270.0;
  for (int y = 0; y < size; ++y) {
    uint16_t* row = top + static_cast<std::ptrdiff_t>(y) * stride;
    // The disk's half-chord at row y as a fraction of the radius: 1 at the middle row, 0 at the
    // top and bottom.
    const double w = std::sin(std::acos(std::clamp((y - half) / half, -1.0, 1.0)));
    if (eveningSide) {
      // The night side lies right of the terminator.
      const int x = static_cast<int>(a * w + half);
      if (x >= 1) {
        if (x < size) {
          DimMoonPixels(row + x, size - x);
          row[x] = 0;
        }
      } else {
        DimMoonPixels(row, size);
      }
    } else {
      const int x = static_cast<int>(half - a * w);
      const int dark = std::clamp(x, 0, size);
      DimMoonPixels(row, dark);
      if (x >= 0 && x < size) row[x] = 0;
    }
  }
}
