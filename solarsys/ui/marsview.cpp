/*
 * Draws the Mars page of the planet view and the Mars map pieces. MarsViewPage fills its area with
 * an optional orientation disk, the rotated globe, the Phobos and Deimos panel and the axis and
 * meridian lines. It remembers the globe centre for MarsGlobeCentre and resets
 * sphereView.mirrorMode afterwards. The map is two pictures tiled four times across so it wraps;
 * DrawMapBitmap clamps the scroll it is given, and the name, label and info functions place text
 * from that scroll. LabelMarsFeatureAt projects features through the sphere matrix left by the
 * last globe draw, so the globe must be drawn first.
 */
#include "solarsys/ui/marsview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "astro/calendar.h"
#include "astro/fastsin.h"
#include "astro/numtext.h"
#include "catalog/database.h"
#include "catalog/images.h"
#include "catalog/objects.h"
#include "chart/stars.h"
#include "solarsys/mars.h"
#include "solarsys/services.h"
#include "solarsys/sphere.h"
#include "solarsys/ui/planetdisk.h"

using platform::ColorRef;
using platform::MakeColorRef;

namespace {

// Loaded on first use by DrawRotatedSprite; a failed load is retried on each call until it
// succeeds.
DrawWindow* spriteStrip = nullptr;
// Globe centre from the most recent MarsViewPage; zero before the first.
int globeX = 0, globeY = 0;

// Scale truncated to a whole pixel count, used as a one-scaled-pixel offset.
int IntSX() { return static_cast<int>(screenScaleX); }
int IntSY() { return static_cast<int>(screenScaleY); }

void Text(const char* s, int x, int y) { DrawChars(s, static_cast<int>(std::strlen(s)), x, y); }

ColorRef PageTextColour() {
  return prefs.nightMode > 0 ? MakeColorRef(GetNightRedLevel(), 0, 0) : MakeColorRef(230, 200, 0);
}

struct KindText {
  const char* info;
  const char* prefix;
};
// Indexed by the record's kind value (0 to 9); info formats the size in km, and prefix starts the
// picture key.
const KindText kKinds[10] = {{"Cavus %d km ", "cavus_"},         {"Mons %d km ", "mons_"},
                             {"Crater %d km ", "crater_"},       {"Planitia %d km ", "planitia_"},
                             {"Planum %d km ", "planum_"},       {"Landing %d km ", "landing_"},
                             {"Catena %d km ", "catena_"},       {"Chasma %d km ", "chasma_"},
                             {"Rupes %d km ", "rupes_"},         {"Terra %d km ", "terra_"}};

// Puts back the standard font and black ink, with a background that follows night mode.
void RestoreDrawing() {
  SetDrawFont(fontStd);
  SetForeColor(MakeColorRef(0, 0, 0));
  SetTextColorRef(MakeColorRef(0, 0, 0));
  SetBackColor(prefs.nightMode > 0 ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255));
}

}  // namespace

void MarsFeatureName(const MarsFeatureRecord& feature, char out[21]) {
  // The stored name need not end in a terminator, so it is copied and terminated here; out must
  // hold one byte more than the field.
  std::memcpy(out, feature.name, sizeof feature.name);
  out[sizeof feature.name] = '\0';
}

// The key is the kind prefix plus the first word of the name: "Olympus Mons" of the Mons kind
// gives "mons_Olympus". Names with slashes, backslashes or ".." are refused, as is an empty first
// word; a kind outside 0 to 9 gets no prefix.
bool MarsFeaturePictureKey(const MarsFeatureRecord& feature, char* out, int outSize) {
  char name[21];
  MarsFeatureName(feature, name);
  char* blank = std::strchr(name, ' ');
  if (blank) *blank = '\0';
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..") || name[0] == '\0') return false;
  const char* prefix = feature.kind >= 0 && feature.kind <= 9 ? kKinds[feature.kind].prefix : "";
  std::snprintf(out, static_cast<size_t>(outSize), "%s%s", prefix, name);
  return true;
}

