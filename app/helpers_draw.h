// The drawing pieces of the shared helpers: the busy indicator's animated
// icon, the icon and object-symbol strips, and text drawing with the
// switchable transparent background (transparentText, state/helpers.h).
#pragma once

#include "drawing/draw.h"

// ---- busy indicator --------------------------------------------------------------
// ShowWaitCursor/HideWaitCursor (state/alert.h) reach the screen through
// the platform's busy hooks; this installs the hooks that draw the animated
// icon (bitmaps 6120..6129) in the middle of the screen on the current drawing
// target, or stand for the system wait cursor. Idempotent.
constexpr int kBusyFirstBitmap = 6120;
constexpr int kBusyFrameCount = 10;
void InstallBusyIndicator();
// The box a download shows while it waits (centred on the screen: the busy
// icon, the kilobytes received, a Cancel button), and its Cancel button, in
// the coordinates of the drawing target.
Rectangle DownloadBoxRect();
Rectangle DownloadCancelButtonRect();
extern int busyIconShown;
extern Rectangle busyIconRect;
extern DrawWindow* busyIconBackground;
extern int busyCursorShown;  // the system wait cursor is up

// ---- icon and symbol strips -------------------------------------------------------------
extern DrawWindow* iconStrip;  // bitmap 3999 (18-pixel cells) or 4111 (29-pixel cells)
extern int iconStripCell;
extern int iconStripOffset;
extern DrawWindow* symbolStrip;  // bitmap 4109 keyed white or 4110 keyed black
extern int symbolStripRow;

// Copies icon cell index centred at x, y. -> 1.
int DrawIcon(int index, int reserved, int x, int y);
// background 2 (white chart) loads 4109 keyed white, others 4110 keyed black. -> 1.
int LoadSymbolStrip(int background);
// The 21 x 21 symbol cell index with its top-left at x - 10, y - 10. -> 1.
int DrawSymbol(int index, int x, int y);
void FreeIconStrips();
// One character in the symbol font, drawn like DrawTextSmall.
void DrawSymbolChar(char ch, int x, int y);

// ---- text -----------------------------------------------------------------------------
// Word-wrapped in the rectangle (at most 255 characters), transparent. -> the
// height of the text drawn (0 without a drawing target).
int DrawTextInRect(const char* text, int x, int y, int width, int height);
// In the small font when the standard font is current, else the current font.
void DrawTextSmall(const char* text, int length, int x, int y);
// In the current font.
void DrawTextPlain(const char* text, int length, int x, int y);

// ---- a fence for labels -----------------------------------------------------------------
// While a fence is up, DrawTextSmall and DrawTextPlain draw a text only when its
// whole box (its width and the font's line height, at x, y) lies inside
// `inside` and meets none of the `keepOut` boxes; any other text is left out
// whole. A chart puts one up while it draws its labels: they stay whole inside
// its field and off the boxes its foot keeps for its own lines.
struct TextFence {
  Rectangle inside{0, 0, 0, 0};
  static constexpr int kMostKeptOut = 6;
  Rectangle keepOut[kMostKeptOut] = {};
  int keepOutCount = 0;
  void KeepOut(const Rectangle& box) {
    if (box.width > 0 && box.height > 0 && keepOutCount < kMostKeptOut) keepOut[keepOutCount++] = box;
  }
};
// Puts up a copy of the fence; nullptr takes it down. -> whether one was up.
bool SetTextFence(const TextFence* fence);
// While the fence is up, a text it lets through that would cover one drawn
// since this call is left out (the first drawn keeps its place); taking the
// fence down ends it.
void KeepLabelsApart(bool apart);
// The labels of one thing (a star's letter, number and name), drawn while
// the group is set (not 0), may touch each other; 0 ends the group.
void SetLabelGroup(int group);
// While labels are kept apart, keeps the place of a label drawn later
// whatever it covers (the chart's cursor names its object): the labels drawn
// until then keep off it. small: as DrawTextSmall draws it, else as
// DrawTextPlain.
void ReserveLabel(const char* text, int length, int x, int y, bool small);
// While set, the texts drawn through the fence stay where they are (a
// compass's letters): a label drawn later that would cover one is left out,
// until the fence is put up again or taken down.
void SetFixedLabels(bool fixed);
// Whether the fence lets a text of that box through (true without a fence).
bool FenceLetsThrough(const Rectangle& box);
