/*
 * Draws the chart's bright stars from a cached sprite strip and labels them. DrawStar picks a
 * 13-pixel cell: its column comes from the zoom level and whole magnitude through the size tables,
 * its row from the colour class, and the strip is loaded on first use. FreeStarSprites drops the
 * strip and restores the size tables that loading at screen scale 2 replaced. ShiftBrightStars
 * sets each shown star's screen place, either from a drag offset or from its projected plane
 * values. DrawBrightStars then draws the stars inside a window, followed by their letters, names
 * and numbers. Labels for other views come piece by piece from StarLabelPieces, which both
 * DrawStarLabel and StarNameWidth walk, so a measured width matches what is drawn.
 */
#include "chart/stars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/helpers_draw.h"
#include "astro/constellation.h"
#include "catalog/objects.h"
#include "catalog/stars.h"
#include "chart/overlays.h"
#include "chart/projection.h"

DrawWindow* starSpriteBitmap = nullptr;
int starSpriteBitmapId = 0;
// Working tables that StarSpriteColumn reads. They start equal to the k-tables below, take
// starSizeLarge when the strip loads at screen scale 2, and get their defaults back from
// FreeStarSprites.
int starSizeDay[14] = {8, 8, 8, 7, 7, 6, 5, 5, 4, 3, 2, 1, 0, 0};
int starSizeNight[14] = {7, 7, 7, 6, 6, 5, 4, 4, 3, 2, 1, 0, -1, -1};
namespace {
// The sizes at one pixel per point; the sprites at two take the large ones
// until they are freed.
const int kStarSizeDay[14] = {8, 8, 8, 7, 7, 6, 5, 5, 4, 3, 2, 1, 0, 0};
const int kStarSizeNight[14] = {7, 7, 7, 6, 6, 5, 4, 4, 3, 2, 1, 0, -1, -1};
}  // namespace
const int starSizeLarge[14] = {6, 6, 6, 5, 5, 4, 4, 3, 2, 1, 0, -1, -2, -2};

// The arithmetic shift floors the sixteenths: 37 (2.31) gives 2, and -8 (-0.5) gives -1.
int BrightMagnitude(const BrightStar& star) { return star.magnitude >> 4; }

namespace {

int ClampZoom(int zoomLevel) { return zoomLevel < 0 ? 0 : (zoomLevel > 13 ? 13 : zoomLevel); }

bool LoadStarSprites() {
  // The strip is loaded once, so a preference change that picks another variant takes effect only
  // after FreeStarSprites. A failed load leaves the pointer null, and the next star tries again.
  if (starSpriteBitmap != nullptr) return true;
  int id = StarSpriteVariant();
  starSpriteBitmap = LoadBitmapWindow(id, 16);
  if (starSpriteBitmap == nullptr) return false;
  starSpriteBitmapId = id;
  // Strips 4103 and 4106 take white as their transparent colour; the others take black.
  const bool whiteKey = id == 4103 || id == 4106;
  starSpriteBitmap->transparentColour = whiteKey ? platform::ColorRef(0x00FFFFFF) : platform::ColorRef(0);
  if (static_cast<int>(screenScaleX) == 2) {
    std::memcpy(starSizeDay, starSizeLarge, sizeof starSizeDay);
    std::memcpy(starSizeNight, starSizeLarge, sizeof starSizeNight);
  }
  return true;
}

}  // namespace

int StarSpriteVariant() {
  const bool white = prefs.chartBackground == 2;
  // Night mode picks 4105 whatever the background. Otherwise chartBackground 2 chooses between
  // 4103 and 4106 by starColor, and any other background chooses between 4104 and 4105.
  if (prefs.nightMode != 0) return 4105;
  if (white) return prefs.starColor == 1 ? 4106 : 4103;
  return prefs.starColor == 0 ? 4104 : 4105;
}

int StarSpriteColumn(int zoomLevel, int magnitude) {
  const int z = ClampZoom(zoomLevel);
  // The column is the zoom's base plus the magnitude, clamped to 0..12. Day zoom 5 has base 6, so
  // a magnitude 3 star gets column 9; day zoom 0 with magnitude 6 gives 14, which is cut to 12.
  const int base = prefs.nightMode != 0 ? starSizeNight[z] : starSizeDay[z];
  int column = base + magnitude;
  if (column < 0) column = 0;
  if (column > kStarColumns - 1) column = kStarColumns - 1;
  return column;
}

int StarSpriteRow(int c) {
  // Night mode uses one row for every class. Otherwise classes below -3, -3..-1, 0..2, 3..5, 6..7,
  // 8..13 and 14 up map to rows 0 to 6.
  if (prefs.nightMode != 0) return 2;
  if (c < -3) return 0;
  if (c < 0) return 1;
  if (c < 3) return 2;
  if (c < 6) return 3;
  if (c < 8) return 4;
  if (c < 14) return 5;
  return 6;
}

