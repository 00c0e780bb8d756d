#include "app/helpers_draw.h"

#include <cstdio>
#include <cstring>

#include "app/base/helpers.h"
#include "app/base/prefs.h"
#include "app/draw/colors.h"
#include "app/forms.h"
#include "app/startup.h"
#include "platform/hooks.h"

int busyIconShown = 0;
Rectangle busyIconRect{0, 0, 0, 0};
DrawWindow* busyIconBackground = nullptr;
int busyCursorShown = 0;

DrawWindow* iconStrip = nullptr;
int iconStripCell = 18;
int iconStripOffset = 9;
DrawWindow* symbolStrip = nullptr;
int symbolStripRow = 1;
namespace {
// What the kept symbol strip was decoded for.
bool symbolStripWhite = false;
int symbolStripNightMode = 0;
}  // namespace

namespace {

// The small strips serve a display of 96 dots per inch or less.
bool SmallScale() { return static_cast<int>(screenScaleX) <= 1; }

void BusyShowFrame(int frame) {
  if (frame < 0) {  // the system wait cursor: the front end shows it
    busyCursorShown = 1;
    return;
  }
  if (!busyIconShown) {
    int width = static_cast<int>(40 * screenScaleX), height = static_cast<int>(40 * screenScaleY);
    int screenWidth = 0, screenHeight = 0;
    GetDisplayExtent(&screenWidth, &screenHeight);
    int x = (screenWidth - width) / 2;
    int y = (screenHeight - width) / 2;
    if (activeFormId == kSelectionCriteriaFormId) y += 90;
    busyIconRect = Rectangle{x, y, width, height};
    busyIconBackground = GetDrawDC() != nullptr ? SaveRectangle(&busyIconRect, nullptr) : nullptr;
    busyIconShown = 1;
  }
  if (GetDrawDC() == nullptr) return;
  DrawIconScaled(kBusyFirstBitmap + frame % kBusyFrameCount, busyIconRect.x + static_cast<int>(screenScaleX),
                 busyIconRect.y + static_cast<int>(4 * screenScaleY), 0);
}

void BusyHideFrame() {
  if (busyIconShown) {
    if (busyIconBackground != nullptr) {
      if (GetDrawDC() != nullptr)
        RestoreRectangle(busyIconBackground, busyIconRect.x, busyIconRect.y);  // frees the copy
      else
        DeleteDrawWindow(busyIconBackground);
    }
    busyIconBackground = nullptr;
    busyIconShown = 0;
  }
  busyCursorShown = 0;
}

void DrawWithBackground(const char* text, int length, int x, int y) {
  platform::Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  platform::BkMode old = platform::SetBkMode(dc, transparentText ? platform::BkMode::Transparent : platform::BkMode::Opaque);
  DrawChars(text, length, x, y);
  platform::SetBkMode(dc, old);
}

}  // namespace

void InstallBusyIndicator() {
  platform::BusyHooks hooks;
  hooks.show = BusyShowFrame;
  hooks.hide = BusyHideFrame;
  platform::SetBusyHooks(hooks);
}

int DrawIcon(int index, int, int x, int y) {
  if (iconStrip == nullptr) {
    bool small = SmallScale();
    iconStrip = LoadBitmapWindow16(small ? 3999 : 4111);
    iconStripCell = small ? 18 : 29;
    iconStripOffset = small ? 9 : 14;
    if (iconStrip == nullptr) return 1;
    iconStrip->transparentColour = 0;
  }
  Rectangle cell{index * iconStripCell, 0, iconStripCell, iconStripCell};
  CopyTransparent16(iconStrip, GetDrawWindow(), &cell, x - iconStripOffset, y - iconStripOffset);
  return 1;
}

int LoadSymbolStrip(int background) {
  const bool white = background == 2;
  symbolStripRow = SmallScale() ? 1 : 2;
  // The chart asks for its strip at every redraw: the one decoded for the same
  // background and night mode is kept (FreeIconStrips drops it).
  if (symbolStrip != nullptr && symbolStripWhite == white && symbolStripNightMode == prefs.nightMode) return 1;
  DeleteDrawWindow(symbolStrip);
  symbolStrip = LoadBitmapWindow16(white ? 4109 : 4110);
  symbolStripWhite = white;
  symbolStripNightMode = prefs.nightMode;
  if (symbolStrip == nullptr) return 1;
  symbolStrip->transparentColour = white ? 0xFFFFFF : 0;
  if (prefs.nightMode != 0) {
    NightRecolor(symbolStrip);
    // The key colour was recoloured with the strip; the cell corners show it.
    symbolStrip->transparentColour = platform::PixelToColorRef(platform::GetSurfacePixel(symbolStrip->bitmap, 0, 0));
  }
  return 1;
}

int DrawSymbol(int index, int x, int y) {
  if (symbolStrip == nullptr) LoadSymbolStrip(prefs.chartBackground);
  if (symbolStrip == nullptr) return 1;
  Rectangle cell{index * 21, symbolStripRow * 21, 21, 21};
  CopyTransparent16(symbolStrip, GetDrawWindow(), &cell, x - 10, y - 10);
  return 1;
}

void FreeIconStrips() {
  DeleteDrawWindow(iconStrip);
  DeleteDrawWindow(symbolStrip);
  iconStrip = nullptr;
  symbolStrip = nullptr;
  FreeKeptPictures();
}

void DrawSymbolChar(char ch, int x, int y) {
  int previous = GetCurrentFontId();
  SetDrawFont(fontSymbolStd);
  DrawTextSmall(&ch, 1, x, y);
  SetDrawFont(previous);
}

void DrawTextInRect(const char* text, int x, int y, int width, int height) {
  platform::Dc* dc = GetDrawDC();
  if (dc == nullptr || text == nullptr) return;
  char bounded[256];
  snprintf(bounded, sizeof bounded, "%s", text);
  platform::Rect r{x, y, x + width, y + height};
  platform::BkMode old = platform::SetBkMode(dc, platform::BkMode::Transparent);
  platform::DrawText(dc, bounded, -1, &r, platform::kDtLeft | platform::kDtWordBreak);
  platform::SetBkMode(dc, old);
}

void DrawTextSmall(const char* text, int length, int x, int y) {
  int previous = GetCurrentFontId();
  if (previous == fontStd) SetDrawFont(fontSmall);
  DrawWithBackground(text, length, x, y);
  if (previous == fontStd) SetDrawFont(previous);
}

void DrawTextPlain(const char* text, int length, int x, int y) { DrawWithBackground(text, length, x, y); }