bool MarsFeatureNamedOnMap(const MarsFeatureRecord& feature) {
  // Plains and plateaus need a size of at least 1000 and lands at least 500; all other kinds are
  // never named on the map.
  if (feature.kind == kMarsPlanitia || feature.kind == kMarsPlanum) return feature.size >= 1000;
  if (feature.kind == kMarsTerra) return feature.size >= 500;
  return false;
}

void MarsViewPage(int x, int y, int w, int h, int year, int month, int day, int hour, int minute,
                  const ColorRef moonColours[2], int mirrorMode) {
  float cm = 0, p = 0, de = 0, diameter = 0;
  const bool placed = MarsPhysicalEphemeris(year, month, day, hour, minute, &cm, &p, &de, &diameter);
  const Rectangle area{x, y, w, h};
  SetForeColor(MakeColorRef(0, 0, 0));
  FillRectangle(&area, 0);
  // The globe drawing reads the mirror mode from sphereView, so it is set for this page and
  // cleared before each return.
  sphereView.mirrorMode = static_cast<int16_t>(mirrorMode);
  if (GetScreenScale() > 1) SetDrawFont(fontMedium);
  const ColorRef text = PageTextColour();
  // Without Mars's place there is no globe, moons or angles: the reason line replaces them.
  if (!placed) {
    // No place of Mars, no globe, moons or angles: the reason instead.
    const char* reason = BodyNotComputedReason(kBodyMars, year, month, day, hour, minute, 0);
    char line[48];
    std::snprintf(line, sizeof line, "Mars: %s", reason != nullptr ? reason : "not computed");
    SetTextColorRef(text);
    SetBackColor(MakeColorRef(0, 0, 0));
    Text(line, x + 5, y + SY(5) + IntSY());
    RestoreDrawing();
    sphereView.mirrorMode = 0;
    return;
  }

  int t = SY(5);
  // Only a tall area gets the orientation disk in its top SY(84); the globe heading moves down by
  // that much.
  if (h > SY(240)) {
    t = SY(84);
    DrawPlanetDisk(x, y, w / 2, t, 0.0f, p, de, -static_cast<float>(SX(25)), 0);
    if (GetScreenScale() > 1) SetDrawFont(fontMedium);
    SetTextColorRef(text);
    SetBackColor(MakeColorRef(0, 0, 0));
    Text("Orientation:", x + IntSX(), y + IntSY());
  }
  SetTextColorRef(text);
  SetBackColor(MakeColorRef(0, 0, 0));
  Text("View of Mars:", x + 5, y + t + IntSY());
  globeX = x + SX(80);
  // Stored for MarsGlobeCentre, which tap handling uses with LabelMarsFeatureAt.
  globeY = y + t + SY(84) + SY(13);
  DrawWindow* target = GetDrawWindow();
  DrawSphereMap(target ? target->dc : nullptr, kMapMars, globeX, globeY, cm, -p, de, static_cast<float>(SY(60)),
                1.0f);

  SetTextColorRef(text);
  Text("Satellite positions:", x + w / 2, y + IntSY());
  double xs[2], ys[2];
  int visible[2];
  // Modes 1 and 2 mirror the panel left to right, and modes 2 and 3 top to bottom.
  DrawMarsSatellites(year, month, day, hour, minute, x + w / 2, y + IntSY() + SY(13), w / 2, 120, xs, ys, visible, 1,
                     moonColours, mirrorMode == 1 || mirrorMode == 2 ? -1 : 1,
                     mirrorMode == 2 || mirrorMode == 3 ? -1 : 1);

  // DrawMarsSatellites ends by restoring the standard font, so the medium font is set again on
  // scaled screens.
  if (GetScreenScale() > 1) SetDrawFont(fontMedium);
  SetTextColorRef(text);
  SetBackColor(MakeColorRef(0, 0, 0));
  char value[kFormatDoubleSize], line[64];
  FormatDouble(value, p + 0.05, 1);
  std::snprintf(line, sizeof line, "Axis (\xB0): %s", value);
  // The axis and meridian lines fill the last two text rows of the area.
  Text(line, x + w / 2 + 49, y + h - 2 * SY(13));
  FormatDouble(value, cm + 0.05, 1);
  std::snprintf(line, sizeof line, "Meridian Long. (\xB0): %s", value);
  Text(line, x + w / 2, y + h - SY(13));
  RestoreDrawing();
  sphereView.mirrorMode = 0;
}

