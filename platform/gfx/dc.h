// Device contexts: drawing onto a surface with pens, brushes, fonts, clipping
// and copies between surfaces. Everything is aliased and pixel-exact.
//
// Rules shared by every primitive:
// - Coordinates are in the context's own space; `origin` is added to reach the
//   surface (a window's context has its client area's top-left as origin).
// - Rectangles exclude their right and bottom edge (a FillRect of {0,0,2,2}
//   fills 4 pixels; Rectangle(0,0,3,3) outlines pixels 0..2).
// - LineTo draws from the current position up to, not including, the end
//   point (Bresenham); the end point becomes the current position.
// - Everything drawn is cut to the clip rectangle and the surface.
// - Colours are COLORREFs turned into pixels by ColorRefToPixel.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gfx/surface.h"

namespace platform {

// ---- display settings ------------------------------------------------------
// The screen's size in pixels and its dots per inch (default 240 x 320 at 96).
struct DisplayMetrics {
  int width = 240;
  int height = 320;
  int dpiX = 96;
  int dpiY = 96;
};
void SetDisplayMetrics(const DisplayMetrics& metrics);
DisplayMetrics GetDisplayMetrics();

// ---- pens and brushes --------------------------------------------------------
enum class PenStyle { Solid, Dash, Null };
// Dashed pens draw 4 pixels and leave 4 out, counted along the major axis and
// carried from one LineTo to the next.
constexpr int kDashOn = 4;
constexpr int kDashOff = 4;

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;  // pixels; a width above 1 draws a width x width square at each point
  ColorRef color = 0;
};
struct Brush {
  bool hollow = false;  // the null brush fills nothing
  ColorRef color = 0;
};

Pen* CreatePen(PenStyle style, int width, ColorRef color);
Brush* CreateSolidBrush(ColorRef color);
void DeletePen(Pen* pen);        // null and the stock objects are ignored
void DeleteBrush(Brush* brush);  // null and the stock objects are ignored
enum class StockObject { BlackPen, WhitePen, NullPen, BlackBrush, WhiteBrush, NullBrush };
Pen* GetStockPen(StockObject which);      // BlackPen, WhitePen or NullPen
Brush* GetStockBrush(StockObject which);  // BlackBrush, WhiteBrush or NullBrush

// ---- fonts ---------------------------------------------------------------------
// Fonts are FreeType faces at a pixel size. `height` is the cell height
// (ascent + descent) in pixels, as a positive LOGFONT height is. The context's
// default font is DejaVu Sans with a cell of 13 pixels at 96 dpi, scaled by
// dpiY / 96 (see DefaultFontHeight).
enum class FontCharset { Ansi, Symbol };
struct FontDesc {
  int height = 13;
  int weight = 400;  // 700 and above draw the bold face
  std::string face;  // "" = DejaVu Sans; else a face added with AddFontResource
  FontCharset charset = FontCharset::Ansi;
};
struct Font;
// Null when height is not 1..512 or the face file cannot be opened. A face
// name nobody added falls back to DejaVu Sans.
Font* CreateFontFromDesc(const FontDesc& desc);
void DeleteFont(Font* font);  // null and the default font are ignored
FontDesc GetFontDesc(const Font* font);
int DefaultFontHeight();  // 13 x dpiY / 96, at least 6
Font* GetDefaultFont();   // DejaVu Sans at DefaultFontHeight (made on first use)

// The font file of the Symbol-encoded face: <program folder>/font/symbol.ttf
// when that file exists, else DejaVu Sans.
std::string ResolveSymbolFontPath(const std::string& programFolder);
// Registers a font file: the face takes the file's name without folder and
// extension ("symbol" for font/symbol.ttf). Returns the number of faces added
// (0 when the file cannot be opened by FreeType). RemoveFontResource returns
// whether the name was registered.
int AddFontResource(const std::string& path);
bool RemoveFontResource(const std::string& path);
// Latin letters of a Symbol-encoded text drawn as Greek (a = alpha, b = beta,
// g = gamma, ...; the classic Symbol-font layout), other bytes as Windows-1252.
char32_t SymbolCharToCodePoint(unsigned char byte);

struct TextMetrics {
  int height = 0;  // cell height
  int ascent = 0;  // baseline below the cell top
  int descent = 0;
  int aveCharWidth = 0;  // advance of 'x'
};

// ---- device contexts ------------------------------------------------------------
enum class BkMode { Transparent, Opaque };

