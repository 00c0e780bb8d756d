// Drawing for the resource generator: a floating-point RGB canvas sampled
// several times per output pixel (anti-aliased shapes and DejaVu glyphs),
// resolved into the program's 16-bit surfaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"

namespace mkres {

struct Rgb {
  float r = 0, g = 0, b = 0;
};
constexpr Rgb MakeRgb(int r, int g, int b) {
  return Rgb{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}
Rgb Mix(const Rgb& a, const Rgb& b, float t);  // a at t = 0, b at t = 1

struct Canvas {
  int width = 0;   // output pixels
  int height = 0;
  int ss = 4;      // samples per output pixel along each axis
  std::vector<Rgb> px;  // (width * ss) x (height * ss), top-down
};

// A canvas of width x height output pixels filled with background.
Canvas MakeCanvas(int width, int height, Rgb background, int ss = 4);

// Shapes in output-pixel coordinates (pixel centres at i + 0.5). Alpha 0..1
// blends the colour over what is there.
void FillRect(Canvas& c, float x0, float y0, float x1, float y1, Rgb color, float alpha = 1);
void FillDisc(Canvas& c, float cx, float cy, float r, Rgb color, float alpha = 1);
void FillRing(Canvas& c, float cx, float cy, float r, float width, Rgb color, float alpha = 1);
void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, float angleDeg, Rgb color,
                 float alpha = 1);
void FillPolygon(Canvas& c, const std::vector<float>& xy, Rgb color, float alpha = 1);
void DrawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb color,
              float alpha = 1);
void DrawPolyline(Canvas& c, const std::vector<float>& xy, float width, Rgb color, bool closed = false);
// An arc of a circle from a0 to a1 degrees (0 = right, counter-clockwise on screen).
void DrawArc(Canvas& c, float cx, float cy, float r, float a0, float a1, float width, Rgb color);

// A glyph of DejaVu Sans (or the bold face) centred on (cx, cy), its em size
// in output pixels. Returns false when the font has no glyph for it.
bool DrawGlyph(Canvas& c, char32_t code, float cx, float cy, float size, Rgb color, bool bold = false);
// A short ASCII text centred on (cx, cy).
void DrawLabel(Canvas& c, const std::string& text, float cx, float cy, float size, Rgb color,
               bool bold = false);

// Box-filters the canvas into the surface at (x, y).
void Resolve(const Canvas& c, platform::Surface* dst, int x, int y);
// The 16-bit pixel of an 8-bit colour.
uint16_t PixelOf(Rgb color);
// Makes every pixel that came out as the key pixel but is not background
// (per the mask test) one step brighter, so keyed copies keep it.
void ReplaceKeyInside(platform::Surface* s, int x, int y, int w, int h, uint16_t key, uint16_t replacement);

// A deterministic pseudo-random sequence (no dependence on the C library).
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  uint32_t Next();
  float Uniform();  // 0 <= u < 1
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
};

}  // namespace mkres
