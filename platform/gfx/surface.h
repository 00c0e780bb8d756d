// 16-bit pictures: the one pixel format of the drawing system.
//
// A surface is width x height pixels of 0RRRRRGGGGGBBBBB (5 bits a channel,
// red highest), stored bottom-up like a device-independent bitmap: image row y
// is memory row height - 1 - y, and each memory row is padded to 4 bytes.
//
// A surface made with pixel access hands its memory to the program
// (SurfaceBits), which writes pixels straight into it. A "compatible" surface
// has the same memory inside the drawing system but no pixel access: the
// program reaches it only through a device context (dc.h).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A colour as 0x00BBGGRR (red in the low byte).
using ColorRef = uint32_t;

constexpr ColorRef MakeColorRef(int red, int green, int blue) {
  return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int ColorRefRed(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int ColorRefGreen(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColorRefBlue(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// COLORREF -> 16-bit pixel: red >> 3 << 10 | green >> 3 << 5 | blue >> 3.
constexpr uint16_t ColorRefToPixel(ColorRef c) {
  return static_cast<uint16_t>(((ColorRefRed(c) >> 3) << 10) | ((ColorRefGreen(c) >> 3) << 5) |
                               (ColorRefBlue(c) >> 3));
}
// 16-bit pixel -> COLORREF, each 5-bit channel widened to 8 bits (v << 3 | v >> 2),
// so that ColorRefToPixel(PixelToColorRef(p)) == p.
constexpr ColorRef PixelToColorRef(uint16_t p) {
  int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  return MakeColorRef((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
}

// Integer points and rectangles of the window system: right and bottom are
// exclusive, as in every rectangle the drawing functions take.
struct Point {
  int x = 0;
  int y = 0;
};
struct Size {
  int cx = 0;
  int cy = 0;
};
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

inline int RectWidth(const Rect& r) { return r.right - r.left; }
inline int RectHeight(const Rect& r) { return r.bottom - r.top; }
inline bool RectEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
// The common part of two rectangles; an empty result is {0, 0, 0, 0}.
Rect IntersectRects(const Rect& a, const Rect& b);
bool PointInRect(const Rect& r, int x, int y);

struct Surface {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;       // ((width * 16 + 31) / 32) * 4
  bool pixelAccess = false;  // SurfaceBits gives the memory only when set
  std::vector<uint16_t> memory;  // bytesPerRow / 2 * height pixels, bottom-up
  // Device contexts over the surface (dc.h). A surface destroyed while one
  // still draws into it (a window's backing replaced inside a paint) is freed
  // when the last of them goes, so no context is left over freed memory.
  int contexts = 0;
  bool destroyed = false;
};

// A new surface filled with black (pixel 0), or null when width or height is
// below 1 or above 16384. Free it with DestroySurface.
Surface* CreateSurface(int width, int height, bool pixelAccess);
void DestroySurface(Surface* surface);  // null is ignored
// Kept by the device contexts over a surface (dc.cpp).
void AttachSurfaceContext(Surface* surface);
void DetachSurfaceContext(Surface* surface);

// The first byte of the pixel memory (memory row 0 = image row height - 1);
// null for a surface without pixel access or null.
uint8_t* SurfaceBits(Surface* surface);

// Pixel access for the drawing system, front ends and tests (works on every
// surface). Outside the surface: GetSurfacePixel gives 0, SetSurfacePixel does nothing.
uint16_t GetSurfacePixel(const Surface* surface, int x, int y);
void SetSurfacePixel(Surface* surface, int x, int y, uint16_t pixel);
// The address of image row y (width pixels of uint16_t); y must be inside.
uint16_t* SurfaceRow(Surface* surface, int y);
const uint16_t* SurfaceRow(const Surface* surface, int y);

// Fills the whole surface with one pixel value.
void FillSurface(Surface* surface, uint16_t pixel);

}  // namespace platform