void DrawStar(DrawWindow* target, int zoomLevel, int magnitude, int colourClass, int x, int y) {
  if (target == nullptr || !LoadStarSprites()) return;
  // Drawing the cell 6 pixels up and left centres the 13-pixel cell on (x, y).
  Rectangle cell{kStarCell * StarSpriteColumn(zoomLevel, magnitude), kStarCell * StarSpriteRow(colourClass), kStarCell,
                 kStarCell};
  CopyTransparent16(starSpriteBitmap, target, &cell, x - 6, y - 6);
}

void FreeStarSprites() {
  if (starSpriteBitmap != nullptr) DeleteDrawWindow(starSpriteBitmap);
  starSpriteBitmap = nullptr;
  starSpriteBitmapId = 0;
  std::memcpy(starSizeDay, kStarSizeDay, sizeof starSizeDay);
  std::memcpy(starSizeNight, kStarSizeNight, sizeof starSizeNight);
}

void ShiftBrightStars(int dx, int dy, int dragging) {
  int cx = 0, cy = 0;
  int32_t sx = 0, sy = 0;
  // The window centre and Q24 scales are read only for a full reprojection.
  if (!dragging) GetChartWindow(&cx, &cy, &sx, &sy);
  for (BrightStar& star : brightStarList) {
    // A hidden star keeps its old screen place.
    if (star.hidden != 0) continue;
    // A drag adds the pen's movement. Otherwise the plane value's Q24 product with the window
    // scale is shifted 10 more and taken from the centre: with a scale of 1<<24, a plane value of
    // 10240 lands 10 pixels from the centre.
    if (dragging) {
      star.screenX += dx;
      star.screenY += dy;
    } else {
      // projected[0] holds the vertical plane value, projected[1] the horizontal one.
      star.screenX = cx - (static_cast<int32_t>((static_cast<int64_t>(star.projected[1]) * sx) >> 24) >> 10);
      star.screenY = cy - (static_cast<int32_t>((static_cast<int64_t>(star.projected[0]) * sy) >> 24) >> 10);
    }
  }
}

void DrawBrightStars(int zoomLevel, int starLimit, int left, int right, int top, int bottom) {
  DrawWindow* target = GetDrawWindow();
  const int scale = GetScreenScale();
  const int wrap = HorizonWrapWidth();
  const bool horizonView = prefs.chartType == 1;
  SetForeColor(0);
  char name[24];
  struct Shown {
    const BrightStar* star;
    int x, y;
  };
  std::vector<Shown> shown;
  for (const BrightStar& star : brightStarList) {
    const int mag = BrightMagnitude(star);
    // The magnitude limit holds only below zoom level 2; from level 2 every shown star is drawn.
    if (zoomLevel < 2 && mag > starLimit) continue;
    if (star.hidden != 0) continue;
    int x = star.screenX;
    const int y = star.screenY;
    // On the Horizon View, a star outside the window is moved by one wrap width before the bounds
    // test.
    if (horizonView) {
      if (x < left) x -= wrap;
      else if (x > right) x += wrap;
    }
    if (x < left || x > right || y < top || y > bottom) continue;
    // At screen scale 1, each star takes the sprite one column further than its magnitude alone
    // gives.
    DrawStar(target, zoomLevel, mag + (scale == 1 ? 1 : 0), star.colour, x, y);
    shown.push_back(Shown{&star, x, y});
  }
  // The labels after every star, the brightest's first: a label that would
  // cover one drawn before is left out, so a fainter star gives way. A star's
  // own letter, number and name may touch each other.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Shown& a, const Shown& b) { return a.star->magnitude < b.star->magnitude; });
  // Label groups are numbered from 1, and group 0 is set back after the last star.
  int group = 0;
  for (const Shown& s : shown) {
    const BrightStar& star = *s.star;
    const int x = s.x, y = s.y;
    SetLabelGroup(++group);
    const char g = star.greek;
    if (g != 0) {
      bool show = false;
      // Greek letters always show from zoom 7. At zoom 6 they need star symbols and a scale other
      // than 1. At zooms 3 to 5 only 'a' and 'b' show, and none show below zoom 3.
      if (zoomLevel >= 7) show = true;
      else if (zoomLevel == 6) show = prefs.chartStarSymbols && scale != 1;
      else if (zoomLevel >= 3) show = prefs.chartStarSymbols && scale != 1 && (g == 'a' || g == 'b');
      if (show) DrawSymbolChar(g, x - 5 * scale, y - 2 * scale);
    }
    // The name, else the Flamsteed number in its place (both start beside
    // the star: the number would lie under the name).
    bool nameShown = false;
    if (prefs.chartObjNames) {
      // half counts half magnitudes. Names show below 1.5 at any zoom, below 2.0 from zoom 2,
      // below 2.5 from zoom 3 and for all stars from zoom 7. A 2.2 star (35 sixteenths, half 4) is
      // named from zoom 3.
      const int half = star.magnitude >> 3;
      bool named = zoomLevel >= 7 || half < 3 || (zoomLevel >= 2 && half < 4) || (zoomLevel >= 3 && half < 5);
      if (named && CrossRefSearch(28, star.hr, nullptr, nullptr, 0, name, sizeof name) && name[0] != 0) {
        int old = SetDrawFont(fontStd);
        DrawTextSmall(name, static_cast<int>(std::strlen(name)), x + 2, y + 3);
        SetDrawFont(old);
        nameShown = true;
      }
    }
    if (!nameShown && zoomLevel >= 7 && prefs.chartStarSymbols && star.flamsteed != 0) {
      char text[8];
      int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(star.flamsteed));
      int old = SetDrawFont(fontSmall);
      DrawTextSmall(text, n, x + 2 * scale, y);
      SetDrawFont(old);
    }
  }
  SetLabelGroup(0);
}

