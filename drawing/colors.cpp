#include "drawing/colors.h"

#include "state/alert.h"
#include "state/prefs.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"

using platform::ColorRef;

double screenScaleX = 0;
double screenScaleY = 0;
int screenScaleInt = -1;

ColorSet colorSet = {};
const int nightRedLevels[4] = {255, 102, 140, 204};

namespace {
constexpr int kFlag = static_cast<int>(platform::kSysColorIndexFlag);
}

const int sysColorIndexes[kSysColorSlots] = {
    0 | kFlag,  1 | kFlag,  2 | kFlag,  3 | kFlag,  4 | kFlag,  5 | kFlag,  6 | kFlag,  7 | kFlag,  8 | kFlag,
    9 | kFlag,  10 | kFlag, 11 | kFlag, 12 | kFlag, 13 | kFlag, 14 | kFlag, 15 | kFlag, 16 | kFlag, 17 | kFlag,
    18 | kFlag, 19 | kFlag, 20 | kFlag, 21 | kFlag, 22 | kFlag, 23 | kFlag, 24 | kFlag, 25 | kFlag, 26 | kFlag,
    27 | kFlag, 28 | kFlag, 1 | kFlag,  15 | kFlag, 16 | kFlag, 20 | kFlag, 20 | kFlag};
ColorRef sysColorSaved[kSysColorSlots];
int sysColorSavedValid = 0;
ColorRef sysColorWork[kSysColorSlots];

platform::Font* stdFont = nullptr;
platform::Font* boldFont = nullptr;
platform::Font* smallFont = nullptr;
platform::Font* smallBoldFont = nullptr;
platform::Font* mediumFont = nullptr;
platform::Font* mediumBoldFont = nullptr;
platform::Font* symbolStdFont = nullptr;
platform::Font* symbolSmallFont = nullptr;
int currentFontId = 0;

namespace {
std::string symbolFontFile;  // the file added for the symbol fonts
}

// ---- display scale ----------------------------------------------------------------
void ComputeScreenScale() {
  platform::DisplayMetrics m = platform::GetDisplayMetrics();
  screenScaleX = m.dpiX / 96.0;
  screenScaleY = m.dpiY / 96.0;
  screenScaleInt = m.dpiX / 48;
}

int GetScreenScale() {
  if (screenScaleInt == -1) screenScaleInt = platform::GetDisplayMetrics().dpiX / 48;
  return screenScaleInt;
}

// ---- colour set ---------------------------------------------------------------------
namespace {
int NightMode() { return prefs.nightMode; }
bool NightOn() { return prefs.nightMode >= 1 && prefs.nightMode <= 3; }
}  // namespace

int GetNightRedLevel() {
  int m = NightMode();
  return m >= 0 && m <= 3 ? nightRedLevels[m] : 255;
}

void DeleteColorSet() {
  platform::DeleteBrush(colorSet.backBrush);
  platform::DeleteBrush(colorSet.selBackBrush);
  platform::DeletePen(colorSet.forePen);
  platform::DeletePen(colorSet.selTextPen);
  colorSet.backBrush = nullptr;
  colorSet.selBackBrush = nullptr;
  colorSet.forePen = nullptr;
  colorSet.selTextPen = nullptr;
}

void CreateColorSet() {
  DeleteColorSet();
  if (NightMode() != 0) {
    ColorRef red = platform::MakeColorRef(GetNightRedLevel(), 0, 0);
    colorSet.backColor = 0;
    colorSet.foreColor = red;
    colorSet.selBackColor = red;
    colorSet.selTextColor = 0;
  } else {
    colorSet.backColor = 0xFFFFFF;
    colorSet.foreColor = 0;
    colorSet.selBackColor = platform::MakeColorRef(62, 65, 200);
    colorSet.selTextColor = 0xFFFFFF;
  }
  colorSet.backBrush = platform::CreateSolidBrush(colorSet.backColor);
  colorSet.forePen = platform::CreatePen(platform::PenStyle::Solid, 1, colorSet.foreColor);
  colorSet.selBackBrush = platform::CreateSolidBrush(colorSet.selBackColor);
  colorSet.selTextPen = platform::CreatePen(platform::PenStyle::Solid, 1, colorSet.selTextColor);
}

