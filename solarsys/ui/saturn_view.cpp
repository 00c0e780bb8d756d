/*
 * Draws Saturn's ring picture and five moons for one moment, and formats the ring tilt label.
 * DrawSaturnMoons gets the scene for the observer's time zone and Delta T and turns the moon
 * positions into pixel offsets and codes for callers such as the time strip. In modes 2 and 4 it
 * also paints a black panel with the ring bitmap cell chosen by the tilt, then the moons and a
 * legend, or the tilt text. Afterwards it restores the clip, text colour and font.
 */
#include "solarsys/ui/saturn_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/helpers_draw.h"
#include "astro/deltat.h"
#include "chart/stars.h"
#include "solarsys/saturn_rings.h"

void SaturnTiltText(char* out, int size, double tiltDeg) {
  // Rounded to tenths of the absolute tilt: 26.96 gives 270 and prints 27.0 with N face, and any
  // tilt under 0.05 in size prints edge-on.
  const long tenths = std::lround(std::fabs(tiltDeg) * 10.0);
  const char* face = tenths == 0 ? "edge-on" : tiltDeg > 0 ? "N face" : "S face";
  std::snprintf(out, static_cast<std::size_t>(size), "Tilt %ld.%ld\xB0 %s", tenths / 10, tenths % 10, face);
}

void DrawSaturnMoons(int year, int month, int day, int hour, int minute, int x, int y, int w, int h, double outX[5],
                     double outY[5], int codes[5], int mode, const int colours[5], int flipX, int flipY) {
  SaturnRingScene scene;
  SaturnRingsAt(year, month, day, hour, minute, currentLocation.gmtOffset, DeltaT(year, month, day), &scene);
  const double B = scene.tilt, absB = std::fabs(B);
  const int scale = GetScreenScale();
  // Offsets are scene coordinates times this factor, which grows with the screen scale, negated
  // and then signed by flipX and flipY.
  const double s = scale * 3.52685;
  int code[5] = {};
  for (int k = 0; k < 5; ++k) {
    // Only modes 0 and 2 fill the codes; in other modes code stays 0 and codes is not written.
    if (mode == 0 || mode == 2) {
      if (outX) outX[k] = -flipX * scene.x[k] * s;
      if (outY) outY[k] = -flipY * scene.y[k] * s;
      code[k] = SaturnMoonDiskCode(scene, k);
      if (codes) codes[k] = code[k];
    } else {
      // A tilt of -10 at scale 1 gives -3.0 * 0.5 * 10 = -15.
      if (outX) outX[k] = static_cast<int>((B < 0 ? -3.0 : 3.0) * scale * 0.5 * absB);
      if (outY) outY[k] = 0;
    }
  }
  if (mode != 2 && mode != 4) return;

  const int cx = x + w / 2, cy = y + h / 2;
  const bool big = scale > 1;
  const int oldFont = currentFontId;
  if (big) SetDrawFont(4);
  const platform::ColorRef oldText = SetTextColorRef(platform::MakeColorRef(0, 0, 0));
  const Rectangle area{x, y, w, h};
  SetForeColor(platform::MakeColorRef(0, 0, 0));
  FillRectangle(&area, 0);
  ClipRectangle(&area);
  SetBackColor(platform::MakeColorRef(0, 0, 0));
  // The column comes from the tilt; row 0 or 15 picks the upper or lower half of the ring bitmap,
  // swapped when the view is flipped vertically.
  const int column = SaturnRingCell(B);
  int row = B > 0 ? 0 : 15;
  if (flipY < 0) row = 15 - row;
  static const char kLabels[5][3] = {"E", "Te", "D", "R", "Ti"};
  static const char kNames[5][10] = {"Enceladus", "Tethys", "Dione", "Rhea", "Titan"};
  auto moon = [&](int k, bool star) {
    const int mx = cx + static_cast<int>(-flipX * scene.x[k] * s), my = cy + static_cast<int>(-flipY * scene.y[k] * s);
    SetTextColorRef(static_cast<platform::ColorRef>(colours[k]));
    DrawTextSmall(kLabels[k], static_cast<int>(std::strlen(kLabels[k])), mx + 3, my);
    if (!star && scale == 1)
      DrawResBitmap(4038, mx, my);
    else
      DrawStar(GetDrawWindow(), 6, 5, 3 * k - 3, mx, my);
  };
  // Moons with code 5 are drawn before the rings, so the rings paint over them; the rest come
  // after as stars.
  if (mode == 2)
    for (int k = 0; k < 5; ++k)
      if (code[k] == 5) moon(k, false);
  DrawWindow* rings = LoadBitmapWindow16(6008);
  if (rings != nullptr) {
    const Rectangle cell{32 * column, row, 32, 15};
    // The 32 by 15 cell is centred on the panel.
    CopyRectangle(rings, GetDrawWindow(), &cell, cx - 16, cy - 7, 4);
    DeleteDrawWindow(rings);
  }
  if (mode == 4) {
    char text[32];
    SaturnTiltText(text, sizeof text, B);
    SetTextColorRef(static_cast<platform::ColorRef>(colours[0]));
    DrawTextSmall(text, static_cast<int>(std::strlen(text)), x + 1, y + 2);
  } else {
    int lx = 1;
    for (int k = 0; k < 3; ++k) {
      const int len = static_cast<int>(std::strlen(kNames[k]));
      SetTextColorRef(static_cast<platform::ColorRef>(colours[k]));
      DrawTextSmall(kNames[k], len, lx, y + 2);
      lx += CharsWidth(kNames[k], len) + 4;
    }
    // Rhea ends 4 pixels inside the right edge, and Titan ends 4 pixels left of Rhea.
    const int rhea = w - 4 - CharsWidth(kNames[3], 4);
    SetTextColorRef(static_cast<platform::ColorRef>(colours[3]));
    DrawTextSmall(kNames[3], 4, rhea, y + 2);
    SetTextColorRef(static_cast<platform::ColorRef>(colours[4]));
    DrawTextSmall(kNames[4], 5, rhea - 4 - CharsWidth(kNames[4], 5), y + 2);
    for (int k = 0; k < 5; ++k)
      if (code[k] != 5) moon(k, true);
  }
  // The clip, text colour and font are restored, but the fore and back colours stay black.
  ClipToWindow();
  SetTextColorRef(oldText);
  if (big) SetDrawFont(oldFont);
}
