// Text through FreeType. The program's font is DejaVu Sans; its default cell
// is 13 pixels high at 96 dpi (so a text row plus one pixel fits the 15-pixel
// list rows and the 13-pixel label pitch), scaled by the vertical dots per inch.
//
// A font of cell height h is the face at an em size of
// h x unitsPerEm / (ascender - descender), with the baseline round(h x
// ascender / (ascender - descender)) below the cell top. Glyphs are rendered
// anti-aliased (8-bit coverage) and blended onto the target; widths are the
// sum of the rounded advances, the same numbers TextOut steps by, so
// measurement always matches drawing.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/text.h"

#ifndef NOCT_DEJAVU_SANS
// The regular face file, used when a FontDesc names no added face and asks for a weight below 700;
// the bold path and the symbol-font fallback are derived from it too.
#define NOCT_DEJAVU_SANS "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace platform {

// One rendered code point, cached per font. coverage holds width x rows bytes row by row, left is
// the bitmap's offset from the pen, top its height above the baseline, and advance the pen step in
// whole pixels.
struct Glyph {
  int width = 0;
  int rows = 0;
  int left = 0;
  int top = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

// A face sized so its cell is desc.height pixels, with ascent + descent equal to that height;
// glyphs caches every code point drawn or measured and is never trimmed.
struct Font {
  FontDesc desc;
  FT_Face face = nullptr;
  int ascent = 0;
  int descent = 0;
  std::map<char32_t, Glyph> glyphs;
};

namespace {

// Every font and the library live in one record, released at exit after the
// program's own static objects are gone.
struct FontState {
  FT_Library library = nullptr;
  std::map<std::string, std::string> added;  // face name -> file
  // Every Font created and not yet deleted; ResolveFont and DeleteFont check pointers against it,
  // so a deleted font in a device context falls back to the default.
  std::set<Font*> live;
  // DeleteFont refuses the fonts held here, so they stay until exit.
  std::map<int, Font*> defaults;  // by height
  // Faces are released before the library they were opened from; default fonts are freed here too,
  // since they are also in live.
  ~FontState() {
    for (Font* f : live) {
      FT_Done_Face(f->face);
      delete f;
    }
    if (library != nullptr) FT_Done_FreeType(library);
  }
};
FontState fontState;
// Short names for the record's members, used by the rest of the file.
FT_Library& ftLibrary = fontState.library;
std::map<std::string, std::string>& addedFonts = fontState.added;
std::set<Font*>& liveFonts = fontState.live;
std::map<int, Font*>& defaultFonts = fontState.defaults;

// Only a regular file counts; a directory or a missing path gives false.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The key under which added fonts are registered and looked up: the file name without its folder
// and last extension, with A-Z lowered, e.g. "/fonts/Symbol.TTF" -> "symbol". A leading dot is
// kept, so ".ttf" stays ".ttf".
std::string FaceNameOfPath(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return name;
}

// X.ttf -> X-Bold.ttf; falls back to the regular file when that is absent or the path has no
// ".ttf".
std::string BoldPath() {
  std::string regular = NOCT_DEJAVU_SANS;
  size_t dot = regular.rfind(".ttf");
  std::string bold = dot == std::string::npos ? regular : regular.substr(0, dot) + "-Bold.ttf";
  return FileExists(bold) ? bold : regular;
}

// Opens the library on first use; once it is open, later calls return at once.
bool InitLibrary() {
  if (ftLibrary != nullptr) return true;
  return FT_Init_FreeType(&ftLibrary) == 0;
}

// Renders only on a cache miss; the returned reference stays valid because map nodes never move. A
// failed load or render still caches an empty glyph with advance 0, so it is not retried.
const Glyph& GlyphOf(Font* font, char32_t cp) {
  auto it = font->glyphs.find(cp);
  if (it != font->glyphs.end()) return it->second;
  Glyph g;
  FT_UInt index = FT_Get_Char_Index(font->face, cp);
  // A character the face lacks (index 0) is drawn as '?'; a missing space keeps index 0.
  if (index == 0 && cp != ' ') index = FT_Get_Char_Index(font->face, U'?');
  if (FT_Load_Glyph(font->face, index, FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(font->face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot slot = font->face->glyph;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = static_cast<int>(slot->bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // The advance is 26.6 fixed point, rounded to pixels: 490 / 64 = 7.66, and (490 + 32) >> 6 =
    // 8.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    for (int r = 0; r < g.rows; ++r) {
      // Rows are stepped by the bitmap's pitch, which may exceed its width.
      const unsigned char* src = slot->bitmap.buffer + static_cast<ptrdiff_t>(r) * slot->bitmap.pitch;
      if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
      } else if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (int c = 0; c < g.width; ++c)
          g.coverage[static_cast<size_t>(r * g.width + c)] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
      }
    }
  }
  return font->glyphs.emplace(cp, std::move(g)).first->second;
}

// The device context's font is used only while it is still live; otherwise the default, which is
// null when no face could be opened.
Font* ResolveFont(const Dc* dc) {
  if (dc != nullptr && dc->font != nullptr && liveFonts.count(dc->font) != 0) return dc->font;
  return GetDefaultFont();
}

// Text is single bytes: a Symbol-charset font maps them through SymbolCharToCodePoint, any other
// font through Cp1252ToCodePoint.
char32_t CodePointOf(const Font* font, unsigned char byte) {
  return font->desc.charset == FontCharset::Symbol ? SymbolCharToCodePoint(byte) : Cp1252ToCodePoint(byte);
}

// Sums the same rounded advances that TextOut moves its pen by, so a measured width equals the
// drawn one.
int TextWidth(Font* font, const char* text, int length) {
  int w = 0;
  for (int i = 0; i < length; ++i) w += GlyphOf(font, CodePointOf(font, static_cast<unsigned char>(text[i]))).advance;
  return w;
}

// A negative length means the text runs to its terminating NUL; null text has length 0.
int TextLength(const char* text, int length) {
  if (text == nullptr) return 0;
  if (length < 0) {
    int n = 0;
    while (text[n] != '\0') ++n;
    return n;
  }
  return length;
}

// Mixes the text colour into a 0RRRRRGGGGGBBBBB pixel by coverage c out of 255. Each old channel
// is widened to 8 bits, interpolated with rounding, then cut back to 5 bits. White over black at c
// = 128: (255 x 128 + 127) / 255 = 128, and 128 >> 3 = 16.
inline uint16_t Blend(uint16_t old, int r, int g, int b, int c) {
  int orr = (old >> 10) & 31, og = (old >> 5) & 31, ob = old & 31;
  orr = (orr << 3) | (orr >> 2);
  og = (og << 3) | (og >> 2);
  ob = (ob << 3) | (ob >> 2);
  int nr = (orr * (255 - c) + r * c + 127) / 255;
  int ng = (og * (255 - c) + g * c + 127) / 255;
  int nb = (ob * (255 - c) + b * c + 127) / 255;
  return static_cast<uint16_t>(((nr >> 3) << 10) | ((ng >> 3) << 5) | (nb >> 3));
}

}  // namespace

// Letters A-Z and a-z index the two tables by their offset from 'A' or 'a'; every other byte is
// read as code page 1252.
char32_t SymbolCharToCodePoint(unsigned char byte) {
  static const char32_t upper[26] = {U'\u0391', U'\u0392', U'\u03A7', U'\u0394', U'\u0395', U'\u03A6', U'\u0393',
                                     U'\u0397', U'\u0399', U'\u03D1', U'\u039A', U'\u039B', U'\u039C', U'\u039D',
                                     U'\u039F', U'\u03A0', U'\u0398', U'\u03A1', U'\u03A3', U'\u03A4', U'\u03A5',
                                     U'\u03C2', U'\u03A9', U'\u039E', U'\u03A8', U'\u0396'};
  static const char32_t lower[26] = {U'\u03B1', U'\u03B2', U'\u03C7', U'\u03B4', U'\u03B5', U'\u03C6', U'\u03B3',
                                     U'\u03B7', U'\u03B9', U'\u03D5', U'\u03BA', U'\u03BB', U'\u03BC', U'\u03BD',
                                     U'\u03BF', U'\u03C0', U'\u03B8', U'\u03C1', U'\u03C3', U'\u03C4', U'\u03C5',
                                     U'\u03D6', U'\u03C9', U'\u03BE', U'\u03C8', U'\u03B6'};
  if (byte >= 'A' && byte <= 'Z') return upper[byte - 'A'];
  if (byte >= 'a' && byte <= 'z') return lower[byte - 'a'];
  return Cp1252ToCodePoint(byte);
}

// 13 pixels scaled by the vertical dpi with integer division: 96 -> 13, and 144 -> 1872 / 96 = 19;
// never below 6.
int DefaultFontHeight() {
  int h = 13 * GetDisplayMetrics().dpiY / 96;
  return h < 6 ? 6 : h;
}

// One default font per height, so a dpi change gets a new one while the old stays cached. A failed
// creation is not stored and is tried again on the next call.
Font* GetDefaultFont() {
  int h = DefaultFontHeight();
  auto it = defaultFonts.find(h);
  if (it != defaultFonts.end()) return it->second;
  FontDesc desc;
  desc.height = h;
  Font* f = CreateFontFromDesc(desc);
  if (f != nullptr) defaultFonts[h] = f;
  return f;
}

// Heights outside 1..512 are refused. A face name registered by AddFontResource picks that file
// whatever the weight; otherwise a weight of 700 or more takes the bold file.
Font* CreateFontFromDesc(const FontDesc& desc) {
  if (desc.height < 1 || desc.height > 512 || !InitLibrary()) return nullptr;
  std::string path;
  if (!desc.face.empty()) {
    auto it = addedFonts.find(FaceNameOfPath(desc.face));
    if (it != addedFonts.end()) path = it->second;
  }
  if (path.empty()) path = desc.weight >= 700 ? BoldPath() : std::string(NOCT_DEJAVU_SANS);
  FT_Face face = nullptr;
  if (FT_New_Face(ftLibrary, path.c_str(), 0, &face) != 0) return nullptr;
  int asc = face->ascender, dsc = -face->descender;
  // A face with no usable ascender and descender gets an 80/20 split of its em.
  if (asc + dsc <= 0 || face->units_per_EM == 0) {
    asc = face->units_per_EM * 8 / 10;
    dsc = face->units_per_EM - asc;
  }
  // The em size in 1/64 pixel, rounded so that ascent + descent spans desc.height. With 2048
  // units, ascender 1900 and descender 500, height 13 gives (13 x 2048 x 64 + 1200) / 2400 = 710,
  // about 11.1 px. At 72 dpi a point is a pixel.
  long em26 = (static_cast<long>(desc.height) * face->units_per_EM * 64 + (asc + dsc) / 2) / (asc + dsc);
  if (FT_Set_Char_Size(face, 0, em26, 72, 72) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  Font* font = new Font;
  font->desc = desc;
  font->face = face;
  // The rounded share of the height above the baseline. The same numbers give (13 x 1900 + 1200) /
  // 2400 = 10, leaving a descent of 3.
  font->ascent = (desc.height * asc + (asc + dsc) / 2) / (asc + dsc);
  font->descent = desc.height - font->ascent;
  liveFonts.insert(font);
  return font;
}

// Ignores null, unknown or already deleted fonts, and the cached default fonts, which other
// callers share.
void DeleteFont(Font* font) {
  if (font == nullptr || liveFonts.count(font) == 0) return;
  for (auto& [h, f] : defaultFonts)
    if (f == font) return;
  liveFonts.erase(font);
  FT_Done_Face(font->face);
  delete font;
}

// Null asks for the default font's description; an empty FontDesc is returned when even that font
// fails.
FontDesc GetFontDesc(const Font* font) {
  if (font == nullptr) {
    Font* d = GetDefaultFont();
    return d ? d->desc : FontDesc{};
  }
  return font->desc;
}

// Looks for "font/symbol.ttf" under the folder, adding a slash when the folder lacks one (an empty
// folder gives a relative path), and falls back to the regular face file.
std::string ResolveSymbolFontPath(const std::string& programFolder) {
  std::string p = programFolder;
  if (!p.empty() && p.back() != '/') p += '/';
  p += "font/symbol.ttf";
  return FileExists(p) ? p : std::string(NOCT_DEJAVU_SANS);
}

int AddFontResource(const std::string& path) {
  if (!InitLibrary() || !FileExists(path)) return 0;
  FT_Face face = nullptr;
  // Face index -1 only opens the file to learn how many faces it holds.
  if (FT_New_Face(ftLibrary, path.c_str(), -1, &face) != 0) return 0;
  int count = static_cast<int>(face->num_faces);
  FT_Done_Face(face);
  if (count < 1) return 0;
  // A later file with the same face name replaces the earlier entry.
  addedFonts[FaceNameOfPath(path)] = path;
  return count;
}

// Only the exact path registered under that face name is removed; fonts already created from it
// keep their open face.
bool RemoveFontResource(const std::string& path) {
  auto it = addedFonts.find(FaceNameOfPath(path));
  if (it == addedFonts.end() || it->second != path) return false;
  addedFonts.erase(it);
  return true;
}

TextMetrics GetTextMetrics(Dc* dc) {
  TextMetrics tm;
  Font* f = ResolveFont(dc);
  if (f == nullptr) return tm;
  tm.height = f->desc.height;
  tm.ascent = f->ascent;
  tm.descent = f->descent;
  // The average width is taken as the advance of 'x'.
  tm.aveCharWidth = GlyphOf(f, U'x').advance;
  return tm;
}

Size GetTextExtent(Dc* dc, const char* text, int length) {
  Font* f = ResolveFont(dc);
  if (f == nullptr) return Size{};
  // The height is always the cell height, even for empty text.
  return Size{TextWidth(f, text, TextLength(text, length)), f->desc.height};
}

namespace {
void (*textRecorder)(const TextDrawn& drawn) = nullptr;

// The box of the glyphs' ink of a text whose cell starts at (x, y).
Rect InkBox(Font* f, const char* text, int length, int x, int y) {
  Rect ink{0, 0, 0, 0};
  int penX = x;
  const int baseline = y + f->ascent;
  for (int i = 0; i < length; ++i) {
    const Glyph& gl = GlyphOf(f, CodePointOf(f, static_cast<unsigned char>(text[i])));
    if (gl.rows > 0 && gl.width > 0) {
      const Rect g{penX + gl.left, baseline - gl.top, penX + gl.left + gl.width, baseline - gl.top + gl.rows};
      ink = RectEmpty(ink) ? g : Rect{std::min(ink.left, g.left), std::min(ink.top, g.top),
                                      std::max(ink.right, g.right), std::max(ink.bottom, g.bottom)};
    }
    penX += gl.advance;
  }
  return ink;
}
}  // namespace

// x and y are used as given; unlike TextOut, no device origin is added.
Rect GetTextInkBox(Dc* dc, const char* text, int length, int x, int y) {
  Font* f = ResolveFont(dc);
  if (f == nullptr || text == nullptr) return Rect{0, 0, 0, 0};
  return InkBox(f, text, TextLength(text, length), x, y);
}

void SetTextRecorder(void (*recorder)(const TextDrawn& drawn)) { textRecorder = recorder; }

// A text sink gets every call's text plus a newline before anything is clipped or drawn, even when
// there is no surface.
void TextOut(Dc* dc, int x, int y, const char* text, int length) {
  if (dc != nullptr && dc->textSink != nullptr && text != nullptr) {
    dc->textSink->append(text, static_cast<size_t>(TextLength(text, length)));
    dc->textSink->push_back('\n');
  }
  if (dc == nullptr || dc->surface == nullptr) return;
  Font* f = ResolveFont(dc);
  if (f == nullptr) return;
  length = TextLength(text, length);
  // The clip is moved from logical into surface pixels by the origin and cut to the surface
  // bounds.
  Rect dclip = IntersectRects(Rect{dc->clip.left + dc->origin.x, dc->clip.top + dc->origin.y,
                                   dc->clip.right + dc->origin.x, dc->clip.bottom + dc->origin.y},
                              Rect{0, 0, dc->surface->width, dc->surface->height});
  // The recorder is told before the empty-clip return, so it also hears of text drawn wholly
  // outside the clip.
  if (textRecorder != nullptr && length > 0) {
    // The box of the glyphs' ink, not of their cells: lines set closer than
    // the font's height cover nothing of each other.
    const Rect ink = InkBox(f, text, length, x + dc->origin.x, y + dc->origin.y);
    if (!RectEmpty(ink)) textRecorder(TextDrawn{std::string(text, static_cast<size_t>(length)), ink, dclip, dc->surface});
  }
  if (RectEmpty(dclip)) return;
  // An opaque background covers the whole run of cells, its width taken from the same advances as
  // the glyphs.
  if (dc->bkMode == BkMode::Opaque && length > 0) {
    Rect cell{x, y, x + TextWidth(f, text, length), y + f->desc.height};
    FillRectColor(dc, cell, dc->bkColor);
  }
  int r = ColorRefRed(dc->textColor), g = ColorRefGreen(dc->textColor), b = ColorRefBlue(dc->textColor);
  int penX = x + dc->origin.x;
  int baseline = y + dc->origin.y + f->ascent;
  for (int i = 0; i < length; ++i) {
    const Glyph& gl = GlyphOf(f, CodePointOf(f, static_cast<unsigned char>(text[i])));
    for (int row = 0; row < gl.rows; ++row) {
      // Glyph rows and columns are clipped one pixel at a time against the surface-space clip.
      int sy = baseline - gl.top + row;
      if (sy < dclip.top || sy >= dclip.bottom) continue;
      uint16_t* line = SurfaceRow(dc->surface, sy);
      const uint8_t* cov = gl.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(gl.width);
      for (int col = 0; col < gl.width; ++col) {
        int c = cov[col];
        int sx = penX + gl.left + col;
        if (c == 0 || sx < dclip.left || sx >= dclip.right) continue;
        line[sx] = Blend(line[sx], r, g, b, c);
      }
    }
    penX += gl.advance;
  }
}

namespace {

struct Line {
  int start;
  int length;
};

// Breaks text into lines for DrawText.
std::vector<Line> BreakLines(Font* f, const char* text, int length, int maxWidth, unsigned format) {
  std::vector<Line> lines;
  bool single = (format & kDtSingleLine) != 0;
  bool wrap = (format & kDtWordBreak) != 0 && !single;
  int pos = 0;
  while (pos <= length) {
    int end = pos;
    while (end < length && (single || (text[end] != '\n' && text[end] != '\r'))) ++end;
    if (!wrap) {
      lines.push_back(Line{pos, end - pos});
    } else {
      int s = pos;
      while (true) {
        int lineEnd = s, width = 0, lastBreak = -1;
        while (lineEnd < end) {
          int cw = TextWidth(f, text + lineEnd, 1);
          // A line always takes at least one character, even one wider than maxWidth.
          if (width + cw > maxWidth && lineEnd > s) break;
          if (text[lineEnd] == ' ') lastBreak = lineEnd;
          width += cw;
          ++lineEnd;
        }
        // Steps back to the last space when the overflowing character is not itself a space. With
        // 5 px characters, maxWidth 17 and "ab cd", 'c' would reach 20, so the line ends at the
        // space, is trimmed to "ab", and "cd" follows.
        if (lineEnd < end && lastBreak > s && text[lineEnd] != ' ') lineEnd = lastBreak;
        int cut = lineEnd;
        while (cut > s && text[cut - 1] == ' ') --cut;
        lines.push_back(Line{s, cut - s});
        s = lineEnd;
        while (s < end && text[s] == ' ') ++s;
        // Spaces at the end of a wrapped paragraph add no empty line.
        if (s >= end) break;
      }
    }
    if (end >= length) break;
    pos = end + 1;
    if (text[end] == '\r' && pos < length && text[pos] == '\n') ++pos;
  }
  return lines;
}

}  // namespace

// Returns the height of all lines: the line count times the cell height.
int DrawText(Dc* dc, const char* text, int length, Rect* rect, unsigned format) {
  if (dc == nullptr || rect == nullptr) return 0;
  Font* f = ResolveFont(dc);
  if (f == nullptr) return 0;
  length = TextLength(text, length);
  int lineHeight = f->desc.height;
  int boxWidth = RectWidth(*rect);
  std::vector<Line> lines = BreakLines(f, text, length, boxWidth, format);
  int total = lineHeight * static_cast<int>(lines.size());
  // Measures without drawing. The right edge becomes the widest line unless word break is on and
  // every line fits the box.
  if (format & kDtCalcRect) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, TextWidth(f, text + l.start, l.length));
    if (!(format & kDtWordBreak) || widest > boxWidth) rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  // Vertical centring and bottom alignment apply only to single-line text; other text starts at
  // the top.
  if (format & kDtSingleLine) {
    if (format & kDtVCenter) y = rect->top + (RectHeight(*rect) - lineHeight) / 2;
    else if (format & kDtBottom) y = rect->bottom - lineHeight;
  }
  // The clip is narrowed to the box for drawing and restored afterwards, so the caller's clip
  // comes back unchanged.
  Rect savedClip = dc->clip;
  if (!(format & kDtNoClip)) IntersectClipRect(dc, *rect);
  for (const Line& l : lines) {
    std::string shown(text + l.start, static_cast<size_t>(l.length));
    int w = TextWidth(f, shown.data(), static_cast<int>(shown.size()));
    if ((format & kDtEndEllipsis) && w > boxWidth) {
      // Drops characters from the end until they plus "..." fit; if none fit, only "..." is shown.
      while (!shown.empty() && TextWidth(f, (shown + "...").data(), static_cast<int>(shown.size()) + 3) > boxWidth)
        shown.pop_back();
      shown += "...";
      w = TextWidth(f, shown.data(), static_cast<int>(shown.size()));
    }
    int x = rect->left;
    // Centred text wider than the box starts left of it: box 100 and width 140 give x = left - 20.
    if (format & kDtCenter) x = rect->left + (boxWidth - w) / 2;
    else if (format & kDtRight) x = rect->right - w;
    TextOut(dc, x, y, shown.data(), static_cast<int>(shown.size()));
    y += lineHeight;
  }
  dc->clip = savedClip;
  return total;
}

}  // namespace platform
