#include "tools/mkres/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mkres {

namespace {

constexpr float kPi = 3.14159265358979f;

void Blend(Rgb& dst, const Rgb& src, float alpha) {
  if (alpha >= 1) {
    dst = src;
    return;
  }
  dst.r += (src.r - dst.r) * alpha;
  dst.g += (src.g - dst.g) * alpha;
  dst.b += (src.b - dst.b) * alpha;
}

// Calls inside(x, y) for every sample whose centre lies in the output-space box
// and blends the colour where it returns true.
template <typename Inside>
void Shade(Canvas& c, float x0, float y0, float x1, float y1, Rgb color, float alpha, Inside inside) {
  const int sw = c.width * c.ss, sh = c.height * c.ss;
  int sx0 = std::max(0, static_cast<int>(std::floor(x0 * c.ss)) - 1);
  int sy0 = std::max(0, static_cast<int>(std::floor(y0 * c.ss)) - 1);
  int sx1 = std::min(sw - 1, static_cast<int>(std::ceil(x1 * c.ss)) + 1);
  int sy1 = std::min(sh - 1, static_cast<int>(std::ceil(y1 * c.ss)) + 1);
  const float inv = 1.0f / static_cast<float>(c.ss);
  for (int sy = sy0; sy <= sy1; ++sy) {
    const float y = (static_cast<float>(sy) + 0.5f) * inv;
    for (int sx = sx0; sx <= sx1; ++sx) {
      const float x = (static_cast<float>(sx) + 0.5f) * inv;
      if (inside(x, y)) Blend(c.px[static_cast<size_t>(sy) * sw + sx], color, alpha);
    }
  }
}

FT_Library g_library = nullptr;
FT_Face g_faces[2] = {nullptr, nullptr};

FT_Face Face(bool bold) {
  if (!g_library && FT_Init_FreeType(&g_library) != 0) return nullptr;
  FT_Face& f = g_faces[bold ? 1 : 0];
  if (!f) {
    const char* path = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (FT_New_Face(g_library, path, 0, &f) != 0) {
      std::fprintf(stderr, "mkres: cannot open the font %s (package fonts-dejavu-core)\n", path);
      f = nullptr;
    }
  }
  return f;
}

}  // namespace

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Canvas MakeCanvas(int width, int height, Rgb background, int ss) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.ss = ss;
  c.px.assign(static_cast<size_t>(width) * ss * height * ss, background);
  return c;
}

void FillRect(Canvas& c, float x0, float y0, float x1, float y1, Rgb color, float alpha) {
  Shade(c, x0, y0, x1, y1, color, alpha,
        [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
}

void FillDisc(Canvas& c, float cx, float cy, float r, Rgb color, float alpha) {
  const float r2 = r * r;
  Shade(c, cx - r, cy - r, cx + r, cy + r, color, alpha, [&](float x, float y) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r2;
  });
}

void FillRing(Canvas& c, float cx, float cy, float r, float width, Rgb color, float alpha) {
  const float ro = r + width / 2, ri = std::max(0.0f, r - width / 2);
  Shade(c, cx - ro, cy - ro, cx + ro, cy + ro, color, alpha, [&](float x, float y) {
    const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d2 <= ro * ro && d2 >= ri * ri;
  });
}

void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, float angleDeg, Rgb color, float alpha) {
  const float a = angleDeg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
  const float m = std::max(rx, ry);
  Shade(c, cx - m, cy - m, cx + m, cy + m, color, alpha, [&](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    const float u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
    return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1;
  });
}

void FillPolygon(Canvas& c, const std::vector<float>& xy, Rgb color, float alpha) {
  const size_t n = xy.size() / 2;
  if (n < 3) return;
  float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
  for (size_t i = 1; i < n; ++i) {
    x0 = std::min(x0, xy[2 * i]);
    x1 = std::max(x1, xy[2 * i]);
    y0 = std::min(y0, xy[2 * i + 1]);
    y1 = std::max(y1, xy[2 * i + 1]);
  }
  Shade(c, x0, y0, x1, y1, color, alpha, [&](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  });
}

void DrawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb color, float alpha) {
  const float h = width / 2;
  const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  Shade(c, std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h, color,
        alpha, [&](float x, float y) {
          float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
          t = std::clamp(t, 0.0f, 1.0f);
          const float px = x0 + t * dx - x, py = y0 + t * dy - y;
          return px * px + py * py <= h * h;
        });
}

void DrawPolyline(Canvas& c, const std::vector<float>& xy, float width, Rgb color, bool closed) {
  const size_t n = xy.size() / 2;
  for (size_t i = 0; i + 1 < n; ++i) DrawLine(c, xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3], width, color);
  if (closed && n > 2) DrawLine(c, xy[2 * n - 2], xy[2 * n - 1], xy[0], xy[1], width, color);
}

