/*
 * Creates, frees and addresses 16-bit surfaces. CreateSurface pads each memory row to a multiple
 * of 4 bytes, and SurfaceRow turns an image row into its bottom-up memory row, which the pixel
 * getters and setters build on. A surface shared with device contexts is freed in two steps:
 * DestroySurface only marks one that still has contexts attached, and the last
 * DetachSurfaceContext deletes it. The rectangle helpers here are what the drawing code clips
 * with.
 */
#include "platform/gfx/surface.h"

#include <algorithm>
#include <new>

namespace platform {

Rect IntersectRects(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) return Rect{};
  return r;
}

bool PointInRect(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

Surface* CreateSurface(int width, int height, bool pixelAccess) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return nullptr;
  Surface* s = new (std::nothrow) Surface;
  if (s == nullptr) return nullptr;
  s->width = width;
  s->height = height;
  // Width 3: (48 + 31) / 32 = 2 words, so 8 bytes and 4 pixels a memory row, one of them padding.
  s->bytesPerRow = ((width * 16 + 31) / 32) * 4;
  s->pixelAccess = pixelAccess;
  s->memory.assign(static_cast<size_t>(s->bytesPerRow / 2) * static_cast<size_t>(height), 0);
  return s;
}

void DestroySurface(Surface* surface) {
  if (surface == nullptr) return;
  if (surface->contexts > 0) {
    surface->destroyed = true;
    return;
  }
  delete surface;
}

void AttachSurfaceContext(Surface* surface) {
  if (surface != nullptr) ++surface->contexts;
}

void DetachSurfaceContext(Surface* surface) {
  if (surface == nullptr) return;
  // Deletes only after DestroySurface has marked the surface; while other contexts remain attached
  // it stays.
  if (--surface->contexts <= 0 && surface->destroyed) delete surface;
}

uint8_t* SurfaceBits(Surface* surface) {
  if (surface == nullptr || !surface->pixelAccess) return nullptr;
  return reinterpret_cast<uint8_t*>(surface->memory.data());
}

uint16_t* SurfaceRow(Surface* s, int y) {
  return s->memory.data() + static_cast<size_t>(s->height - 1 - y) * static_cast<size_t>(s->bytesPerRow / 2);
}

const uint16_t* SurfaceRow(const Surface* s, int y) {
  return s->memory.data() + static_cast<size_t>(s->height - 1 - y) * static_cast<size_t>(s->bytesPerRow / 2);
}

uint16_t GetSurfacePixel(const Surface* s, int x, int y) {
  if (s == nullptr || x < 0 || y < 0 || x >= s->width || y >= s->height) return 0;
  return SurfaceRow(s, y)[x];
}

void SetSurfacePixel(Surface* s, int x, int y, uint16_t pixel) {
  if (s == nullptr || x < 0 || y < 0 || x >= s->width || y >= s->height) return;
  SurfaceRow(s, y)[x] = pixel;
}

void FillSurface(Surface* s, uint16_t pixel) {
  if (s == nullptr) return;
  // This also overwrites the padding pixels at row ends.
  std::fill(s->memory.begin(), s->memory.end(), pixel);
}

}  // namespace platform
