/*
 * Draws the small pictures that several forms share: point circles and disks, the visibility gauge
 * of an object's bitmap button with its caption, a twelve-month visibility strip and a 24-hour bar
 * of an object's day. Colours follow prefs.nightMode, with reds derived from GetNightRedLevel at
 * night and fixed yellows by day. Each drawing routine that changes the foreground, font or text
 * colour keeps a SavedLook on its stack, so the caller's settings return when it ends. The gauge
 * turns a difficulty value into one step 0..4 that picks both the bitmap and the caption text.
 */
#include "app/widgets.h"

#include <cmath>
#include <cstring>

#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/formlayout.h"
#include "app/forms.h"
#include "astro/riseset.h"

using platform::ColorRef;
using platform::MakeColorRef;

// Per month, a transit later than the evening hour or earlier than the morning hour counts as a
// night transit; in June a transit at 23h (past 22) is marked.
const float yearChartEvening[12] = {17.5f, 18, 19, 20, 21, 22, 22, 21, 20, 19, 18, 17.5f};
const float yearChartMorning[12] = {7.5f, 7, 6.5f, 6, 5.5f, 5, 5, 5.5f, 6, 6.5f, 7, 7.5f};

// Copied whole into sysColorSaved by ApplyColorPreset, one entry per system-colour slot.
const ColorRef sysColorPreset2003[kSysColorSlots] = {
    0xc0c0c0, 0x000000, 0x990000, 0x808080, 0xffffff, 0xffffff, 0x000000, 0x000000, 0x000000,
    0xffffff, 0x990000, 0xc0c0c0, 0xffffff, 0x990000, 0xffffff, 0xc0ccd9, 0x808080, 0x808080,
    0x000000, 0xffffff, 0xffffff, 0x000000, 0xffffff, 0x000000, 0xccffff, 0xffffff, 0x000000,
    0xf69a4f, 0xc0c0c0, 0x000000, 0xc0ccd9, 0x808080, 0xffffff, 0xffffff};
const ColorRef sysColorPreset2005[kSysColorSlots] = {
    0xe9dcc9, 0x000000, 0xd39137, 0xd5b68d, 0xffffff, 0xffffff, 0x000000, 0x7f4e0c, 0x000000,
    0xffffff, 0x990000, 0xc0c0c0, 0xffffff, 0xd39137, 0xffffff, 0xe9dcc9, 0x808080, 0xbfbfbf,
    0x000000, 0xffffff, 0xffffff, 0x000000, 0xffffff, 0x000000, 0xccffff, 0xffffff, 0x000000,
    0xf69a4f, 0xc0c0c0, 0x000000, 0xe9dcc9, 0x808080, 0xffffff, 0xffffff};