void MarsGlobeCentre(int* cx, int* cy) {
  if (cx) *cx = globeX;
  if (cy) *cy = globeY;
}

void DrawMarsSatellites(int year, int month, int day, int hour, int minute, int x, int y, int w, int h, double xs[2],
                        double ys[2], int visible[2], int draw, const ColorRef colours[2], int flipX, int flipY) {
  // Positions are computed and flipped even when draw is clear, so callers can use xs and ys
  // alone.
  const double jd = DateTimeToJD(year, month, day, hour, minute, 0, currentLocation.gmtOffset);
  MarsView view;
  MarsViewGeometry(jd, &view);
  const bool placed = MarsMoonPositions(jd, &view, xs, ys, visible, GetScreenScale());
  for (int k = 0; k < 2; ++k) {
    xs[k] *= flipX;
    ys[k] *= flipY;
  }
  if (!draw) return;
  const int cx = x + w / 2, cy = y + h / 2;
  const Rectangle area{x, y, w, h};
  SetForeColor(MakeColorRef(0, 0, 0));
  FillRectangle(&area, 0);
  ClipRectangle(&area);
  SetBackColor(MakeColorRef(0, 0, 0));
  // Without Mars's place, only the reason is written, and drawing state is reset as on the normal
  // path.
  if (!placed) {
    // No place of Mars, no moons: the reason instead.
    const char* reason = BodyNotComputedReason(kBodyMars, year, month, day, hour, minute, 0);
    SetTextColorRef(colours[0]);
    Text(reason != nullptr ? reason : "not computed", x + SX(5), y);
    SetTextColorRef(MakeColorRef(0, 0, 0));
    SetForeColor(MakeColorRef(255, 255, 255));
    SetBackColor(MakeColorRef(255, 255, 255));
    SetDrawFont(fontStd);
    ClipToWindow();
    return;
  }
  SetTextColorRef(colours[0]);
  Text("Phobos", x + SX(5), y);
  SetTextColorRef(colours[1]);
  Text("Deimos", x + SX(55), y);
  auto moon = [&](int k) {
    const int mx = cx + static_cast<int>(xs[k]), my = cy + static_cast<int>(ys[k]);
    SetTextColorRef(colours[k]);
    // The moon's letter beside its mark, on the left when the right side
    // has no room for it.
    const char* letter = k == 0 ? "P" : "D";
    const int width = CharsWidth(letter, 1);
    // For example, a mark at the right edge gets its letter on its left; otherwise the letter
    // starts at the mark.
    Text(letter, mx + width + SX(1) > x + w ? mx - width - SX(1) : mx, my + 2);
    DrawStar(GetDrawWindow(), 5, 6, -3, mx, my);
  };
  // Hidden moons are drawn before the planet sprite so it covers them; visible moons are drawn
  // after it.
  for (int k = 0; k < 2; ++k)
    if (!visible[k]) moon(k);
  // The 22×20 sprite is offset 10 pixels up and left of the panel centre.
  DrawRotatedSprite(cx - 10, cy - 10, static_cast<int>(view.centralMeridian));
  for (int k = 0; k < 2; ++k)
    if (visible[k]) moon(k);
  SetTextColorRef(MakeColorRef(0, 0, 0));
  SetForeColor(MakeColorRef(255, 255, 255));
  SetBackColor(MakeColorRef(255, 255, 255));
  SetDrawFont(fontStd);
  ClipToWindow();
}