namespace {

// The default star of HR number hr, nullptr when the list has none shown.
const BrightStar* DefaultStarOfHr(int hr, int small) {
  // The default list is loaded for small first. The binary search over its first kDefaultStarCount
  // entries needs ascending HR numbers, and a matching entry with negative hidden is never
  // returned.
  LoadDefaultStars(small);
  int low = 0, high = kDefaultStarCount - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const BrightStar& star = brightStarList[middle];
    if (star.hr == hr && star.hidden >= 0) return &star;
    if (hr < star.hr) high = middle - 1;
    else low = middle + 1;
  }
  return nullptr;
}

// The pieces of a star's label, left to right, each handed to piece(text,
// length, symbol) with the label's font set: its name; else its Flamsteed
// number, Greek letter (a symbol), the letter's index and the
// constellation's abbreviation; else its HR number.
template <class Piece>
void StarLabelPieces(int flamsteed, int greek, int greekIndex, int constellation, int hr, int small, Piece piece) {
  // The label font is set before any piece, so a measuring callback measures in the drawing font;
  // every exit restores the earlier font.
  const int old = SetDrawFont(small ? fontMedium : fontStd);
  char text[32];
  // A cross-reference name is the whole label.
  if (CrossRefSearch(28, hr, nullptr, nullptr, 0, text, sizeof text) && text[0] != 0) {
    piece(text, static_cast<int>(std::strlen(text)), false);
    SetDrawFont(old);
    return;
  }
  if (flamsteed != 0) piece(text, std::snprintf(text, sizeof text, "%d", flamsteed), false);
  if (greek != 0) {
    text[0] = static_cast<char>(greek);
    piece(text, 1, true);
    // The label font is set again so the text pieces after the symbol use it.
    SetDrawFont(small ? fontMedium : fontStd);
  }
  if (greekIndex != 0) piece(text, std::snprintf(text, sizeof text, "%d", greekIndex), false);
  // Flamsteed 58, letter 'a' and index 2 give "58", the symbol, "2", then a space and the
  // abbreviation, which is empty for an index outside the table. With neither number nor letter,
  // the label ends with "HR" and the number.
  if (flamsteed != 0 || greek != 0) {
    const char* abbr = constellation >= 0 && constellation < kConstellationCount ? constellationTable[constellation].abbr : "";
    piece(text, std::snprintf(text, sizeof text, " %s", abbr), false);
  } else {
    piece(text, std::snprintf(text, sizeof text, "HR%d", hr), false);
  }
  SetDrawFont(old);
}

}  // namespace

void DrawStarName(int hr, int x, int y, int small) {
  // A star that is not among the default stars is drawn as plain "HR" text in the current font.
  if (const BrightStar* star = DefaultStarOfHr(hr, small)) {
    DrawStarLabel(star->flamsteed, static_cast<unsigned char>(star->greek), star->greekIndex, star->constellation, hr, x,
                  y, small);
    return;
  }
  char text[16];
  int n = std::snprintf(text, sizeof text, "HR%d", hr);
  DrawTextPlain(text, n, x, y);
}

int StarNameWidth(int hr, int small) {
  int width = 0;
  if (const BrightStar* star = DefaultStarOfHr(hr, small)) {
    // Walks the pieces DrawStarLabel draws, counting a symbol as the width of "a", so the sum
    // equals DrawStarLabel's advance.
    StarLabelPieces(star->flamsteed, static_cast<unsigned char>(star->greek), star->greekIndex, star->constellation, hr,
                    small, [&](const char* text, int n, bool symbol) {
                      width += symbol ? CharsWidth("a", 1) : CharsWidth(text, n);
                    });
    return width;
  }
  char text[16];
  return CharsWidth(text, std::snprintf(text, sizeof text, "HR%d", hr));
}

void DrawStarLabel(int flamsteed, int greek, int greekIndex, int constellation, int hr, int x, int y, int small) {
  StarLabelPieces(flamsteed, greek, greekIndex, constellation, hr, small, [&](const char* text, int n, bool symbol) {
    // x advances by each piece's width, so the pieces follow each other without gaps.
    if (symbol) {
      DrawSymbolChar(text[0], x, y);
      x += CharsWidth("a", 1);
    } else {
      if (small) DrawTextSmall(text, n, x, y);
      else DrawTextPlain(text, n, x, y);
      x += CharsWidth(text, n);
    }
  });
}
