// Device contexts and the rasteriser: pens, brushes, clipping, lines, filled
// shapes, edges and copies between surfaces. Text is in font.cpp.
#include "platform/gfx/dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace platform {

namespace {

DisplayMetrics displayMetrics;

Pen stockBlackPen{PenStyle::Solid, 1, 0};
Pen stockWhitePen{PenStyle::Solid, 1, 0xFFFFFF};
Pen stockNullPen{PenStyle::Null, 1, 0};
Brush stockBlackBrush{false, 0};
Brush stockWhiteBrush{false, 0xFFFFFF};
Brush stockNullBrush{true, 0};

bool IsStockPen(const Pen* p) { return p == &stockBlackPen || p == &stockWhitePen || p == &stockNullPen; }
bool IsStockBrush(const Brush* b) {
  return b == &stockBlackBrush || b == &stockWhiteBrush || b == &stockNullBrush;
}

// The clip rectangle in surface coordinates, cut to the surface.
Rect DeviceClip(const Dc* dc) {
  if (dc == nullptr || dc->surface == nullptr) return Rect{};
  Rect r{dc->clip.left + dc->origin.x, dc->clip.top + dc->origin.y, dc->clip.right + dc->origin.x,
         dc->clip.bottom + dc->origin.y};
  return IntersectRects(r, Rect{0, 0, dc->surface->width, dc->surface->height});
}

// Writes one pixel given in context coordinates when it lies inside the clip.
inline void Plot(Dc* dc, const Rect& dclip, int x, int y, uint16_t pixel) {
  x += dc->origin.x;
  y += dc->origin.y;
  if (x < dclip.left || x >= dclip.right || y < dclip.top || y >= dclip.bottom) return;
  SurfaceRow(dc->surface, y)[x] = pixel;
}

// Fills context-coordinate span [x0, x1) of row y.
void Span(Dc* dc, const Rect& dclip, int y, int x0, int x1, uint16_t pixel) {
  y += dc->origin.y;
  if (y < dclip.top || y >= dclip.bottom) return;
  x0 = std::max(x0 + dc->origin.x, dclip.left);
  x1 = std::min(x1 + dc->origin.x, dclip.right);
  if (x0 >= x1) return;
  uint16_t* row = SurfaceRow(dc->surface, y);
  std::fill(row + x0, row + x1, pixel);
}

void FillArea(Dc* dc, const Rect& rect, uint16_t pixel) {
  Rect dclip = DeviceClip(dc);
  if (RectEmpty(dclip)) return;
  for (int y = rect.top; y < rect.bottom; ++y) Span(dc, dclip, y, rect.left, rect.right, pixel);
}

// Draws one pen point: a single pixel or a width x width square around it.
void PenPoint(Dc* dc, const Rect& dclip, int x, int y, uint16_t pixel) {
  int w = dc->pen.width;
  if (w <= 1) {
    Plot(dc, dclip, x, y, pixel);
    return;
  }
  int x0 = x - w / 2, y0 = y - w / 2;
  for (int j = 0; j < w; ++j) Span(dc, dclip, y0 + j, x0, x0 + w, pixel);
}

// Rows of a filled shape: for each row of the box the first and last column
// inside (relative to the box), or first > last for an empty row.
struct RowSpan {
  int first;
  int last;
};

// Which pixel centres of a w x h box fall inside the inscribed ellipse, row by row.
RowSpan EllipseRow(int w, int h, int row) {
  double a = w / 2.0, b = h / 2.0;
  double dy = (row + 0.5 - b) / b;
  double t = 1.0 - dy * dy;
  if (t < 0) return RowSpan{1, 0};
  double half = a * std::sqrt(t);
  int first = static_cast<int>(std::ceil(a - half - 0.5 - 1e-9));
  int last = w - 1 - first;
  if (first < 0) first = 0, last = w - 1;
  return RowSpan{first, last};
}

// Draws a shape given by its row spans: pixels with a 4-neighbour outside the
// shape are the outline (pen), the rest is the inside (brush).
void DrawSpans(Dc* dc, int left, int top, const std::vector<RowSpan>& rows) {
  Rect dclip = DeviceClip(dc);
  if (RectEmpty(dclip)) return;
  bool pen = dc->pen.style != PenStyle::Null;
  bool brush = !dc->brush.hollow;
  uint16_t penPixel = ColorRefToPixel(dc->pen.color);
  uint16_t brushPixel = ColorRefToPixel(dc->brush.color);
  int n = static_cast<int>(rows.size());
  auto inside = [&](int r, int c) {
    return r >= 0 && r < n && rows[static_cast<size_t>(r)].first <= c && c <= rows[static_cast<size_t>(r)].last;
  };
  for (int r = 0; r < n; ++r) {
    const RowSpan& s = rows[static_cast<size_t>(r)];
    if (s.first > s.last) continue;
    if (!pen) {
      Span(dc, dclip, top + r, left + s.first, left + s.last + 1, brushPixel);
      continue;
    }
    if (brush) Span(dc, dclip, top + r, left + s.first, left + s.last + 1, brushPixel);
    for (int c = s.first; c <= s.last; ++c) {
      bool edge = c == s.first || c == s.last || !inside(r - 1, c) || !inside(r + 1, c);
      if (edge) Plot(dc, dclip, left + c, top + r, penPixel);
    }
  }
}

ColorRef sysColors[kSysColorCount];
bool sysColorsReady = false;
int sysColorChanges = 0;
Brush sysBrushes[kSysColorCount];

void InitSysColors() {
  if (sysColorsReady) return;
  sysColorsReady = true;
  ResetSysColors();
}

}  // namespace

