// The program's drawing layer: one current drawing target (a window's device
// context or an offscreen picture), the foreground colour, primitives that
// write straight into 16-bit pixel memory when the target has it, pictures
// from the resources and from files, copies between targets, the saved screen
// that forms repaint from, the form offscreen buffer and the network flag.
#pragma once

#include <cstdint>
#include <string>

#include "state/globals.h"
#include "platform/gfx/dc.h"

// The window a target belongs to. The layer never looks inside it.
using DrawOwner = void*;

struct DrawWindow {
  DrawOwner owner = nullptr;
  platform::Dc* dc = nullptr;
  platform::Surface* oldBitmap = nullptr;  // the picture dc held before bitmap
  platform::Surface* bitmap = nullptr;     // null for a window target
  int32_t x = 0, y = 0, width = 0, height = 0;
  platform::ColorRef transparentColour = 0;
  uint8_t* bits = nullptr;  // pixel memory (bottom-up 16-bit rows); null without pixel access
  uint16_t bitsPerPixel = 0;
  uint16_t bytesPerRow = 0;
  uint16_t bytesPerPixel = 0;
};

struct Rectangle {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct RgbColor {
  uint8_t index;  // not used
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

constexpr platform::ColorRef kNoColor = 0xFFFFFFFF;  // foreColorRef when there is none
constexpr int copyModeOverlay = 4;

// ---- program-wide state ------------------------------------------------------
extern DrawWindow* drawWindowPtr;
extern DrawOwner drawWnd;
extern platform::Dc* drawDC;
extern platform::Rect drawClientRect;
extern DrawWindow* savedDrawWindowPtr;
extern platform::Pen* forePen;
extern platform::Brush* foreBrush;
extern platform::ColorRef foreColorRef;  // kNoColor for none
extern int32_t forePixel15;              // -1 for none
extern DrawWindow* offscreenSaved;
extern DrawWindow* formOffscreen;
extern std::string drawCharsText;
extern platform::Size layoutSize;
extern platform::Size lastLayoutSize;

// ---- targets ---------------------------------------------------------------------
// Binds a window and its device context (whose extent is the client area).
void SetDrawWindowDC(DrawOwner window, platform::Dc* dc);
void ReleaseDrawWindow();
DrawWindow* SetDrawWindow(DrawWindow* target);  // -> the previous target
DrawWindow* GetDrawWindow();
DrawWindow* GetDisplayWindow();
platform::Dc* GetDrawDC();
void GetDisplayExtent(int* width, int* height);

// ---- offscreen targets and pictures --------------------------------------------------
// Every target the layer makes is 16 bits per pixel, whatever depth is asked.
platform::Surface* CreateDib(int width, int height, int bitsPerPixel, void** bits);
DrawWindow* CreateDibWindow(int width, int height, int bitsPerPixel, int* errorOut);
DrawWindow* CreateOffscreenWindow(int width, int height, int format, int* errorOut);
DrawWindow* LoadBitmapWindow(int bitmapId, int bitsPerPixel);
DrawWindow* LoadBitmapWindow16(int bitmapId);
// Resource picture bitmapId as LoadBitmapWindow16 gives it, decoded once and
// kept (owned here: never delete it) while the night mode and the resource
// folder stay the same; null when it cannot be read. The drawing helpers
// below take their pictures from here, so a redraw decodes none again.
DrawWindow* KeptResourcePicture(int bitmapId);
// Releases the kept pictures (the next use decodes them again): called with
// the icon strips when the night mode or the chart colours change.
void FreeKeptPictures();
// fileName is relative to the program folder ("img\\messier\\m1.jpg").
DrawWindow* LoadBitmapFileWindow(const char* fileName, int bitsPerPixel);
void DeleteDrawWindow(DrawWindow* target);
DrawWindow* MirrorBitmapWindow(DrawWindow* target, int flipX, int flipY);
DrawWindow* SaveRectangle(const Rectangle* rect, int* errorOut);
void RestoreRectangle(DrawWindow* saved, int x, int y);

// ---- copies ----------------------------------------------------------------------------
void CopyRectangle(DrawWindow* src, DrawWindow* dst, const Rectangle* srcRect, int dstX, int dstY, int mode);
void StretchRectangle(DrawWindow* src, DrawWindow* dst, const Rectangle* srcRect, int dstX, int dstY, int mode,
                      float factor);
void CopyTransparent16(DrawWindow* src, DrawWindow* dst, const Rectangle* srcRect, int x, int y);

// ---- resource and file pictures on the current target -------------------------------
int DrawResBitmap(int bitmapId, int x, int y);
int DrawResBitmapAlias(int bitmapId, int x, int y);
int DrawResBitmapScaled(int bitmapId, int x, int y, double factor);
int DrawIconScaled(int bitmapId, int x, int y, int reserved);
int DrawResBitmapTransparent(int bitmapId, int x, int y);
int DrawBitmapFileFitted(const char* fileName, int x, int y, int width, int height);

// ---- primitives ----------------------------------------------------------------------------
platform::ColorRef SetForeColor(platform::ColorRef colour);
void DrawPixel(int x, int y);
// One pixel of a 16-bit picture (its RGB555 value) at x, y.
void DrawPixelColor(int x, int y, uint32_t value);
void BlendPixel(int x, int y, platform::ColorRef colour, int alpha);
void DrawLine(int x1, int y1, int x2, int y2);
void DrawLineColor(int x1, int y1, int x2, int y2, platform::ColorRef colour);
void FillRectangle(const Rectangle* rect, int cornerDiameter);
void DrawRectangleFrame(int frameType, const Rectangle* rect);
void DrawEdgeFrame(const Rectangle* rect, int reserved);
void EraseRectangle(const Rectangle* rect, int reserved);
// The window's own device context, whose extent is its client area.
void EraseControl(platform::Dc* windowDc);
void EraseBelowTitle(platform::Dc* formDc);
void EraseBottomBand(platform::Dc* formDc);
platform::ColorRef SetBackColor(platform::ColorRef colour);
platform::ColorRef SetTextColorRef(platform::ColorRef colour);
platform::ColorRef RgbToColorRef(const RgbColor* rgb);
void ClipToWindow();
void ClipRectangle(const Rectangle* rect);
void DrawChars(const char* text, int length, int x, int y);
// Told of every text DrawChars draws: the target, the text and its box
// (width and cell height at x, y). For tests that read where a screen's texts
// are; nullptr removes it. -> the previous one.
using TextWatcher = void (*)(DrawWindow* target, const std::string& text, const Rectangle& box);
TextWatcher SetTextWatcher(TextWatcher watcher);
int CharsWidth(const char* text, int length);
void RectFromWinRect(const platform::Rect* winRect, Rectangle* out);
int GetLayoutDelta(DrawOwner form, int width, int height, int* dx, int* dy);
void PushDrawState();
void PopDrawState();
int SetDrawModeStub(int mode);

// ---- saved screen and form offscreen buffer ------------------------------------------------
void SaveScreen();
void RestoreSavedScreen(int bottomMargin);
void FreeSavedScreen();
DrawWindow* GetFormOffscreen();
void BeginFormOffscreen(int clear);
void EndFormOffscreen();
void FreeFormOffscreen();
// The control layer installs the title underline that a cleared form
// offscreen buffer receives; until then none is drawn.
void SetTitleUnderlineDrawer(void (*drawer)());