void DrawArc(Canvas& c, float cx, float cy, float r, float a0, float a1, float width, Rgb color) {
  std::vector<float> pts;
  const int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 6));
  for (int i = 0; i <= steps; ++i) {
    const float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180;
    pts.push_back(cx + r * std::cos(a));
    pts.push_back(cy - r * std::sin(a));
  }
  DrawPolyline(c, pts, width, color);
}

namespace {

// Renders one glyph at the canvas's sample scale; returns its coverage box.
bool RenderGlyph(FT_Face face, char32_t code, float size, int ss) {
  if (!face) return false;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) return false;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1.0f, size * static_cast<float>(ss))));
  return FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0;
}

void Composite(Canvas& c, FT_GlyphSlot g, int left, int top, Rgb color) {
  const int sw = c.width * c.ss, sh = c.height * c.ss;
  for (unsigned row = 0; row < g->bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= sh) continue;
    for (unsigned col = 0; col < g->bitmap.width; ++col) {
      const int x = left + static_cast<int>(col);
      if (x < 0 || x >= sw) continue;
      const unsigned char a = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col];
      if (a) Blend(c.px[static_cast<size_t>(y) * sw + x], color, a / 255.0f);
    }
  }
}

}  // namespace

bool DrawGlyph(Canvas& c, char32_t code, float cx, float cy, float size, Rgb color, bool bold) {
  FT_Face face = Face(bold);
  if (!RenderGlyph(face, code, size, c.ss)) return false;
  FT_GlyphSlot g = face->glyph;
  const int left = static_cast<int>(std::lround(cx * c.ss - g->bitmap.width / 2.0));
  const int top = static_cast<int>(std::lround(cy * c.ss - g->bitmap.rows / 2.0));
  Composite(c, g, left, top, color);
  return true;
}

void DrawLabel(Canvas& c, const std::string& text, float cx, float cy, float size, Rgb color, bool bold) {
  FT_Face face = Face(bold);
  if (!face) return;
  // Measure: total advance and the ink's vertical extent over the baseline.
  long advance = 0;
  int inkTop = 0, inkBottom = 0;
  bool first = true;
  for (unsigned char ch : text) {
    if (!RenderGlyph(face, ch, size, c.ss)) continue;
    FT_GlyphSlot g = face->glyph;
    advance += g->advance.x >> 6;
    const int top = g->bitmap_top, bottom = g->bitmap_top - static_cast<int>(g->bitmap.rows);
    if (first || top > inkTop) inkTop = top;
    if (first || bottom < inkBottom) inkBottom = bottom;
    first = false;
  }
  const long startX = std::lround(cx * c.ss) - advance / 2;
  const long baseline = std::lround(cy * c.ss) + (inkTop + inkBottom) / 2;
  long penX = startX;
  for (unsigned char ch : text) {
    if (!RenderGlyph(face, ch, size, c.ss)) continue;
    FT_GlyphSlot g = face->glyph;
    Composite(c, g, static_cast<int>(penX + g->bitmap_left), static_cast<int>(baseline - g->bitmap_top), color);
    penX += g->advance.x >> 6;
  }
}

uint16_t PixelOf(Rgb color) {
  auto ch = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
  return platform::ColorRefToPixel(platform::MakeColorRef(ch(color.r), ch(color.g), ch(color.b)));
}

void Resolve(const Canvas& c, platform::Surface* dst, int x, int y) {
  const int sw = c.width * c.ss;
  const float n = static_cast<float>(c.ss * c.ss);
  for (int j = 0; j < c.height; ++j) {
    for (int i = 0; i < c.width; ++i) {
      Rgb sum;
      for (int v = 0; v < c.ss; ++v) {
        const Rgb* row = &c.px[static_cast<size_t>(j * c.ss + v) * sw + static_cast<size_t>(i) * c.ss];
        for (int u = 0; u < c.ss; ++u) {
          sum.r += row[u].r;
          sum.g += row[u].g;
          sum.b += row[u].b;
        }
      }
      platform::SetSurfacePixel(dst, x + i, y + j, PixelOf(Rgb{sum.r / n, sum.g / n, sum.b / n}));
    }
  }
}

void ReplaceKeyInside(platform::Surface* s, int x, int y, int w, int h, uint16_t key, uint16_t replacement) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (platform::GetSurfacePixel(s, i, j) == key) platform::SetSurfacePixel(s, i, j, replacement);
}

uint32_t Random::Next() {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  const uint32_t xorshifted = static_cast<uint32_t>(((state >> 18u) ^ state) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(state >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float Random::Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }

}  // namespace mkres