// ---- display -----------------------------------------------------------------
void SetDisplayMetrics(const DisplayMetrics& metrics) {
  displayMetrics = metrics;
  if (displayMetrics.dpiX < 1) displayMetrics.dpiX = 96;
  if (displayMetrics.dpiY < 1) displayMetrics.dpiY = 96;
}
DisplayMetrics GetDisplayMetrics() { return displayMetrics; }

// ---- pens and brushes ------------------------------------------------------------
Pen* CreatePen(PenStyle style, int width, ColorRef color) {
  Pen* p = new (std::nothrow) Pen;
  if (p == nullptr) return nullptr;
  p->style = style;
  p->width = width < 1 ? 1 : width;
  p->color = color & 0xFFFFFF;
  return p;
}
Brush* CreateSolidBrush(ColorRef color) {
  Brush* b = new (std::nothrow) Brush;
  if (b == nullptr) return nullptr;
  b->color = color & 0xFFFFFF;
  return b;
}
void DeletePen(Pen* pen) {
  if (pen != nullptr && !IsStockPen(pen)) delete pen;
}
void DeleteBrush(Brush* brush) {
  if (brush == nullptr || IsStockBrush(brush)) return;
  for (Brush& b : sysBrushes)
    if (&b == brush) return;
  delete brush;
}
Pen* GetStockPen(StockObject which) {
  switch (which) {
    case StockObject::WhitePen: return &stockWhitePen;
    case StockObject::NullPen: return &stockNullPen;
    default: return &stockBlackPen;
  }
}
Brush* GetStockBrush(StockObject which) {
  switch (which) {
    case StockObject::BlackBrush: return &stockBlackBrush;
    case StockObject::NullBrush: return &stockNullBrush;
    default: return &stockWhiteBrush;
  }
}

// ---- contexts ----------------------------------------------------------------------
Dc* CreateDcForArea(Surface* surface, int originX, int originY, int width, int height) {
  Dc* dc = new (std::nothrow) Dc;
  if (dc == nullptr) return nullptr;
  dc->surface = surface;
  AttachSurfaceContext(surface);
  dc->origin = Point{originX, originY};
  dc->width = std::max(0, width);
  dc->height = std::max(0, height);
  dc->clip = Rect{0, 0, dc->width, dc->height};
  dc->penHandle = &stockBlackPen;
  dc->pen = stockBlackPen;
  dc->brushHandle = &stockWhiteBrush;
  dc->brush = stockWhiteBrush;
  return dc;
}

Dc* CreateDc(Surface* surface) {
  return CreateDcForArea(surface, 0, 0, surface ? surface->width : 0, surface ? surface->height : 0);
}

namespace {
void (*dcFreedListener)(Dc* dc) = nullptr;
}  // namespace

void SetDcFreedListener(void (*listener)(Dc* dc)) { dcFreedListener = listener; }

void DeleteDc(Dc* dc) {
  if (dc == nullptr) return;
  if (dcFreedListener != nullptr) dcFreedListener(dc);
  DetachSurfaceContext(dc->surface);
  delete dc;
}

