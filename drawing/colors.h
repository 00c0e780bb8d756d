// Display scale, the colour set every form paints with, night-mode red
// levels and recolouring, the system colours changed in night mode, and the
// eight fonts of the drawing layer.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/draw.h"
#include "platform/gfx/dc.h"

// ---- display scale -------------------------------------------------------------
extern double screenScaleX;  // horizontal dots per inch / 96; 0 until computed
extern double screenScaleY;
extern int screenScaleInt;   // horizontal dots per inch / 48; -1 until computed

void ComputeScreenScale();
int GetScreenScale();

// ---- colour set -------------------------------------------------------------------
struct ColorSet {
  platform::Brush* backBrush;
  platform::ColorRef backColor;
  platform::Pen* forePen;
  platform::ColorRef foreColor;
  platform::Brush* selBackBrush;
  platform::ColorRef selBackColor;
  platform::Pen* selTextPen;
  platform::ColorRef selTextColor;
};
extern ColorSet colorSet;
extern const int nightRedLevels[4];

void CreateColorSet();
void DeleteColorSet();
// The getters make the colour set on first use.
platform::Brush* GetBackBrush();
platform::ColorRef GetBackColor();
platform::ColorRef GetForeColor();
platform::Brush* GetSelBackBrush();
platform::ColorRef GetSelBackColor();
platform::Pen* GetSelTextPen();
platform::ColorRef GetSelTextColor();
int GetNightRedLevel();

// ---- night recolouring and system colours ---------------------------------------------
void NightRecolor(DrawWindow* target);

constexpr int kSysColorSlots = 34;
extern const int sysColorIndexes[kSysColorSlots];
extern platform::ColorRef sysColorSaved[kSysColorSlots];
extern int sysColorSavedValid;
extern platform::ColorRef sysColorWork[kSysColorSlots];
void SetNightSystemColors(int mode);

// ---- fonts ----------------------------------------------------------------------------
enum FontId {
  fontStd = 0,
  fontBold = 1,
  fontSmall = 2,
  fontSmallBold = 3,
  fontMedium = 4,
  fontMediumBold = 5,
  fontSymbolStd = 6,
  fontSymbolSmall = 7
};
extern platform::Font* stdFont;
extern platform::Font* boldFont;
extern platform::Font* smallFont;
extern platform::Font* smallBoldFont;
extern platform::Font* mediumFont;
extern platform::Font* mediumBoldFont;
extern platform::Font* symbolStdFont;
extern platform::Font* symbolSmallFont;
extern int currentFontId;

int SetDrawFont(int fontId);
int GetCurrentFontId();
// Registers a font file (removing an earlier registration first).
int AddFontFile(const std::string& path);
void ReleaseFonts();
// The symbol font file the font set uses: the program folder's
// font/symbol.ttf, else DejaVu Sans (the Greek letters are mapped in code).
std::string SymbolFontPath();
