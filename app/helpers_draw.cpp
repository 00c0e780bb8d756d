#include "app/helpers_draw.h"

#include <vector>

#include <cstdio>
#include <cstring>

#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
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

// The download box is drawn between paints, when no drawing target is
// bound: it draws on the open form through a context of its own, given back
// at once.
class FormTarget {
 public:
  explicit FormTarget(bool wanted = true) {
    if (!wanted || GetDrawDC() != nullptr || !platform::IsWindow(currentFormWnd)) return;
    form_ = currentFormWnd;
    dc_ = platform::GetDC(form_);
    if (dc_ != nullptr) SetDrawWindowDC(form_, dc_);
  }
  ~FormTarget() {
    if (dc_ == nullptr) return;
    if (GetDrawDC() == dc_) ReleaseDrawWindow();
    platform::ReleaseDC(form_, dc_);
  }
  FormTarget(const FormTarget&) = delete;
  FormTarget& operator=(const FormTarget&) = delete;

 private:
  platform::HWND form_ = nullptr;
  platform::Dc* dc_ = nullptr;
};

// Where the frames of the busy icon go: the top-left of the small box, or
// the top of the download box.
int busyIconX = 0, busyIconY = 0;
// The download box (progress and Cancel) is up instead of the small box.
bool downloadBoxShown = false;
uint64_t downloadShownKb = ~0ull, downloadShownTotalKb = ~0ull;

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
    busyIconX = busyIconRect.x + static_cast<int>(screenScaleX);
    busyIconY = busyIconRect.y + static_cast<int>(4 * screenScaleY);
  }
  if (downloadBoxShown) {
    FormTarget target;
    if (GetDrawDC() != nullptr) DrawIconScaled(kBusyFirstBitmap + frame % kBusyFrameCount, busyIconX, busyIconY, 0);
    return;
  }
  if (GetDrawDC() == nullptr) return;
  DrawIconScaled(kBusyFirstBitmap + frame % kBusyFrameCount, busyIconX, busyIconY, 0);
}

void BusyHideFrame() {
  FormTarget target(downloadBoxShown);
  downloadBoxShown = false;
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

// ---- the download box --------------------------------------------------------------
int Scaled(int v, double scale) { return static_cast<int>(v * scale); }

// Draws the frame of the download box and its Cancel button.
void DrawDownloadBox(const Rectangle& box) {
  const Rectangle cancel = DownloadCancelButtonRect();
  PushDrawState();
  SetBackColor(GetBackColor());
  EraseRectangle(&box, 0);
  SetForeColor(GetForeColor());
  DrawRectangleFrame(0, &box);
  DrawRectangleFrame(0, &cancel);
  const int previous = GetCurrentFontId();
  SetDrawFont(fontStd);
  SetTextColorRef(GetForeColor());
  platform::Dc* dc = GetDrawDC();
  const platform::BkMode old = platform::SetBkMode(dc, platform::BkMode::Transparent);
  const char label[] = "Cancel";
  DrawChars(label, 6, cancel.x + (cancel.width - CharsWidth(label, 6)) / 2,
            cancel.y + (cancel.height - Scaled(13, screenScaleY)) / 2);
  platform::SetBkMode(dc, old);
  SetDrawFont(previous);
  PopDrawState();
}

// "123 KB of 456 KB" (or "123 KB" while the length is unknown) under the icon.
void DrawDownloadCount(const Rectangle& box, uint64_t receivedKb, uint64_t totalKb) {
  char text[48];
  if (totalKb > 0)
    std::snprintf(text, sizeof text, "%llu KB of %llu KB", static_cast<unsigned long long>(receivedKb),
                  static_cast<unsigned long long>(totalKb));
  else
    std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(receivedKb));
  const Rectangle line{box.x + 2, box.y + Scaled(44, screenScaleY), box.width - 4, Scaled(14, screenScaleY)};
  PushDrawState();
  SetBackColor(GetBackColor());
  EraseRectangle(&line, 0);
  const int previous = GetCurrentFontId();
  SetDrawFont(fontStd);
  SetTextColorRef(GetForeColor());
  platform::Dc* dc = GetDrawDC();
  const platform::BkMode old = platform::SetBkMode(dc, platform::BkMode::Transparent);
  const int length = static_cast<int>(std::strlen(text));
  DrawChars(text, length, line.x + (line.width - CharsWidth(text, length)) / 2, line.y);
  platform::SetBkMode(dc, old);
  SetDrawFont(previous);
  PopDrawState();
}