int RotatedSpriteFrame(int angle) {
  // Brings the angle into 0 to 359, then one frame per 15°, 24 frames in all: −20 becomes 340,
  // frame 22.
  int a = angle % 360;
  if (a < 0) a += 360;
  return a / 15;
}

int DrawRotatedSprite(int x, int y, int angle) {
  if (spriteStrip == nullptr) spriteStrip = LoadBitmapWindow16(kMarsSpriteBitmap);
  if (spriteStrip == nullptr) return 0;
  const Rectangle cell{RotatedSpriteFrame(angle) * 22, 0, 22, 20};
  CopyRectangle(spriteStrip, GetDrawWindow(), &cell, x, y, 0);
  return 1;
}

void FreeRotatedSprite() {
  if (spriteStrip != nullptr) DeleteDrawWindow(spriteStrip);
  spriteStrip = nullptr;
}

void DrawMapBitmap(int bitmapId, const Rectangle* rect, int* scrollX, int* scrollY) {
  const int w = SX(320), h = SY(320);
  ClipRectangle(rect);
  int top = rect->y + *scrollY;
  // Vertically, the picture's bottom may not rise above the rectangle's bottom, and its top may
  // not go below row 0.
  if (top + h < rect->y + rect->height) top = rect->y + rect->height - h;
  if (top > 0) top = 0;
  int left = rect->x + *scrollX;
  // Horizontally, the two and a half picture widths from left must cover the rectangle, and left
  // may not pass one picture width. With w 320, x 0 and width 320, a scroll of 500 becomes 320 and
  // −900 becomes −480.
  if (left + 2 * w + w / 2 - rect->x < rect->width) left = rect->width - 2 * w - w / 2 + rect->x;
  if (left > w) left = w;
  *scrollX = left - rect->x;
  *scrollY = top - rect->y;
  DrawWindow* west = KeptResourcePicture(bitmapId);
  DrawWindow* east = KeptResourcePicture(bitmapId + 1);
  platform::Dc* dc = GetDrawDC();
  auto put = [&](DrawWindow* pic, int at) {
    if (pic == nullptr || dc == nullptr) return;
    platform::StretchBlt(dc, at, top, w, h, pic->dc, 0, 0, pic->width, pic->height);
  };
  // East, west, east, west from one width left of left, so the map wraps on either side.
  put(east, left - w);
  put(west, left);
  put(east, left + w);
  put(west, left + 2 * w);
  ClipToWindow();
}