struct Dc {
  Surface* surface = nullptr;  // where drawing goes (may be null: nothing is drawn)
  Point origin;                // context (0, 0) on the surface
  int width = 0;               // the context's drawable extent (client size)
  int height = 0;
  Rect clip;                   // in context coordinates, always inside {0, 0, width, height}
  Pen pen;                     // copies of the selected objects: deleting a selected
  Brush brush;                 // pen or brush never leaves the context dangling
  Pen* penHandle = nullptr;
  Brush* brushHandle = nullptr;
  Font* font = nullptr;        // null = the default font
  ColorRef textColor = 0;
  ColorRef bkColor = 0xFFFFFF;
  BkMode bkMode = BkMode::Opaque;
  Point position;              // current position of MoveTo/LineTo
  int dashPhase = 0;
  std::string* textSink = nullptr;  // when set, every text written is also appended here, one line each
};

// A context over the whole surface (origin 0, clip = the surface), black pen,
// white brush, default font. The surface may be null (a memory context with no
// picture yet). Free it with DeleteDc.
Dc* CreateDc(Surface* surface);
// A context over part of a surface: origin and extent as given, clip = extent.
Dc* CreateDcForArea(Surface* surface, int originX, int originY, int width, int height);
void DeleteDc(Dc* dc);
// Called with every context just before DeleteDc frees it, so that a drawing
// layer that keeps it as its target lets it go first instead of drawing into
// freed memory later (one listener; null: none).
void SetDcFreedListener(void (*listener)(Dc* dc));
// Puts another surface into the context (whole-surface origin, extent and clip)
// and returns the one it held.
Surface* SelectSurface(Dc* dc, Surface* surface);

Pen* SelectPen(Dc* dc, Pen* pen);        // -> the previous pen handle
Brush* SelectBrush(Dc* dc, Brush* brush);
Font* SelectFont(Dc* dc, Font* font);    // null selects the default font
ColorRef SetTextColor(Dc* dc, ColorRef color);  // -> previous
ColorRef SetBkColor(Dc* dc, ColorRef color);
BkMode SetBkMode(Dc* dc, BkMode mode);

// Clipping: null restores the whole extent.
void SetClipRect(Dc* dc, const Rect* rect);
void IntersectClipRect(Dc* dc, const Rect& rect);
Rect GetClipRect(const Dc* dc);

// ---- lines -----------------------------------------------------------------------
// The points of a line from (x1, y1) towards (x2, y2) (Bresenham), one
// put(x, y) each; withEnd draws both ends, otherwise the end is left out.
template <typename F>
void Bresenham(int x1, int y1, int x2, int y2, bool withEnd, F&& put) {
  int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
  int sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
  int x = x1, y = y1;
  if (dx < dy) {
    int e = 2 * dx - dy;
    int n = dy + (withEnd ? 1 : 0);
    for (int i = 0; i < n; ++i) {
      put(x, y);
      y += sy;
      if (e > 0) {
        x += sx;
        e += 2 * (dx - dy);
      } else {
        e += 2 * dx;
      }
    }
  } else {
    int e = 2 * dy - dx;
    int n = dx + (withEnd ? 1 : 0);
    for (int i = 0; i < n; ++i) {
      put(x, y);
      x += sx;
      if (e > 0) {
        y += sy;
        e += 2 * (dy - dx);
      } else {
        e += 2 * dy;
      }
    }
  }
}

