#include "scope/ui/encoder_page.h"

#include <cstdio>
#include <cstring>

#include "state/angleprefs.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "app/forms.h"

namespace {

// Design positions (240 x 320 screen).
constexpr int kLabelX = 5;
constexpr int kValueX = 104;
constexpr int kSecondValueX = 172;
constexpr int kClockAngleX = 170;
constexpr int kValueWidth = 136;
constexpr int kRowHeight = 13;
constexpr int kRefreshRowY = 24;
constexpr int kTimeRowGap = 22;

double ScaleX() { return screenScaleX > 0.0 ? screenScaleX : 1.0; }
double ScaleY() { return screenScaleY > 0.0 ? screenScaleY : 1.0; }
int Sx(int k) { return static_cast<int>(k * ScaleX()); }
int Sy(int k) { return static_cast<int>(k * ScaleY()); }

void AddText(EncoderPageLayout* out, int font, int x, int y, const char* text) {
  if (out->count >= kEncoderPageMaxItems) return;
  EncoderPageItem& item = out->items[out->count++];
  item = EncoderPageItem{};
  item.x = Sx(x);
  item.y = Sy(y);
  item.font = font;
  std::snprintf(item.text, sizeof item.text, "%s", text);
}

void AddErase(EncoderPageLayout* out, int y) {
  if (out->count >= kEncoderPageMaxItems) return;
  EncoderPageItem& item = out->items[out->count++];
  item = EncoderPageItem{};
  item.erase = 1;
  item.rect = Rectangle{Sx(kValueX), Sy(y), Sx(kValueWidth), Sy(kRowHeight)};
}

void AddHeading(EncoderPageLayout* out, int y, const char* text) {
  AddErase(out, y);
  AddText(out, fontBold, kLabelX, y, text);
}

// A value row of two angles in the degree format.
void AddAngleRow(EncoderPageLayout* out, int y, const char* label, double first, double second) {
  char a[40], b[40];
  DegToStr(a, sizeof a, first);
  DegToStr(b, sizeof b, second);
  AddErase(out, y);
  AddText(out, fontStd, kLabelX, y, label);
  AddText(out, fontStd, kValueX, y, a);
  AddText(out, fontStd, kSecondValueX, y, b);
}

}  // namespace

void EncoderPageBuildLayout(const EncoderInfo* info, EncoderPageLayout* out) {
  if (out == nullptr) return;
  out->count = 0;
  if (info == nullptr) return;

  int y = kRefreshRowY;
  AddText(out, fontStd, kLabelX, y, "Refresh Rate");

  y += kTimeRowGap;
  char text[40];
  // The value area is erased here too: the angle text changes width.
  AddErase(out, y);
  AddText(out, fontStd, kLabelX, y, "Time");
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", info->hour, info->minute, info->second);
  AddText(out, fontStd, kValueX, y, text);
  DegToStr(text, sizeof text, info->clockDeg);
  AddText(out, fontStd, kClockAngleX, y, text);
  if (!info->positionValid) return;

  y += kRowHeight;
  AddHeading(out, y, "Encoder Information");
  y += kRowHeight;
  AddErase(out, y);
  AddText(out, fontStd, kLabelX, y, "Encoder positions");
  std::snprintf(text, sizeof text, "%d", info->rawAz);
  AddText(out, fontStd, kValueX, y, text);
  std::snprintf(text, sizeof text, "%d", info->rawAlt);
  AddText(out, fontStd, kSecondValueX, y, text);

  y += kRowHeight;
  AddHeading(out, y, "Current Scope Position");
  y += kRowHeight;
  AddAngleRow(out, y, "Hor & Elv", info->az, info->alt);
  if (!info->targetValid) return;

  y += kRowHeight;
  AddHeading(out, y, "Target Scope Position");
  y += kRowHeight;
  AddAngleRow(out, y, "Hor & Elv", info->targetAz, info->targetAlt);
  y += kRowHeight;
  AddAngleRow(out, y, "Delta Hor & Elv", info->deltaAz, info->deltaAlt);
}

void EncoderInfoDraw() {
  EncoderInfo info;
  if (!EncoderInfoCompute(&info)) return;
  EncoderPageLayout layout;
  EncoderPageBuildLayout(&info, &layout);

  platform::Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  platform::ColorRef text = GetForeColor(), back = GetBackColor();
  if (prefs.nightMode != 0) {
    text = platform::MakeColorRef(GetNightRedLevel(), 0, 0);
    back = 0;
  }
  platform::ColorRef oldText = SetTextColorRef(text);
  platform::ColorRef oldBack = SetBackColor(back);
  platform::BkMode oldMode = platform::SetBkMode(dc, platform::BkMode::Opaque);
  int oldFont = GetCurrentFontId();

  for (int i = 0; i < layout.count; ++i) {
    const EncoderPageItem& item = layout.items[i];
    if (item.erase) {
      EraseRectangle(&item.rect, 0);
      continue;
    }
    SetDrawFont(item.font);
    DrawChars(item.text, static_cast<int>(std::strlen(item.text)), item.x, item.y);
  }

  SetDrawFont(oldFont);
  platform::SetBkMode(dc, oldMode);
  SetBackColor(oldBack);
  SetTextColorRef(oldText);
}

int SetEncoderRefreshRate(platform::HWND form, int row) {
  if (!platform::IsWindow(form)) return 0;
  SetEncoderRefreshRow(row);
  if (form == activeFormPtr && GetPopupCtl(form, kEncoderRefreshTrigger) != nullptr)
    SetPopupList(kEncoderRefreshTrigger, kEncoderRefreshList, encoderRefreshIndex);
  platform::KillTimer(form, kEncoderTimerId);
  platform::SetTimer(form, kEncoderTimerId, static_cast<uint32_t>(encoderRefreshMs), nullptr);
  return encoderRefreshMs;
}
