#pragma once
// Star sprites and the bright-star pass of the sky chart.
#include <cstdint>

#include "drawing/draw.h"

struct BrightStar;

// Sprite strip: 7 colour rows by 13 size columns of 13 x 13 pixel cells.
constexpr int kStarCell = 13;
constexpr int kStarColumns = 13;
constexpr int kStarRows = 7;

extern DrawWindow* starSpriteBitmap;  // cached strip, null until the first star
extern int starSpriteBitmapId;        // resource id of the cached strip (4103..4106), 0 none
// Base sprite column of a magnitude-0 star per zoom level 0..13.
extern int starSizeDay[14];
extern int starSizeNight[14];
extern const int starSizeLarge[14];

// Sprite column and row DrawStar takes for a star (after the sprite is loaded).
int StarSpriteColumn(int zoomLevel, int magnitude);
int StarSpriteRow(int colourClass);
// Resource id of the strip variant that fits the current preferences.
int StarSpriteVariant();

void DrawStar(DrawWindow* target, int zoomLevel, int magnitude, int colourClass, int x, int y);
// Whole magnitude of a bright star (its record keeps sixteenths), as DrawStar takes it.
int BrightMagnitude(const BrightStar& star);
void FreeStarSprites();
void ShiftBrightStars(int dx, int dy, int dragging);
void DrawBrightStars(int zoomLevel, int starLimit, int left, int right, int top, int bottom);
void DrawStarName(int hr, int x, int y, int small);
// The width DrawStarName's label of that star takes.
int StarNameWidth(int hr, int small);
void DrawStarLabel(int flamsteed, int greek, int greekIndex, int constellation, int hr, int x, int y, int small);