void DrawMarsFeatureNames(const Rectangle* rect, int scrollX, int scrollY) {
  ClipRectangle(rect);
  SetBackColor(MakeColorRef(0, 0, 0));
  const int count = NumMarsRecords();
  const int span = SX(320);
  const bool night = prefs.nightMode > 0;
  // Night texts in the night red: the map itself is recoloured red.
  const ColorRef light = night ? MakeColorRef(GetNightRedLevel(), 0, 0) : MakeColorRef(240, 240, 240);
  const ColorRef nearCap = night ? light : MakeColorRef(0, 0, 0);
  const int margin = SX(2);
  // A name stays whole inside the map: one that would run past a side moves
  // in, one that would fall on a name already written is left out. The
  // plains and plateaus are named before the lands.
  std::vector<Rectangle> placed;
  // Pass 0 places plains and plateaus, pass 1 lands, so lands are the ones left out where names
  // collide.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < count; ++i) {
      MarsFeatureRecord rec;
      if (!GetMarsRecord(i, &rec) || !MarsFeatureNamedOnMap(rec)) continue;
      if ((rec.kind == kMarsTerra) != (pass == 1)) continue;
      SetDrawFont(rec.kind == kMarsTerra ? fontMedium : fontMediumBold);
      // On scaled screens, names near the top of the map use the near-cap colour, black by day.
      SetTextColorRef(rec.mapY < 10 && GetScreenScale() != 1 ? nearCap : light);
      char name[21];
      MarsFeatureName(rec, name);
      const int len = static_cast<int>(std::strlen(name));
      const int width = CharsWidth(name, len);
      // Worked in half pixels: hx is wrapped into one picture width, and x = 2·hx − width/2
      // centres the name on its feature.
      int hx = (scrollX + static_cast<int>(rec.mapX * screenScaleX)) / 2;
      if (hx < 0) hx += span;
      if (hx > span) hx -= span;
      int x = 2 * (hx - width / 4);
      const int y = 2 * ((scrollY + 2 * rect->y - 2) / 2 + static_cast<int>(rec.mapY * screenScaleY) / 2);
      const int lineHeight = GetDrawDC() != nullptr ? platform::GetTextMetrics(GetDrawDC()).height : 0;
      const int height = lineHeight > 0 ? lineHeight : SY(13);
      if (y + height <= rect->y || y >= rect->y + rect->height) continue;
      if (x + width / 2 < rect->x || x + width / 2 >= rect->x + rect->width) continue;  // its feature is off the map
      // Names wider than the rectangle less its margins are not moved in.
      if (width + 2 * margin <= rect->width)
        x = std::clamp(x, rect->x + margin, rect->x + rect->width - margin - width);
      const Rectangle box{x, y, width, height};
      bool free = true;
      // Overlap test with a horizontal margin between names; any clash leaves the new name out.
      for (const Rectangle& other : placed)
        if (box.x < other.x + other.width + margin && other.x < box.x + box.width + margin &&
            box.y < other.y + other.height && other.y < box.y + box.height) {
          free = false;
          break;
        }
      if (!free) continue;
      placed.push_back(box);
      DrawChars(name, len, x, y);
    }
  SetDrawFont(fontStd);
  ClipToWindow();
}

void MarsFeatureInfo(const MarsFeatureRecord* feature, int scrollX, int scrollY, const Rectangle* rect) {
  if (feature == nullptr) return;
  const int span = SX(640);
  // Wraps into the visible width using the full two-picture span of SX(640).
  int px = scrollX + static_cast<int>(feature->mapX * screenScaleX);
  if (px < 0) px += span;
  if (px > rect->width) px -= span;
  const int py = scrollY + static_cast<int>(feature->mapY * screenScaleY) + rect->y;

  char label[24];
  char name[21];
  MarsFeatureName(*feature, name);
  std::snprintf(label, sizeof label, " %s", name);
  const int len = static_cast<int>(std::strlen(label));
  const ColorRef stat = platform::GetSysColor(platform::kColorStatic);
  SetForeColor(stat);
  SetBackColor(stat);
  SetTextColorRef(platform::GetSysColor(platform::kColorWindowText));
  // The leader line goes down for features in the top SY(60) of the page, otherwise up. The label
  // is then written below the line's end, or one more row up so it sits above it.
  const int dy = py <= SY(60) ? SY(13) : -SY(13);
  int lx = px + SX(5);
  const int width = CharsWidth(label, len);
  // A label that would run past the right edge is right-aligned, and its line slants back towards
  // it.
  if (lx + width > rect->width) {
    DrawLine(px, py, lx - SX(10), py + dy);
    lx = rect->width - SX(5) - width;
  } else {
    DrawLine(px, py, lx, py + dy);
  }
  DrawChars(label, len, lx, dy > 0 ? py + dy : py + 2 * dy);

  // An unknown kind gets the name label only, with no info band.
  if (feature->kind < 0 || feature->kind > 9) return;
  Rectangle band{rect->x, rect->y + rect->height - SY(13), rect->width, SY(13)};
  // The band moves to the top when the feature lies in the bottom band of a short page.
  if (py > band.y && rect->height < SX(240)) band.y = rect->y;
  EraseRectangle(&band, 0);

  char key[48];
  // The picture button is only shown here, when an image exists for the key; it is never hidden
  // here.
  if (MarsFeaturePictureKey(*feature, key, sizeof key) && GetObjectImage(key, 3, 0) && currentFormWnd)
    Show(currentFormWnd, kMarsPictureButton, 1);

  SetDrawFont(fontMediumBold);
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  char text[64], value[kFormatDoubleSize];
  std::snprintf(text, sizeof text, kKinds[feature->kind].info, feature->size);
  Text(text, band.x + IntSX(), band.y + IntSX());
  FormatDouble(value, std::fabs(feature->latitude), 1);
  std::snprintf(text, sizeof text, "Lat:%s\xB0%s", value, feature->latitude < 0 ? "S" : "N");
  Text(text, band.x + SX(100), band.y + IntSX());
  FormatDouble(value, std::fabs(feature->longitude), 1);
  std::snprintf(text, sizeof text, "Long:%s\xB0%s", value, feature->longitude < 0 ? "W" : "E");
  Text(text, band.x + SX(163), band.y + IntSX());
  SetDrawFont(fontStd);
}