namespace {
void EnsureColorSet() {
  if (colorSet.backBrush == nullptr) CreateColorSet();
}
}  // namespace

platform::Brush* GetBackBrush() {
  EnsureColorSet();
  return colorSet.backBrush;
}
ColorRef GetBackColor() {
  EnsureColorSet();
  return colorSet.backColor;
}
ColorRef GetForeColor() {
  EnsureColorSet();
  return colorSet.foreColor;
}
platform::Brush* GetSelBackBrush() {
  EnsureColorSet();
  return colorSet.selBackBrush;
}
ColorRef GetSelBackColor() {
  EnsureColorSet();
  return colorSet.selBackColor;
}
platform::Pen* GetSelTextPen() {
  EnsureColorSet();
  return colorSet.selTextPen;
}
ColorRef GetSelTextColor() {
  EnsureColorSet();
  return colorSet.selTextColor;
}

// ---- night recolouring ----------------------------------------------------------------
void NightRecolor(DrawWindow* w) {
  if (w == nullptr || w->bits == nullptr || w->bytesPerPixel != 2 || !NightOn()) return;
  int mode = NightMode();
  size_t count = static_cast<size_t>(w->bytesPerRow / w->bytesPerPixel) * static_cast<size_t>(w->height);
  uint16_t* p = reinterpret_cast<uint16_t*>(w->bits);
  for (size_t i = 0; i < count; ++i) {
    int r = (p[i] >> 10) & 31, g = (p[i] >> 5) & 31, b = p[i] & 31;
    int l = (r + g + b) / 3;
    if (l < r) l = (r + l) / 2;
    int red = mode == 1 ? l / 2 : mode == 2 ? (2 * l) / 3 : l;
    p[i] = static_cast<uint16_t>(red << 10);
  }
}

void SetNightSystemColors(int mode) {
  int level = GetNightRedLevel();
  CreateColorSet();
  if (mode == 0) {
    if (sysColorSavedValid) platform::SetSysColors(kSysColorSlots, sysColorIndexes, sysColorSaved);
    return;
  }
  if (!sysColorSavedValid) {
    for (int i = 0; i < kSysColorSlots; ++i) sysColorSaved[i] = platform::GetSysColor(sysColorIndexes[i]);
    sysColorSavedValid = 1;
  }
  for (int i = 0; i < kSysColorSlots; ++i) sysColorWork[i] = 1;
  platform::SetSysColors(kSysColorSlots, sysColorIndexes, sysColorWork);
  ColorRef dim = static_cast<ColorRef>(((mode + 2) * 5) & 0xFF);
  const int dimIndexes[2] = {4 | kFlag, 15 | kFlag};
  const ColorRef dimColors[2] = {dim, dim};
  platform::SetSysColors(2, dimIndexes, dimColors);
  const int lit[14] = {20, 13, 10, 6, 15, 22, 21, 9, 17, 19, 23, 26, 7, 8};
  int litIndexes[14];
  ColorRef litColors[14];
  for (int i = 0; i < 14; ++i) {
    litIndexes[i] = lit[i] | kFlag;
    litColors[i] = static_cast<ColorRef>(level & 0xFF);
  }
  platform::SetSysColors(14, litIndexes, litColors);
}

// ---- fonts -----------------------------------------------------------------------------
std::string SymbolFontPath() { return platform::ResolveSymbolFontPath(platform::ProgramFolder()); }

int AddFontFile(const std::string& path) {
  if (!platform::FileExists(path)) {
    platform::RunMessageBox("", "Can't find font resource. Please check font sub directory exist and is not empty.",
                            platform::BoxButtons::Ok);
    return 0;
  }
  platform::RemoveFontResource(path);
  int count = platform::AddFontResource(path);
  if (count < 1) {
    platform::RunMessageBox("", "Can't add font resource.", platform::BoxButtons::Ok);
    return 0;
  }
  return count;
}