// The downloads' progress: the box comes up with its Cancel button at the
// first report, the count follows, and what the user does meanwhile is read:
// Escape, a tap on Cancel or a stop of the program ends the download; other input is dropped (the
// program is busy). The screen is handed to the display each time, so the
// window stays drawn while the download waits.
bool BusyProgressFrame(uint64_t received, uint64_t total) {
  if (!downloadBoxShown) {
    const int cursor = busyCursorShown;
    BusyHideFrame();  // the small box, if it is up, gives way
    busyCursorShown = cursor;
    // What was asked to be painted before the download began is painted
    // now, so the box stands over a whole screen.
    platform::MSG paint;
    while (platform::PeekMessage(&paint, nullptr, platform::WM_PAINT, platform::WM_PAINT, platform::PM_REMOVE))
      platform::DispatchMessage(&paint);
  }
  FormTarget target;
  if (!downloadBoxShown) {
    busyIconRect = DownloadBoxRect();
    busyIconBackground = GetDrawDC() != nullptr ? SaveRectangle(&busyIconRect, nullptr) : nullptr;
    busyIconShown = 1;
    downloadBoxShown = true;
    busyIconX = busyIconRect.x + (busyIconRect.width - Scaled(40, screenScaleX)) / 2 + Scaled(1, screenScaleX);
    busyIconY = busyIconRect.y + Scaled(4, screenScaleY);
    downloadShownKb = downloadShownTotalKb = ~0ull;
    if (GetDrawDC() != nullptr) {
      DrawDownloadBox(busyIconRect);
      DrawIconScaled(kBusyFirstBitmap, busyIconX, busyIconY, 0);
    }
  }
  const uint64_t kb = received / 1024, totalKb = total / 1024;
  if ((kb != downloadShownKb || totalKb != downloadShownTotalKb) && GetDrawDC() != nullptr) {
    DrawDownloadCount(busyIconRect, kb, totalKb);
    downloadShownKb = kb;
    downloadShownTotalKb = totalKb;
  }
  bool cancel = false;
  const Rectangle button = DownloadCancelButtonRect();
  platform::MSG m;
  while (platform::PeekMessage(&m, nullptr, platform::WM_KEYDOWN, platform::WM_CHAR, platform::PM_REMOVE))
    if (m.message == platform::WM_KEYDOWN && m.wParam == static_cast<platform::WPARAM>(platform::VK_ESCAPE))
      cancel = true;
  while (platform::PeekMessage(&m, nullptr, platform::WM_MOUSEMOVE, platform::WM_LBUTTONDBLCLK, platform::PM_REMOVE)) {
    if (m.message != platform::WM_LBUTTONDOWN) continue;
    // The pen point in the drawing target's coordinates, through the screen.
    platform::Point p{platform::GetXLParam(m.lParam), platform::GetYLParam(m.lParam)};
    if (m.hwnd != nullptr) p = platform::ClientToScreen(m.hwnd, p);
    if (drawWnd != nullptr) p = platform::ScreenToClient(static_cast<platform::HWND>(drawWnd), p);
    if (p.x >= button.x && p.x < button.x + button.width && p.y >= button.y && p.y < button.y + button.height)
      cancel = true;
  }
  // A stop of the program (the window closed, SIGTERM) ends the download as
  // Cancel does: the stop saves and ends the program once it is over.
  if (platform::StopRequested()) cancel = true;
  return cancel;
}

bool fenceUp = false;
TextFence fence;