namespace {

const char* const kMonthLetters[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
constexpr ColorRef kMarkerColor = MakeColorRef(200, 0, 0);

ColorRef BaseColor() {
  return prefs.nightMode != 0 ? MakeColorRef(GetNightRedLevel(), 0, 0) : MakeColorRef(255, 255, 180);
}
// At night the red level is shifted by 205 modulo 256, so it differs from BaseColor: level 100
// gives 49, level 60 gives 9.
ColorRef MarkedColor() {
  return prefs.nightMode != 0 ? MakeColorRef((GetNightRedLevel() + 205) % 256, 0, 0) : MakeColorRef(249, 210, 20);
}

// Leaves the foreground set to colour; the drawing routines rely on SavedLook to restore it.
void FillWith(ColorRef colour, int x, int y, int width, int height) {
  SetForeColor(colour);
  Rectangle r{x, y, width, height};
  FillRectangle(&r, 0);
}

// The caller's foreground, font and text colour come back at the end.
struct SavedLook {
  ColorRef fore = foreColorRef;
  int font = GetCurrentFontId();
  ColorRef text = GetDrawDC() ? GetDrawDC()->textColor : 0;
  ~SavedLook() {
    if (fore != kNoColor) SetForeColor(fore);
    SetDrawFont(font);
    if (GetDrawDC()) platform::SetTextColor(GetDrawDC(), text);
  }
};

void DrawLabel(const char* text, int x, int y) {
  platform::Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  // The background mode follows transparentText only for this text and is put back afterwards.
  platform::BkMode old = platform::SetBkMode(dc, transparentText ? platform::BkMode::Transparent : platform::BkMode::Opaque);
  DrawChars(text, static_cast<int>(strlen(text)), x, y);
  platform::SetBkMode(dc, old);
}

// Brings a finite hour into 0..24: -1.5 gives 22.5, 25 gives 1; a non-finite value passes through
// so DrawDayTimeBar can detect it.
double Wrap24(double h) {
  if (!std::isfinite(h)) return h;
  h = std::fmod(h, 24.0);
  if (h < 0) h += 24.0;
  return h;
}

}  // namespace

// Midpoint circle: each step plots the eight symmetric points, and the decision value d says when
// y moves one pixel inwards; the last parameter is unused.
void DrawCircle(int cx, int cy, int radius, int) {
  if (radius < 0) return;
  int x = 0, y = radius, d = 3 - 2 * radius;
  while (x <= y) {
    DrawPixel(cx + x, cy + y);
    DrawPixel(cx - x, cy + y);
    DrawPixel(cx + x, cy - y);
    DrawPixel(cx - x, cy - y);
    DrawPixel(cx + y, cy + x);
    DrawPixel(cx - y, cy + x);
    DrawPixel(cx + y, cy - x);
    DrawPixel(cx - y, cy - x);
    if (d >= 0) {
      d += 4 - 4 * y;
      y -= 1;
    }
    d += 4 * x + 6;
    x += 1;
  }
}

// Integer halves: a diameter of 5 spans cx-2 .. cx+2, as does 4.
void DrawFilledDisk(int cx, int cy, int diameter, int) {
  platform::Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  platform::Brush* old = platform::SelectBrush(dc, GetBackBrush());
  platform::DrawEllipse(dc, cx - diameter / 2, cy - diameter / 2, cx + diameter / 2, cy + diameter / 2);
  platform::SelectBrush(dc, old);
}

// Any other id leaves sysColorSaved as it was but still marks it valid.
void ApplyColorPreset(int presetId) {
  if (presetId == 2003) memcpy(sysColorSaved, sysColorPreset2003, sizeof sysColorSaved);
  if (presetId == 2005) memcpy(sysColorSaved, sysColorPreset2005, sizeof sysColorSaved);
  sysColorSavedValid = 1;
}

namespace {
// -> the picture step 0..4, or -1 for a value that compares with none.
int GaugeStep(float difficulty) {
  // A NaN fails every comparison and gives -1; 1.2 gives step 2, "Difficult".
  if (difficulty <= 0.5f) return 0;
  if (difficulty <= 1.0f) return 1;
  if (difficulty <= 1.5f) return 2;
  if (difficulty <= 2.0f) return 3;
  if (difficulty > 2.0f) return 4;
  return -1;
}
const char* const kGaugeCaptions[5] = {"Too faint", "Very difficult", "Difficult", "Easy", "Very easy"};
}  // namespace

const char* VisibilityCaption(float difficulty) {
  int step = GaugeStep(difficulty);
  return step >= 0 ? kGaugeCaptions[step] : "";
}

namespace {

// The strip under the gauge's picture that holds its caption (form coordinates).
Rectangle GaugeCaptionArea(platform::HWND form, int buttonId) {
  // The bounds are converted to form coordinates only when a form exists; unit is the integer part
  // of screenScaleX, so at scale 2 the strip is 30 pixels tall, 10 wider on each side and starts 2
  // above the button's bottom.
  Rectangle bounds{0, 0, 0, 0};
  GetObjectBounds(form, buttonId, &bounds);
  if (form != nullptr) {
    platform::Point p = platform::ScreenToClient(form, platform::Point{bounds.x, bounds.y});
    bounds.x = p.x;
    bounds.y = p.y;
  }
  int unit = static_cast<int>(screenScaleX);
  return Rectangle{bounds.x - 5 * unit, bounds.y + bounds.height - unit, bounds.width + 10 * unit, 15 * unit};
}

}  // namespace

void ClearVisibilityGauge(int buttonId) {
  platform::HWND form = activeFormPtr;
  // Without an active form nothing is hidden or erased.
  if (form == nullptr) return;
  HideObject(form, buttonId);
  const Rectangle area = GaugeCaptionArea(form, buttonId);
  EraseRectangle(&area, 0);
}

namespace {

void DrawGauge(int buttonId, int step, const char* caption) {
  platform::HWND form = activeFormPtr;
  // Step -1 leaves the picture as it was; the caption area is still erased and the empty caption
  // drawn.
  if (step >= 0) {
    int first = prefs.nightMode != 0 ? kGaugeFirstNightBitmap : kGaugeFirstBitmap;
    SetButtonIcon(form, buttonId, first + step, 0, 0);
    RedrawObject(form, buttonId);
  }
  const Rectangle area = GaugeCaptionArea(form, buttonId);
  EraseRectangle(&area, 0);
  platform::Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  SavedLook saved;
  // The medium font is used when it exists or when there is no standard font; if it could not be
  // set, the small font is used instead.
  if (mediumFont != nullptr || stdFont == nullptr) SetDrawFont(fontMedium);
  if (GetCurrentFontId() != fontMedium) SetDrawFont(fontSmall);
  if (prefs.nightMode != 0) platform::SetTextColor(dc, GetForeColor());
  // The caption lies on the area just erased: its cells take the form's
  // background, never the device's default white (a white patch at night).
  const platform::ColorRef oldBack = platform::SetBkColor(dc, GetBackColor());
  int width = CharsWidth(caption, static_cast<int>(strlen(caption)));
  // Centred in the strip: a 40-pixel caption in a 100-pixel strip starts 30 in.
  DrawLabel(caption, area.x + (area.width - width) / 2, area.y);
  platform::SetBkColor(dc, oldBack);
}

}  // namespace

void DrawVisibilityGauge(int buttonId, float difficulty) {
  DrawGauge(buttonId, GaugeStep(difficulty), VisibilityCaption(difficulty));
}

void DrawBelowHorizonGauge(int buttonId) { DrawGauge(buttonId, 0, "Below horizon"); }

// Column width c = (w - 13) / 12 plus one separator pixel: w = 97 gives c = 7 and step 8, so the
// twelve months use 96 pixels.
void DrawYearVisibilityChart(int x, int y, int w, int h, int year, int month, int day, float ra, float dec) {
  if (GetDrawDC() == nullptr) return;
  SavedLook saved;
  int c = (w - 13) / 12;
  int step = c + 1;
  Rectangle all{x, y, w, h};
  FillRectangle(&all, 0);
  FillWith(BaseColor(), x, y + h / 2, 12 * step, h / 2);
  ColorRef marked = MarkedColor();
  for (int m = 1; m <= 12; ++m) {
    double rise = 0, transit = 0, set = 0;
    // Each month is evaluated at its 15th; a month is only marked when QuickRiseSet gives a
    // nonzero rise or set.
    QuickRiseSet(year, m, 15, 0, 0, currentLocation.longitude, currentLocation.gmtOffset, currentLocation.height,
                 15.0, ra, dec, &rise, &transit, &set);
    bool reaches = rise != 0 || set != 0;
    if (reaches && (transit > yearChartEvening[m - 1] || transit < yearChartMorning[m - 1]))
      FillWith(marked, x + (m - 1) * step, y + h / 2, step, h / 2);
  }
  SetForeColor(0);
  if (GetCurrentFontId() == fontStd) SetDrawFont(fontSmall);
  platform::SetTextColor(GetDrawDC(), prefs.nightMode != 0 ? GetForeColor() : 0);
  for (int i = 0; i < 12; ++i) {
    int xi = x + i * step;
    // The separator under each month starts 2 pixels below the half line, except at the first
    // column.
    DrawLine(xi - 1, y + h / 2 + (i > 0 ? 2 : 0), xi - 1, y + h - 1);
    DrawLabel(kMonthLetters[i], xi + c / 4, y - 1);
  }
  DrawLine(x + 12 * step - 1, y + h / 2, x + 12 * step - 1, y + h - 1);
  // The three ticks sit at the centres of January, June and December, only at screen scale 1.
  if (GetScreenScale() == 1) {
    for (double column : {0.5, 5.5, 11.5}) {
      int xm = x + static_cast<int>(column * step);
      DrawLine(xm, y, xm, y + 3);
    }
  }
  SetForeColor(kMarkerColor);
  // Month 3, day 16 with step 8 gives (3 - 1.5 + 0.5) * 8 = 16 pixels from x.
  int xd = x + static_cast<int>((month - 1.5 + day / 32.0) * step);
  DrawLine(xd, y, xd, y + h - 1);
}

// With w = 120 each hour is 5 pixels; the upper half holds the labels, the lower half the bar.
void DrawDayTimeBar(int x, int y, int w, int h, float now, float rise, float transit, float set) {
  if (GetDrawDC() == nullptr) return;
  SavedLook saved;
  // The 24 hours fill the width given, so the bar and its last label stay
  // inside it at every dpi.
  double hour = w / 24.0;
  Rectangle all{x - 1, y, w + 1, h};
  FillRectangle(&all, 0);
  SetForeColor(GetBackColor());
  double r = Wrap24(rise), t = Wrap24(transit), s = Wrap24(set);
  int half = y + h / 2;
  FillWith(BaseColor(), x, half, static_cast<int>(24 * hour), h / 2);
  ColorRef marked = MarkedColor();
  auto span = [&](double from, double to, int extra) {
    int x0 = x + static_cast<int>(from * hour), x1 = x + static_cast<int>(to * hour);
    if (x1 + extra > x0) FillWith(marked, x0, half, x1 - x0 + extra, h / 2);
  };
  // If any of the three times is not finite the bar stays unmarked.
  if (std::isfinite(r) && std::isfinite(t) && std::isfinite(s)) {
    // A set earlier than the transit fell after midnight: transit 22, set 3 marks 22..24 and 0..3.
    if (s < t) {
      span(t, 24, 0);
      span(0, s, 0);
    } else {
      span(t, s, 0);
    }
    // A rise later than the transit happened the evening before, so 0..transit and rise..24 are
    // marked.
    if (r > t) {
      span(0, t, 0);
      span(r, 24, 0);
    } else {
      // The extra pixel joins the rise-to-transit span to the transit-to-set span; a span whose
      // end does not pass its start draws nothing.
      span(r, t, 1);
    }
  }
  SetForeColor(0);
  for (int i = 0; i < 24; ++i) {
    int xt = x - 1 + static_cast<int>(i * hour);
    // Hour ticks start 2 pixels below the half line, except at 0, 6, 12 and 18, which take the
    // full lower half.
    DrawLine(xt, half + (i % 6 == 0 ? 0 : 2), xt, y + h - 1);
  }
  int xe = x - 1 + static_cast<int>(24 * hour);
  DrawLine(xe, half, xe, y + h - 1);
  if (GetCurrentFontId() == fontStd) SetDrawFont(fontSmall);
  // At night the labels take the marked red instead of the set text colour.
  if (prefs.nightMode != 0) platform::SetTextColor(GetDrawDC(), marked);
  DrawLabel("0h", x, y - 1);
  DrawLabel("12h", x + static_cast<int>(12 * hour) - CharsWidth("12h", 3) / 2, y - 1);
  DrawLabel("0h", xe - CharsWidth("0h", 2), y - 1);
  if (now >= 0) {
    SetForeColor(kMarkerColor);
    int xn = x + static_cast<int>(now * hour);
    DrawLine(xn, y, xn, y + h - 1);
  }
}