// ---- primitives -------------------------------------------------------------------
void SetPixel(Dc* dc, int x, int y, ColorRef color);
ColorRef GetPixel(const Dc* dc, int x, int y);  // 0xFFFFFFFF outside the surface
void MoveTo(Dc* dc, int x, int y, Point* previous = nullptr);
void LineTo(Dc* dc, int x, int y);
void Polyline(Dc* dc, const Point* points, int count);
// Outline with the pen, inside with the brush.
void DrawRectangle(Dc* dc, int left, int top, int right, int bottom);
void RoundRect(Dc* dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
void DrawEllipse(Dc* dc, int left, int top, int right, int bottom);
void FillRect(Dc* dc, const Rect& rect, const Brush* brush);
void FillRectColor(Dc* dc, const Rect& rect, ColorRef color);
void FrameRect(Dc* dc, const Rect& rect, const Brush* brush);
// Inverts the colour of every other pixel of the rectangle's outline; drawing
// it twice puts the picture back.
void DrawFocusRect(Dc* dc, const Rect& rect);
void InvertRect(Dc* dc, const Rect& rect);

// DrawEdge: the two-line 3-D border of buttons and frames.
constexpr unsigned kBdrRaisedOuter = 0x1;
constexpr unsigned kBdrSunkenOuter = 0x2;
constexpr unsigned kBdrRaisedInner = 0x4;
constexpr unsigned kBdrSunkenInner = 0x8;
constexpr unsigned kEdgeRaised = kBdrRaisedOuter | kBdrRaisedInner;  // 5
constexpr unsigned kEdgeSunken = kBdrSunkenOuter | kBdrSunkenInner;  // 10
constexpr unsigned kBfLeft = 0x1, kBfTop = 0x2, kBfRight = 0x4, kBfBottom = 0x8;
constexpr unsigned kBfRect = 0xF;
constexpr unsigned kBfMiddle = 0x800;  // fill the inside with the button face colour
constexpr unsigned kBfSoft = 0x1000;
constexpr unsigned kBfAdjust = 0x2000;  // shrink *rect by the border drawn
constexpr unsigned kBfFlat = 0x4000;    // one-pixel border in the shadow colour
constexpr unsigned kBfMono = 0x8000;    // one-pixel border in the window frame colour
bool DrawEdge(Dc* dc, Rect* rect, unsigned edge, unsigned flags);

// ---- copies -------------------------------------------------------------------------
// Opaque copy of w x h pixels from (sx, sy) of src to (x, y) of dst.
bool BitBlt(Dc* dst, int x, int y, int w, int h, const Dc* src, int sx, int sy);
// Stretch src's (sx, sy, sw, sh) over dst's (x, y, w, h), nearest neighbour:
// destination pixel i takes source pixel sx + floor((i + 0.5) * sw / w).
// A negative extent w spans [x + w, x) (likewise for the source); a negative
// width or height on one side only mirrors that direction.
bool StretchBlt(Dc* dst, int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh);
// As StretchBlt, leaving out source pixels equal to key (compared as 16-bit pixels).
bool TransparentBlt(Dc* dst, int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                    ColorRef key);

// ---- text (Windows-1252 bytes) ------------------------------------------------------
// Draws the text with its cell's top-left at x, y; in Opaque mode the cell is
// first filled with the background colour. Anti-aliased glyphs are blended.
void TextOut(Dc* dc, int x, int y, const char* text, int length);
// A text TextOut drew: its cell and the clip it was drawn through, both in
// surface pixels. A recorder installed sees each (null: none); the checks of
// the screens use it to find text cut by its box or covering another.
struct TextDrawn {
  std::string text;
  Rect cell;
  Rect clip;
  const Surface* surface = nullptr;
};
void SetTextRecorder(void (*recorder)(const TextDrawn& drawn));
// Width of the text as TextOut advances it, and the cell height.
Size GetTextExtent(Dc* dc, const char* text, int length);
// The box of the glyphs' ink of a text drawn at (x, y) (empty for blanks).
Rect GetTextInkBox(Dc* dc, const char* text, int length, int x, int y);
TextMetrics GetTextMetrics(Dc* dc);

constexpr unsigned kDtLeft = 0x0, kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtBottom = 0x8;
constexpr unsigned kDtWordBreak = 0x10, kDtSingleLine = 0x20, kDtNoClip = 0x100, kDtCalcRect = 0x400;
constexpr unsigned kDtEndEllipsis = 0x8000;
// Draws text in a rectangle: lines break at '\n' (unless kDtSingleLine) and,
// with kDtWordBreak, at spaces before a word that would pass the right edge (a
// word longer than the line is broken between characters). Lines are cut to
// the rectangle unless kDtNoClip. kDtCalcRect only measures: rect->right and
// rect->bottom are set to the text's extent. Returns the height of the text.
int DrawText(Dc* dc, const char* text, int length, Rect* rect, unsigned format);

// ---- system colours (process-local) -------------------------------------------------
// Indices 0..30 as the window system numbers them; the index flag 0x40000000
// is ignored. Out of range: GetSysColor gives 0 and SetSysColors skips it.
constexpr int kColorScrollbar = 0, kColorBackground = 1, kColorActiveCaption = 2, kColorInactiveCaption = 3,
              kColorMenu = 4, kColorWindow = 5, kColorWindowFrame = 6, kColorMenuText = 7,
              kColorWindowText = 8, kColorCaptionText = 9, kColorActiveBorder = 10,
              kColorInactiveBorder = 11, kColorAppWorkspace = 12, kColorHighlight = 13,
              kColorHighlightText = 14, kColorBtnFace = 15, kColorBtnShadow = 16, kColorGrayText = 17,
              kColorBtnText = 18, kColorInactiveCaptionText = 19, kColorBtnHighlight = 20,
              kColor3dDkShadow = 21, kColor3dLight = 22, kColorInfoText = 23, kColorInfoBk = 24,
              kColorStatic = 25, kColorStaticText = 26, kColorGradientActiveCaption = 27,
              kColorGradientInactiveCaption = 28;
constexpr int kSysColorCount = 31;
constexpr uint32_t kSysColorIndexFlag = 0x40000000;
ColorRef GetSysColor(int index);
void SetSysColors(int count, const int* indexes, const ColorRef* colors);
void ResetSysColors();  // back to the built-in defaults
// A process-wide solid brush of the system colour (follows later changes).
const Brush* GetSysColorBrush(int index);
// Counts SetSysColors calls (the window system repaints on a change).
int SysColorChangeCount();

}  // namespace platform