// Returns 1 for any feature even when no key can be made or no picture service is set; 0 only for
// null.
int ShowMarsFeaturePicture(const MarsFeatureRecord* feature) {
  if (feature == nullptr) return 0;
  char key[48];
  if (MarsFeaturePictureKey(*feature, key, sizeof key) && solarsysServices.showMarsPicture)
    solarsysServices.showMarsPicture(key);
  return 1;
}

int LabelMarsFeatureAt(MarsFeatureRecord* buffer, int cx, int cy, int tapX, int tapY) {
  if (buffer == nullptr) return 0;
  const int count = NumMarsRecords();
  const int16_t* E = sphereView.matrix;
  // Fixed-point product with 11 fractional bits, as used by the sines, cosines and sphereView
  // matrix.
  auto q11 = [](int32_t a, int32_t b) { return (a * b) >> 11; };
  for (int i = 0; i < count; ++i) {
    if (!GetMarsRecord(i, buffer)) continue;
    // Only plains, plateaus and lands can be labelled by a tap.
    if (buffer->kind != kMarsPlanitia && buffer->kind != kMarsPlanum && buffer->kind != kMarsTerra) continue;
    int16_t cl, sl, cp, sp;
    FastSinCos(static_cast<int>(buffer->longitude) * 36, &cl, &sl);
    FastSinCos(static_cast<int>(buffer->latitude) * 36, &cp, &sp);
    const int32_t qx = q11(cp, sl), qy = q11(cp, cl), qz = -sp;
    const int16_t d = static_cast<int16_t>(q11(E[8], qx) + q11(E[7], qy) + q11(E[4], qz));
    // A positive depth puts the feature on the far side of the globe, so it is skipped.
    if (d > 0) continue;
    const int16_t u = static_cast<int16_t>(q11(E[1], qx) + q11(E[6], qy) + q11(E[5], qz));
    const int16_t v = static_cast<int16_t>(q11(E[2], qx) + q11(E[3], qy) + q11(E[0], qz));
    const int x = cx + q11(u, sphereView.scaleX), y = cy + q11(v, sphereView.scaleY);
    // The first feature within 15 scaled pixels of the tap in both directions is labelled and
    // stays in buffer. With none, 0 is returned and buffer holds the last record read.
    if (std::abs(x - tapX) >= SX(15) || std::abs(y - tapY) >= SY(15)) continue;
    SetTextColorRef(MakeColorRef(255, 255, 255));
    SetBackColor(MakeColorRef(0, 0, 0));
    if (GetScreenScale() > 1) SetDrawFont(fontMediumBold);
    char name[21];
    MarsFeatureName(*buffer, name);
    Text(name, x, y);
    RestoreDrawing();
    return 1;
  }
  return 0;
}

void NopPlanetView(int) {}