namespace {

platform::Font* MakeFont(const platform::FontDesc& base, int height, int weight) {
  platform::FontDesc d = base;
  d.height = height;
  d.weight = weight;
  d.charset = platform::FontCharset::Ansi;
  return platform::CreateFontFromDesc(d);
}

void CreateFontSet() {
  bool small = static_cast<int>(screenScaleX) == 1;
  int big = small ? 95 : 90;
  int lesser = small ? 80 : 75;
  platform::FontDesc base = platform::GetFontDesc(drawDC ? drawDC->font : nullptr);
  int h = base.height;
  if (stdFont == nullptr) stdFont = MakeFont(base, h * big / 100, base.weight);
  if (smallFont == nullptr) smallFont = MakeFont(base, h * lesser / 100, base.weight);
  if (mediumFont == nullptr) mediumFont = MakeFont(base, h * big / 100, base.weight);
  if (boldFont == nullptr) boldFont = MakeFont(base, h, 700);
  if (smallBoldFont == nullptr) smallBoldFont = MakeFont(base, h * lesser / 100, 700);
  if (mediumBoldFont == nullptr) mediumBoldFont = MakeFont(base, h * big / 100, 700);

  std::string path = SymbolFontPath();
  if (AddFontFile(path) > 0) {
    symbolFontFile = path;
    platform::FontDesc sym;
    sym.face = path;
    sym.charset = platform::FontCharset::Symbol;
    sym.weight = 400;
    sym.height = h;
    symbolStdFont = platform::CreateFontFromDesc(sym);
    if (symbolStdFont == nullptr) {
      ShowAlert("Can't create symbolStdFont", "");
      symbolStdFont = stdFont;
    }
    sym.height = h * lesser / 100;
    symbolSmallFont = platform::CreateFontFromDesc(sym);
    if (symbolSmallFont == nullptr) {
      ShowAlert("Can't create symbolSmallFont", "");
      symbolSmallFont = smallFont;
    }
  } else {
    ShowAlert("Symbol Font not found.", "");
    symbolStdFont = stdFont;
    symbolSmallFont = smallFont;
  }
}

platform::Font* FontOfId(int id) {
  switch (id) {
    case fontStd: return stdFont;
    case fontBold: return boldFont;
    case fontSmall: return smallFont;
    case fontSmallBold: return smallBoldFont;
    case fontMedium: return mediumFont;
    case fontMediumBold: return mediumBoldFont;
    case fontSymbolStd: return symbolStdFont;
    case fontSymbolSmall: return symbolSmallFont;
    default: return nullptr;
  }
}

}  // namespace

int SetDrawFont(int fontId) {
  int previous = currentFontId;
  if (stdFont == nullptr) CreateFontSet();
  platform::Font* f = FontOfId(fontId);
  if (f == nullptr || drawDC == nullptr) {
    currentFontId = 0;
    return previous;
  }
  platform::SelectFont(drawDC, f);
  currentFontId = fontId;
  return previous;
}

int GetCurrentFontId() { return currentFontId; }

void ReleaseFonts() {
  if (symbolStdFont != nullptr && symbolStdFont != stdFont) {
    if (!platform::RemoveFontResource(symbolFontFile)) ShowAlert("Can't remove font resource.", symbolFontFile.c_str());
    platform::DeleteFont(symbolStdFont);
  }
  if (symbolSmallFont != nullptr && symbolSmallFont != smallFont) platform::DeleteFont(symbolSmallFont);
  platform::Font** six[6] = {&stdFont, &boldFont, &smallFont, &smallBoldFont, &mediumFont, &mediumBoldFont};
  for (platform::Font** f : six) {
    platform::DeleteFont(*f);
    *f = nullptr;
  }
  symbolStdFont = nullptr;
  symbolSmallFont = nullptr;
  symbolFontFile.clear();
  currentFontId = 0;
}
