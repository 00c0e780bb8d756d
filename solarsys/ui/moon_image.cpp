/*
 * Builds and keeps the one lit-Moon picture in moonImageWindow, and writes the Moon map's two-line
 * heading. DrawMoonImage frees the previous picture before it loads the next. It then shades the
 * new one for the Sun's selenographic position at a local date and time, recolours it for night
 * mode and mirrors it if asked. FreeMoonImage releases the picture, directly or through the next
 * DrawMoonImage. The heading's second line comes from PreviousNewMoon, which is given a UT moment
 * converted from the local one.
 */
#include "solarsys/ui/moon_image.h"

#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/helpers_draw.h"
#include "app/services.h"
#include "astro/calendar.h"
#include "eclipse/phases.h"
#include "ephem/moon_seleno.h"
#include "platform/gfx/surface.h"
#include "solarsys/moon_picture.h"

// Freed by FreeMoonImage, which DrawMoonImage calls before it makes the next picture.
DrawWindow* moonImageWindow = nullptr;
// The side of the current picture in pixels; the map code scales 960-unit feature coordinates by
// it. It is set from the mode before loading, so it holds the requested size even when loading
// fails.
int moonImageSize = 480;

namespace {

constexpr int kMoonTileFirst = 6025;
constexpr int kMoonPlain = 6036;

// Assembles the 960-pixel map from a 3 by 3 grid of tiles: the tile in row r and column c
// (resource kMoonTileFirst + 3r + c) is copied at (320c, 320r). A tile that cannot be had is
// skipped, and its square stays as the new window holds it.
DrawWindow* MakeMap() {
  int error = 0;
  DrawWindow* map = CreateDibWindow(960, 960, 16, &error);
  if (map == nullptr) return nullptr;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // The tiles are decoded once and kept by the drawing layer.
      DrawWindow* tile = KeptResourcePicture(kMoonTileFirst + 3 * r + c);
      if (tile == nullptr) continue;
      const Rectangle all{0, 0, tile->width, tile->height};
      CopyRectangle(tile, map, &all, 320 * c, 320 * r, 0);
    }
  return map;
}

}  // namespace

void FreeMoonImage() {
  if (moonImageWindow != nullptr) DeleteDrawWindow(moonImageWindow);
  moonImageWindow = nullptr;
}

DrawWindow* DrawMoonImage(int mode, int year, int month, int day, int hour, int minute, int flipX, int flipY) {
  FreeMoonImage();
  // Frees the star sprites, when that service is set, before the large picture is made.
  if (chartServices.freeStarSprites) chartServices.freeStarSprites();
  moonImageSize = mode == 1 ? 320 : 960;
  DrawWindow* picture = mode == 1 ? LoadBitmapWindow16(kMoonPlain) : MakeMap();
  // The shading is given moonImageSize as the side, so a picture smaller than the requested size
  // is refused just like a missing one.
  if (picture == nullptr || picture->bitmap == nullptr || picture->width < moonImageSize ||
      picture->height < moonImageSize) {
    if (picture != nullptr) DeleteDrawWindow(picture);
    ShowAlert("offScreen Not enough memory", "");
    return nullptr;
  }
  // The date and time are local: the observer's GMT offset turns them into a Julian date. Only b0
  // and c0 of the Sun's selenographic position are used to shade the picture.
  const double jd = DateTimeToJD(year, month, day, hour, minute, 0, currentLocation.gmtOffset);
  double l0 = 0, b0 = 0, c0 = 0;
  MoonSelenographicSun(jd, &l0, &b0, &c0);
  // Rows go top first; the memory is bottom-up.
  uint16_t* top = platform::SurfaceRow(picture->bitmap, 0);
  // The stride is the distance from row 0 to row 1, so the shader steps from the top row downwards
  // through bottom-up memory. A 1-pixel picture gets a stride of 0.
  const int stride = moonImageSize > 1 ? static_cast<int>(platform::SurfaceRow(picture->bitmap, 1) - top) : 0;
  ShadeMoonPicture(top, stride, moonImageSize, b0, c0);
  if (prefs.nightMode) NightRecolor(picture);
  // Mirroring comes after shading and night recolouring. The window it returns replaces picture
  // and is the one kept.
  if (flipX || flipY) picture = MirrorBitmapWindow(picture, flipX, flipY);
  moonImageWindow = picture;
  return picture;
}

double PreviousNewMoon(int year, int month, int day, int hour, int minute) {
  const double jd = DateTimeToJD(year, month, day, hour, minute, 0, 0);
  int lunation = 0;
  // The first call starts one day back and also fills lunation. When that new Moon still falls
  // after the moment, lunation is stepped back one and passed in for the previous new Moon.
  AddDays(&year, &month, &day, -1);
  double newMoon =
      MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &lunation, true, day, month, year, hour, minute, nullptr);
  if (newMoon > jd) {
    --lunation;
    newMoon = MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &lunation, false, day, month, year, hour, minute, nullptr);
  }
  return newMoon;
}

void MoonPhaseInfoLines(const CivilTime& m, char* line1, int size1, char* line2, int size2) {
  // The moment is local, the new Moon's is UT: each says which.
  char date[32];
  FormatFootTime(line1, size1, m, true);
  int uy, um, ud, uh, umin, us;
  // The local moment is turned into UT (DateTimeToJD with the GMT offset, then back to calendar
  // fields), because PreviousNewMoon takes UT.
  JDToDate(DateTimeToJD(m.year, m.month, m.day, m.hour, m.minute, 0, currentLocation.gmtOffset), &uy, &um, &ud, &uh,
           &umin, &us);
  const double newMoon = PreviousNewMoon(uy, um, ud, uh, umin);
  int ny, nm, nd, nh, nmin, ns;
  JDToDateCarry(newMoon, &ny, &nm, &nd, &nh, &nmin, &ns);
  FormatDate(date, sizeof date, nd, nm, ny);
  std::snprintf(line2, static_cast<size_t>(size2), "New: %s %02d:%02d UT", date, nh, nmin);
}

void DrawMoonPhaseInfo(int y, const CivilTime& moment) {
  const platform::ColorRef oldText =
      SetTextColorRef(prefs.nightMode ? platform::MakeColorRef(GetNightRedLevel(), 0, 0) : platform::MakeColorRef(255, 255, 255));
  const platform::ColorRef oldBack = SetBackColor(platform::MakeColorRef(0, 0, 0));
  char line1[64], line2[64];
  MoonPhaseInfoLines(moment, line1, sizeof line1, line2, sizeof line2);
  const int oldFont = GetCurrentFontId();
  // Double-density screens draw the first line in the larger bold font. The second line always
  // uses fontStd and sits 14 scaled pixels lower.
  if (GetScreenScale() > 1) SetDrawFont(fontMediumBold);
  DrawTextSmall(line1, static_cast<int>(std::strlen(line1)), 0, y);
  SetDrawFont(fontStd);
  DrawTextSmall(line2, static_cast<int>(std::strlen(line2)), 0, y + static_cast<int>(14 * screenScaleY));
  SetDrawFont(oldFont);
  SetTextColorRef(oldText);
  SetBackColor(oldBack);
}