bool Meets(const Rectangle& a, const Rectangle& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The boxes of the labels drawn while they are kept apart (the ink of their
// letters).
bool labelsApart = false;
struct LabelBox {
  Rectangle box;
  int group;
};
std::vector<LabelBox> labelBoxes;
int labelGroup = 0;
// The boxes of the texts drawn while fixedLabels is set (a compass's letters):
// every label drawn later through the same fence keeps off them.
bool fixedLabels = false;
std::vector<Rectangle> fixedBoxes;

void DrawWithBackground(const char* text, int length, int x, int y) {
  platform::Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  if (fenceUp && length > 0) {
    const platform::Size extent = platform::GetTextExtent(dc, text, length);
    if (!FenceLetsThrough(Rectangle{x, y, extent.cx, extent.cy})) return;
    // The ink of its letters: what another text must not cover (a Greek
    // letter's tail reaches below the line, where the cell's leading is).
    const platform::Rect ink = platform::GetTextInkBox(dc, text, length, x, y);
    const Rectangle letters{ink.left, ink.top, ink.right - ink.left, ink.bottom - ink.top};
    for (const Rectangle& fixed : fixedBoxes)
      if (Meets(letters, fixed)) return;
    if (labelsApart) {
      for (const LabelBox& drawn : labelBoxes)
        if (Meets(letters, drawn.box) && (labelGroup == 0 || drawn.group != labelGroup)) return;
      labelBoxes.push_back(LabelBox{letters, labelGroup});
    }
    if (fixedLabels) fixedBoxes.push_back(letters);
  }
  platform::BkMode old = platform::SetBkMode(dc, transparentText ? platform::BkMode::Transparent : platform::BkMode::Opaque);
  DrawChars(text, length, x, y);
  platform::SetBkMode(dc, old);
}

}  // namespace

Rectangle DownloadBoxRect() {
  int screenWidth = 0, screenHeight = 0;
  GetDisplayExtent(&screenWidth, &screenHeight);
  const int width = Scaled(140, screenScaleX), height = Scaled(90, screenScaleY);
  return Rectangle{(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

Rectangle DownloadCancelButtonRect() {
  const Rectangle box = DownloadBoxRect();
  const int width = Scaled(60, screenScaleX), height = Scaled(20, screenScaleY);
  return Rectangle{box.x + (box.width - width) / 2, box.y + box.height - height - Scaled(6, screenScaleY), width,
                   height};
}

void InstallBusyIndicator() {
  platform::BusyHooks hooks;
  hooks.show = BusyShowFrame;
  hooks.hide = BusyHideFrame;
  hooks.progress = BusyProgressFrame;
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

int DrawTextInRect(const char* text, int x, int y, int width, int height) {
  platform::Dc* dc = GetDrawDC();
  if (dc == nullptr || text == nullptr) return 0;
  char bounded[256];
  snprintf(bounded, sizeof bounded, "%s", text);
  platform::Rect r{x, y, x + width, y + height};
  platform::BkMode old = platform::SetBkMode(dc, platform::BkMode::Transparent);
  const int drawn = platform::DrawText(dc, bounded, -1, &r, platform::kDtLeft | platform::kDtWordBreak);
  platform::SetBkMode(dc, old);
  return drawn;
}

void DrawTextSmall(const char* text, int length, int x, int y) {
  int previous = GetCurrentFontId();
  if (previous == fontStd) SetDrawFont(fontSmall);
  DrawWithBackground(text, length, x, y);
  if (previous == fontStd) SetDrawFont(previous);
}

void DrawTextPlain(const char* text, int length, int x, int y) { DrawWithBackground(text, length, x, y); }

void KeepLabelsApart(bool apart) {
  labelsApart = apart;
  labelBoxes.clear();
  labelGroup = 0;
}

void SetLabelGroup(int group) { labelGroup = group; }

void ReserveLabel(const char* text, int length, int x, int y, bool small) {
  if (!fenceUp || !labelsApart || text == nullptr || length <= 0) return;
  const int previous = GetCurrentFontId();
  if (small && previous == fontStd) SetDrawFont(fontSmall);
  if (platform::Dc* dc = GetDrawDC()) {
    const platform::Rect ink = platform::GetTextInkBox(dc, text, length, x, y);
    labelBoxes.push_back(LabelBox{Rectangle{ink.left, ink.top, ink.right - ink.left, ink.bottom - ink.top}, -1});
  }
  if (small && previous == fontStd) SetDrawFont(previous);
}

void SetFixedLabels(bool fixed) { fixedLabels = fixed; }

bool SetTextFence(const TextFence* newFence) {
  const bool wasUp = fenceUp;
  if (newFence == nullptr) KeepLabelsApart(false);
  fixedBoxes.clear();
  fixedLabels = false;
  fenceUp = newFence != nullptr;
  if (newFence != nullptr) fence = *newFence;
  return wasUp;
}

bool FenceLetsThrough(const Rectangle& box) {
  if (!fenceUp) return true;
  const Rectangle& in = fence.inside;
  if (box.x < in.x || box.y < in.y || box.x + box.width > in.x + in.width || box.y + box.height > in.y + in.height)
    return false;
  for (int i = 0; i < fence.keepOutCount; ++i)
    if (Meets(box, fence.keepOut[i])) return false;
  return true;
}