Surface* SelectSurface(Dc* dc, Surface* surface) {
  if (dc == nullptr) return nullptr;
  Surface* old = dc->surface;
  AttachSurfaceContext(surface);
  dc->surface = surface;
  DetachSurfaceContext(old);  // the caller may still destroy it: it was its own
  dc->origin = Point{0, 0};
  dc->width = surface ? surface->width : 0;
  dc->height = surface ? surface->height : 0;
  dc->clip = Rect{0, 0, dc->width, dc->height};
  return old;
}

Pen* SelectPen(Dc* dc, Pen* pen) {
  if (dc == nullptr || pen == nullptr) return nullptr;
  Pen* old = dc->penHandle;
  dc->penHandle = pen;
  dc->pen = *pen;
  return old;
}
Brush* SelectBrush(Dc* dc, Brush* brush) {
  if (dc == nullptr || brush == nullptr) return nullptr;
  Brush* old = dc->brushHandle;
  dc->brushHandle = brush;
  dc->brush = *brush;
  return old;
}
Font* SelectFont(Dc* dc, Font* font) {
  if (dc == nullptr) return nullptr;
  Font* old = dc->font;
  dc->font = font;
  return old;
}
ColorRef SetTextColor(Dc* dc, ColorRef color) {
  if (dc == nullptr) return 0;
  ColorRef old = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  return old;
}
ColorRef SetBkColor(Dc* dc, ColorRef color) {
  if (dc == nullptr) return 0;
  ColorRef old = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return old;
}
BkMode SetBkMode(Dc* dc, BkMode mode) {
  if (dc == nullptr) return BkMode::Opaque;
  BkMode old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

void SetClipRect(Dc* dc, const Rect* rect) {
  if (dc == nullptr) return;
  Rect whole{0, 0, dc->width, dc->height};
  dc->clip = rect ? IntersectRects(*rect, whole) : whole;
}
void IntersectClipRect(Dc* dc, const Rect& rect) {
  if (dc == nullptr) return;
  dc->clip = IntersectRects(dc->clip, rect);
}
Rect GetClipRect(const Dc* dc) { return dc ? dc->clip : Rect{}; }

// ---- primitives ----------------------------------------------------------------------
void SetPixel(Dc* dc, int x, int y, ColorRef color) {
  Rect dclip = DeviceClip(dc);
  if (RectEmpty(dclip)) return;
  Plot(dc, dclip, x, y, ColorRefToPixel(color));
}

ColorRef GetPixel(const Dc* dc, int x, int y) {
  if (dc == nullptr || dc->surface == nullptr) return 0xFFFFFFFF;
  x += dc->origin.x;
  y += dc->origin.y;
  if (x < 0 || y < 0 || x >= dc->surface->width || y >= dc->surface->height) return 0xFFFFFFFF;
  return PixelToColorRef(GetSurfacePixel(dc->surface, x, y));
}

void MoveTo(Dc* dc, int x, int y, Point* previous) {
  if (dc == nullptr) return;
  if (previous) *previous = dc->position;
  dc->position = Point{x, y};
  dc->dashPhase = 0;
}

void LineTo(Dc* dc, int x, int y) {
  if (dc == nullptr) return;
  Point from = dc->position;
  dc->position = Point{x, y};
  if (dc->pen.style == PenStyle::Null) return;
  Rect dclip = DeviceClip(dc);
  if (RectEmpty(dclip)) return;
  uint16_t pixel = ColorRefToPixel(dc->pen.color);
  bool dashed = dc->pen.style == PenStyle::Dash;
  Bresenham(from.x, from.y, x, y, false, [&](int px, int py) {
    if (dashed) {
      bool on = dc->dashPhase < kDashOn;
      dc->dashPhase = (dc->dashPhase + 1) % (kDashOn + kDashOff);
      if (!on) return;
    }
    PenPoint(dc, dclip, px, py, pixel);
  });
}

void Polyline(Dc* dc, const Point* points, int count) {
  if (dc == nullptr || points == nullptr || count < 2) return;
  Point saved = dc->position;
  MoveTo(dc, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(dc, points[i].x, points[i].y);
  dc->position = saved;
}

void DrawRectangle(Dc* dc, int left, int top, int right, int bottom) {
  if (dc == nullptr) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  Rect dclip = DeviceClip(dc);
  if (RectEmpty(dclip)) return;
  if (!dc->brush.hollow) {
    uint16_t b = ColorRefToPixel(dc->brush.color);
    for (int y = top; y < bottom; ++y) Span(dc, dclip, y, left, right, b);
  }
  if (dc->pen.style == PenStyle::Null) return;
  uint16_t p = ColorRefToPixel(dc->pen.color);
  Span(dc, dclip, top, left, right, p);
  Span(dc, dclip, bottom - 1, left, right, p);
  for (int y = top; y < bottom; ++y) {
    Plot(dc, dclip, left, y, p);
    Plot(dc, dclip, right - 1, y, p);
  }
}

void RoundRect(Dc* dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  if (dc == nullptr) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  int w = right - left, h = bottom - top;
  if (w < 1 || h < 1) return;
  int ew = std::clamp(ellipseWidth, 0, w), eh = std::clamp(ellipseHeight, 0, h);
  if (ew < 2 || eh < 2) {
    DrawRectangle(dc, left, top, right, bottom);
    return;
  }
  std::vector<RowSpan> rows(static_cast<size_t>(h));
  int topRows = eh / 2;
  for (int r = 0; r < h; ++r) {
    int first = 0;
    if (r < topRows) {
      first = EllipseRow(ew, eh, r).first;
    } else if (r >= h - topRows) {
      first = EllipseRow(ew, eh, r - (h - eh)).first;
    }
    if (first > ew / 2) first = ew / 2;
    rows[static_cast<size_t>(r)] = RowSpan{first, w - 1 - first};
  }
  DrawSpans(dc, left, top, rows);
}

void DrawEllipse(Dc* dc, int left, int top, int right, int bottom) {
  if (dc == nullptr) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  int w = right - left, h = bottom - top;
  if (w < 1 || h < 1) return;
  std::vector<RowSpan> rows(static_cast<size_t>(h));
  for (int r = 0; r < h; ++r) rows[static_cast<size_t>(r)] = EllipseRow(w, h, r);
  DrawSpans(dc, left, top, rows);
}

void FillRect(Dc* dc, const Rect& rect, const Brush* brush) {
  if (dc == nullptr || brush == nullptr || brush->hollow) return;
  FillArea(dc, rect, ColorRefToPixel(brush->color));
}

void FillRectColor(Dc* dc, const Rect& rect, ColorRef color) {
  if (dc == nullptr) return;
  FillArea(dc, rect, ColorRefToPixel(color));
}

void FrameRect(Dc* dc, const Rect& rect, const Brush* brush) {
  if (dc == nullptr || brush == nullptr || brush->hollow || RectEmpty(rect)) return;
  uint16_t p = ColorRefToPixel(brush->color);
  FillArea(dc, Rect{rect.left, rect.top, rect.right, rect.top + 1}, p);
  FillArea(dc, Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, p);
  FillArea(dc, Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, p);
  FillArea(dc, Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, p);
}

namespace {
void InvertAt(Dc* dc, const Rect& dclip, int x, int y) {
  x += dc->origin.x;
  y += dc->origin.y;
  if (x < dclip.left || x >= dclip.right || y < dclip.top || y >= dclip.bottom) return;
  uint16_t* row = SurfaceRow(dc->surface, y);
  row[x] = static_cast<uint16_t>(row[x] ^ 0x7FFF);
}
}  // namespace

void DrawFocusRect(Dc* dc, const Rect& rect) {
  if (dc == nullptr || RectEmpty(rect)) return;
  Rect dclip = DeviceClip(dc);
  if (RectEmpty(dclip)) return;
  // Walk the outline once (clockwise from the top-left corner) and invert
  // every other pixel of the walk.
  std::vector<Point> walk;
  int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
  for (int x = l; x <= r; ++x) walk.push_back(Point{x, t});
  for (int y = t + 1; y <= b; ++y) walk.push_back(Point{r, y});
  if (b > t)
    for (int x = r - 1; x >= l; --x) walk.push_back(Point{x, b});
  if (r > l)
    for (int y = b - 1; y > t; --y) walk.push_back(Point{l, y});
  for (size_t i = 0; i < walk.size(); i += 2) InvertAt(dc, dclip, walk[i].x, walk[i].y);
}

void InvertRect(Dc* dc, const Rect& rect) {
  if (dc == nullptr) return;
  Rect dclip = DeviceClip(dc);
  if (RectEmpty(dclip)) return;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) InvertAt(dc, dclip, x, y);
}

bool DrawEdge(Dc* dc, Rect* rect, unsigned edge, unsigned flags) {
  if (dc == nullptr || rect == nullptr) return false;
  Rect r = *rect;
  auto line = [&](int x0, int y0, int x1, int y1, ColorRef c) {
    FillArea(dc, Rect{x0, y0, x1, y1}, ColorRefToPixel(c));
  };
  // One border line: top/left in one colour, bottom/right in the other.
  auto border = [&](ColorRef topLeft, ColorRef bottomRight) {
    if (RectEmpty(r)) return;
    if (flags & kBfTop) line(r.left, r.top, r.right, r.top + 1, topLeft);
    if (flags & kBfLeft) line(r.left, r.top, r.left + 1, r.bottom, topLeft);
    if (flags & kBfBottom) line(r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (flags & kBfRight) line(r.right - 1, r.top, r.right, r.bottom, bottomRight);
    if (flags & kBfTop) r.top++;
    if (flags & kBfLeft) r.left++;
    if (flags & kBfBottom) r.bottom--;
    if (flags & kBfRight) r.right--;
  };
  bool oneLine = (flags & (kBfMono | kBfFlat)) != 0;
  if (oneLine) {
    if (edge & 0xF) {
      ColorRef c = (flags & kBfMono) ? GetSysColor(kColorWindowFrame) : GetSysColor(kColorBtnShadow);
      border(c, c);
    }
  } else {
    if (edge & kBdrRaisedOuter)
      border(GetSysColor(kColor3dLight), GetSysColor(kColor3dDkShadow));
    else if (edge & kBdrSunkenOuter)
      border(GetSysColor(kColorBtnShadow), GetSysColor(kColorBtnHighlight));
    if (edge & kBdrRaisedInner)
      border(GetSysColor(kColorBtnHighlight), GetSysColor(kColorBtnShadow));
    else if (edge & kBdrSunkenInner)
      border(GetSysColor(kColor3dDkShadow), GetSysColor(kColor3dLight));
  }
  if ((flags & kBfMiddle) && !RectEmpty(r))
    FillArea(dc, r, ColorRefToPixel(GetSysColor((flags & kBfMono) ? kColorWindow : kColorBtnFace)));
  if (flags & kBfAdjust) *rect = r;
  return true;
}

// ---- copies ----------------------------------------------------------------------------
namespace {

constexpr int kMaxBlitCoordinate = 1 << 24;

bool CopyPixels(Dc* dst, int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh, bool keyed,
                uint16_t key) {
  if (dst == nullptr || src == nullptr || dst->surface == nullptr || src->surface == nullptr) return false;
  // Places and sizes beyond any surface are refused before they can overflow
  // the rectangle arithmetic below.
  for (int v : {x, y, w, h, sx, sy, sw, sh})
    if (v < -kMaxBlitCoordinate || v > kMaxBlitCoordinate) return false;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
  bool flipX = false, flipY = false;
  if (w < 0) x += w, w = -w, flipX = !flipX;
  if (h < 0) y += h, h = -h, flipY = !flipY;
  if (sw < 0) sx += sw, sw = -sw, flipX = !flipX;
  if (sh < 0) sy += sh, sh = -sh, flipY = !flipY;
  Rect dclip = DeviceClip(dst);
  Rect drect{x + dst->origin.x, y + dst->origin.y, x + dst->origin.x + w, y + dst->origin.y + h};
  Rect area = IntersectRects(dclip, drect);
  if (RectEmpty(area)) return true;
  const Surface* ss = src->surface;
  Surface* ds = dst->surface;
  int srcX0 = sx + src->origin.x, srcY0 = sy + src->origin.y;
  bool plain = !flipX && !flipY && w == sw && h == sh;
  if (plain) {
    // Same size: cut the area further to the source surface, then copy rows.
    int offX = srcX0 - drect.left, offY = srcY0 - drect.top;
    area = IntersectRects(area, Rect{-offX, -offY, ss->width - offX, ss->height - offY});
    if (RectEmpty(area)) return true;
    int n = area.right - area.left;
    for (int dy = area.top; dy < area.bottom; ++dy) {
      const uint16_t* s = SurfaceRow(ss, dy + offY) + area.left + offX;
      uint16_t* d = SurfaceRow(ds, dy) + area.left;
      if (!keyed) {
        std::memmove(d, s, static_cast<size_t>(n) * sizeof(uint16_t));
      } else {
        for (int i = 0; i < n; ++i)
          if (s[i] != key) d[i] = s[i];
      }
    }
    return true;
  }
  // Nearest neighbour: destination pixel i takes source pixel (2i + 1) * sw / (2w).
  std::vector<int> cols(static_cast<size_t>(area.right - area.left));
  for (int dx = area.left; dx < area.right; ++dx) {
    int i = dx - drect.left;
    int j = static_cast<int>((2LL * i + 1) * sw / (2LL * w));
    if (flipX) j = sw - 1 - j;
    cols[static_cast<size_t>(dx - area.left)] = srcX0 + j;
  }
  for (int dy = area.top; dy < area.bottom; ++dy) {
    int i = dy - drect.top;
    int j = static_cast<int>((2LL * i + 1) * sh / (2LL * h));
    if (flipY) j = sh - 1 - j;
    int syy = srcY0 + j;
    if (syy < 0 || syy >= ss->height) continue;
    const uint16_t* s = SurfaceRow(ss, syy);
    uint16_t* d = SurfaceRow(ds, dy);
    for (int dx = area.left; dx < area.right; ++dx) {
      int sxx = cols[static_cast<size_t>(dx - area.left)];
      if (sxx < 0 || sxx >= ss->width) continue;
      uint16_t p = s[sxx];
      if (keyed && p == key) continue;
      d[dx] = p;
    }
  }
  return true;
}

}  // namespace

bool BitBlt(Dc* dst, int x, int y, int w, int h, const Dc* src, int sx, int sy) {
  if (w < 0 || h < 0) return false;
  return CopyPixels(dst, x, y, w, h, src, sx, sy, w, h, false, 0);
}

bool StretchBlt(Dc* dst, int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh) {
  return CopyPixels(dst, x, y, w, h, src, sx, sy, sw, sh, false, 0);
}

bool TransparentBlt(Dc* dst, int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                    ColorRef key) {
  return CopyPixels(dst, x, y, w, h, src, sx, sy, sw, sh, true, ColorRefToPixel(key));
}

// ---- system colours ---------------------------------------------------------------------
void ResetSysColors() {
  static const ColorRef defaults[kSysColorCount] = {
      MakeColorRef(212, 208, 200), MakeColorRef(58, 110, 165),  MakeColorRef(10, 36, 106),
      MakeColorRef(128, 128, 128), MakeColorRef(212, 208, 200), MakeColorRef(255, 255, 255),
      MakeColorRef(0, 0, 0),       MakeColorRef(0, 0, 0),       MakeColorRef(0, 0, 0),
      MakeColorRef(255, 255, 255), MakeColorRef(212, 208, 200), MakeColorRef(212, 208, 200),
      MakeColorRef(128, 128, 128), MakeColorRef(10, 36, 106),   MakeColorRef(255, 255, 255),
      MakeColorRef(212, 208, 200), MakeColorRef(128, 128, 128), MakeColorRef(128, 128, 128),
      MakeColorRef(0, 0, 0),       MakeColorRef(212, 208, 200), MakeColorRef(255, 255, 255),
      MakeColorRef(64, 64, 64),    MakeColorRef(212, 208, 200), MakeColorRef(0, 0, 0),
      MakeColorRef(255, 255, 225), MakeColorRef(212, 208, 200), MakeColorRef(0, 0, 0),
      MakeColorRef(166, 202, 240), MakeColorRef(192, 192, 192), MakeColorRef(0, 0, 0),
      MakeColorRef(0, 0, 0)};
  sysColorsReady = true;
  for (int i = 0; i < kSysColorCount; ++i) {
    sysColors[i] = defaults[i];
    sysBrushes[i] = Brush{false, defaults[i]};
  }
}

ColorRef GetSysColor(int index) {
  InitSysColors();
  index &= ~static_cast<int>(kSysColorIndexFlag);
  if (index < 0 || index >= kSysColorCount) return 0;
  return sysColors[index];
}

void SetSysColors(int count, const int* indexes, const ColorRef* colors) {
  InitSysColors();
  if (indexes == nullptr || colors == nullptr) return;
  for (int i = 0; i < count; ++i) {
    int index = indexes[i] & ~static_cast<int>(kSysColorIndexFlag);
    if (index < 0 || index >= kSysColorCount) continue;
    sysColors[index] = colors[i] & 0xFFFFFF;
    sysBrushes[index].color = sysColors[index];
  }
  ++sysColorChanges;
}

const Brush* GetSysColorBrush(int index) {
  InitSysColors();
  index &= ~static_cast<int>(kSysColorIndexFlag);
  if (index < 0 || index >= kSysColorCount) return &stockNullBrush;
  return &sysBrushes[index];
}

int SysColorChangeCount() { return sysColorChanges; }

}  // namespace platform
