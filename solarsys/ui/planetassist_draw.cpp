// The drawing routines the planet assistant shares with other forms: the date
// cursor of the day charts, the labels of points and the column headings.
#include <cstring>

#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/helpers_draw.h"
#include "solarsys/ui/planetassist_form.h"

using namespace platform;

// The screen column under the drawn date cursor, saved so the next move can restore it and
// FreePlanetOffscreen can free it; null while none is held.
DrawWindow* dateCursorSave = nullptr;
Rectangle dateCursorColumn = {0, 0, 0, 0};
// Pen x of the date cursor. When the pen leaves the chart it is still stored, but clamped to
// [SX(20), planetScreenWidth].
int dateCursorX = 15;
// Pixels per day of the day charts. At zero the cursor's date stays the first of the month.
float dayPixelWidth = 0.0f;
int planetScreenWidth = 0, planetScreenHeight = 0;
Rectangle planetChartRect = {0, 0, 240, 65};
Rectangle sunViewLabels[9] = {};

namespace {
}  // namespace

// Returns 0 when the pen is outside the chart area. Otherwise it redraws the cursor and returns 1.
// The date is counted in whole days from the 1st: with screenScaleX 1, dayPixelWidth 2 and x 50,
// (50 - 20) / 2 gives 15 days, so the 16th.
int DrawDateHeader(int x, int y, int dateFieldId, int timeFieldId, int year, int month) {
  const Rectangle area{SX(20), SY(24), planetScreenWidth - SX(20), planetScreenHeight - SY(21) - SY(22) - SY(24)};
  dateCursorX = x;
  if (x < area.x || x >= area.x + area.width || y < area.y || y >= area.y + area.height) {
    if (dateCursorX < SX(20)) dateCursorX = SX(20);
    if (dateCursorX > planetScreenWidth) dateCursorX = planetScreenWidth;
    return 0;
  }
  // The old column is put back before the new one is saved, so the old red line leaves no trace
  // and the saved strip holds no cursor.
  if (dateCursorSave != nullptr) {
    RestoreRectangle(dateCursorSave, dateCursorColumn.x, dateCursorColumn.y);
    dateCursorSave = nullptr;
  }
  dateCursorColumn = Rectangle{x, 0, 1, planetScreenHeight};
  int error = 0;
  dateCursorSave = SaveRectangle(&dateCursorColumn, &error);
  DrawLineColor(x, SY(45), x, planetScreenHeight - SY(46), MakeColorRef(155, 0, 0));
  int cy = year, cm = month, cd = 1;
  if (dayPixelWidth > 0.0f)
    AddDays(&cy, &cm, &cd, static_cast<int>((x - static_cast<int>(20 * screenScaleX + 0.5)) / dayPixelWidth));
  char text[kDateTextSize];
  if (dateFieldId != 0) {
    FormatDate(text, sizeof text, cd, cm, cy);
    SetField(dateFieldId, text);
  }
  // The cursor picks whole days, so the time field reads midnight.
  if (timeFieldId != 0) SetField(timeFieldId, "00:00");
  return 1;
}

void FreePlanetOffscreen() {
  if (dateCursorSave == nullptr) return;
  DeleteDrawWindow(dateCursorSave);
  dateCursorSave = nullptr;
}

// The text ends at x: its width, divided by the screen scale (taken as 1 when not positive), is
// subtracted. The font and both colours are restored afterwards.
void DrawHeaderText(const char* text, int x, int y) {
  const int oldFont = GetCurrentFontId();
  SetDrawFont(3);
  const bool night = prefs.nightMode > 0;
  const ColorRef oldText = SetTextColorRef(night ? GetForeColor() : MakeColorRef(0, 0, 0));
  const ColorRef oldBack = SetBackColor(night ? GetBackColor() : MakeColorRef(255, 255, 255));
  const int n = static_cast<int>(std::strlen(text));
  const int w = CharsWidth(text, n);
  const int s = GetScreenScale() > 0 ? GetScreenScale() : 1;
  DrawChars(text, n, x - w / s, y);
  SetTextColorRef(oldText);
  SetBackColor(oldBack);
  SetDrawFont(oldFont);
}
